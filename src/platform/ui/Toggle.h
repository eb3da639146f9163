#pragma once
// An on/off switch. A tap flips it; code sets it with SetIsOn. Both raise onValueChanged with the
// new state when the state changes; SetIsOnWithoutNotify changes it silently. `graphic` (the mark)
// is shown exactly while it is on.
#include "platform/SceneEvent.h"
#include "platform/ui/Selectable.h"

namespace eng {

class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;
    SceneEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    void OnPointerClick(const PointerEventData& e) override;
    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void Update() override;

private:
    void Set(bool on, bool notify);
    void ShowMark();
    bool isOn_ = true;
};

}  // namespace eng
