#pragma once
// The height keeper with separate offsets for tablets and phones.
#include "camera/CameraHightAdjustable.h"

class CameraHeightAdjustIpad : public Tovarn::CameraHightAdjustable {
public:
    float offsetTablet = 0;
    float offsetMobile = 0;

    void Visit(eng::FieldVisitor& v) override {
        CameraHightAdjustable::Visit(v);
        v("offsetTablet", offsetTablet);
        v("offsetMobile", offsetMobile);
    }
    void OnEnable() override;
};
