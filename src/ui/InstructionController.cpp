/*
 * Shows hints on levels 1 and 2 and stops once a level's stored counter has passed kMaxShownCount.
 * On level 1, arrival shows hint 0, the first drag swaps it for hint 1, and a shot hides it and
 * raises the counter. On level 2, arrival shows hint 2, and a timer hides it and raises that
 * level's counter.
 */
#include "ui/InstructionController.h"

#include "core/Extensions.h"
#include "core/GameManager.h"
#include "core/ShipControllerEvents.h"
#include "launch/SlingshootController.h"
#include "platform/Debug.h"
#include "platform/RequireRefs.h"
#include "services/DataManager.h"

namespace Tovarn {

void InstructionController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("inss", inss);
}

void InstructionController::Validate() {
    if (!eng::RequireRefs(*this, {"inss"})) return;
    if (inss.size() < 3) eng::LoadFailed(*this, "inss", "needs the three hints: level-1 arrival, level-1 drag, level 2");
}

void InstructionController::OnEnable() {
    SetAllOff();
    isLevel1Displayed = false;
    ShipControllerEvents::DestinationReach += {this, &InstructionController::OnDestinationReach};
    SlingshootController::onBabyFire += {this, &InstructionController::BabyFired};
    SlingshootController::BabyDrag += {this, &InstructionController::BabyDrag};
}

void InstructionController::OnDisable() {
    ShipControllerEvents::DestinationReach -= {this, &InstructionController::OnDestinationReach};
    SlingshootController::onBabyFire -= {this, &InstructionController::BabyFired};
    SlingshootController::BabyDrag -= {this, &InstructionController::BabyDrag};
}

void InstructionController::SetAllOff() {
    for (auto& hint : inss) Extensions::ToggleGameObject(hint, false);
}

int InstructionController::CurrentLevel() { return GameManager::Instance()->currentLevel; }

void InstructionController::Show(size_t index) {
    // An index past the end of the list shows nothing.
    if (index < inss.size()) Extensions::ToggleGameObject(inss[index], true);
}

void InstructionController::OnDestinationReach() {
    eng::Debug::Log("Destination Reached");
    SetAllOff();
    int level = CurrentLevel();
    // A counter equal to the limit still shows the hint. Showing does not count by itself; on
    // level 1 only a shot does.
    if (level == 1 && DataManager::GetInstructionFlag(kLevel1Counter) <= kMaxShownCount) {
        eng::Debug::Log("Level 1 Ins 0");
        Show(0);
    } else if (level == 2 && DataManager::GetInstructionFlag(kLevel2Counter) <= kMaxShownCount) {
        eng::Debug::Log("Level 2 Ins");
        Show(2);
        // The string names the method to run, so renaming DisableIns3 means changing it here too.
        Invoke("DisableIns3", kLevel2HintSeconds);
    }
}

void InstructionController::BabyDrag() {
    // The flag is cleared only in OnEnable, so later drags do not bring hint 1 back.
    if (CurrentLevel() != 1 || isLevel1Displayed) return;
    SetAllOff();
    if (DataManager::GetInstructionFlag(kLevel1Counter) > kMaxShownCount) return;
    eng::Debug::Log("Level 1 Ins 1");
    Show(1);
    isLevel1Displayed = true;
}

// Every shot on level 1 adds one, whether or not a hint was visible.
void InstructionController::BabyFired(eng::Vec3, float, float) {
    SetAllOff();
    if (CurrentLevel() == 1)
        DataManager::SetInstructionFlag(DataManager::GetInstructionFlag(kLevel1Counter) + 1, kLevel1Counter);
}

void InstructionController::DisableIns3() {
    SetAllOff();
    DataManager::SetInstructionFlag(DataManager::GetInstructionFlag(kLevel2Counter) + 1, kLevel2Counter);
}

}  // namespace Tovarn
