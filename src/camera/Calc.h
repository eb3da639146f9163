#pragma once
// The perspective field of view that shows the orthographic camera's height at `distance`.
#include "platform/Camera.h"

namespace Tovarn {

class Calc : public eng::Component {
public:
    eng::Ref<eng::Camera> orthoCam;
    float orthoSize = 0;
    float distance = 10;
    float fieldOfView = 0;

    void Visit(eng::FieldVisitor& v) override {
        eng::Component::Visit(v);
        v("orthoCam", orthoCam);
        v("orthoSize", orthoSize);
        v("distance", distance);
        v("fieldOfView", fieldOfView);
    }
    void Update() override;
};

}  // namespace Tovarn
