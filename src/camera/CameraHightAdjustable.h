#pragma once
// Keeps its children at a fixed height below the top edge of the main camera's view.
#include "platform/Component.h"

namespace Tovarn {

class CameraHightAdjustable : public eng::Component {
public:
    float offsetY = 0;

    void Visit(eng::FieldVisitor& v) override {
        eng::Component::Visit(v);
        v("offsetY", offsetY);
    }
    void Awake() override;
    void Update() override;

private:
    eng::Vec3 childPos{};
    float heightAdjust = 0;
    int childCount = 0;
};

}  // namespace Tovarn
