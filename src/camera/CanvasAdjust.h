#pragma once
// Sets the interface scaler's width-or-height match for tablets or phones when created.
#include "platform/Component.h"

class CanvasAdjust : public eng::Component {
public:
    float normalSize = 1;
    float iPadSize = 0;

    void Visit(eng::FieldVisitor& v) override {
        eng::Component::Visit(v);
        v("normalSize", normalSize);
        v("iPadSize", iPadSize);
    }
    void Awake() override;
};
