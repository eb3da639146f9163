/*
 * Keeps the play scene's counters and banners in step with GameManager by listening to game, ship
 * and data events between enable and disable. Completing a level fades in its banner and shows the
 * award, the way to the next destination swaps in the next-level banner, and arrival clears the
 * banners. No count is kept here: each update reads GameManager again and writes the English and
 * Arabic labels together. Clicks on the fire button and the checkpoint toggle are passed on as
 * events.
 */
#include "ui/HUDPanelController.h"

#include <algorithm>

#include "core/GameManager.h"
#include "landing/ShipController.h"
#include "launch/CanonController.h"
#include "core/GameController.h"
#include "platform/text/ArabicShaper.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "services/DataManager.h"
#include "services/SoundManager.h"

using Tovarn::DataManager;

void HUDPanelController::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("checkPointToggle", checkPointToggle);
    v("gameCompleteGroup", gameCompleteGroup);
    v("currentGroup", currentGroup);
    v("nextGroup", nextGroup);
    v("currentLevelText", currentLevelText);
    v("currentLevelTextAR", currentLevelTextAR);
    v("nextLevelText", nextLevelText);
    v("nextLevelTextAR", nextLevelTextAR);
    v("checkpointText", checkpointText);
    v("checkpointTextAR", checkpointTextAR);
    v("wyrloText", wyrloText);
    v("wyrloTextAR", wyrloTextAR);
    v("jewelText", jewelText);
    v("jewelTextAR", jewelTextAR);
    v("levelJewelText", levelJewelText);
    v("levelJewelTextAR", levelJewelTextAR);
    v("jewelAnimator", jewelAnimator);
    v("fireButton", fireButton);
}

void HUDPanelController::OnEnable() {
    GameController::OnLevelComplete += {this, &HUDPanelController::ShowLevelComplete};
    ShipController::OnIcelandReach += {this, &HUDPanelController::HideLevelComplete};
    ShipController::WayToDestination += {this, &HUDPanelController::ShowLevelText};
    ShipController::DestinationReach += {this, &HUDPanelController::HideLevelText};
    DataManager::CheckpointChangeEvent += {this, &HUDPanelController::UpdateCheckPointCount};
    DataManager::JewelChangeEvent += {this, &HUDPanelController::UpdateJewelCount};
    // Changes made while the HUD was disabled raised no update here, so the counters are filled by
    // hand on enable.
    UpdateCheckPointCount();
    // Level 1 shows 36 and level 37 shows 0. ShowLevelText does the same subtraction, so the two
    // must change together.
    SetPair(wyrloText.get(), wyrloTextAR.get(), 37 - GameManager::Instance()->currentLevel);
    UpdateJewelCount();
    // The fire button belongs to the cannon: with the slingshot on deck it would fire nothing.
    if (fireButton) fireButton->SetActive(CanonController::CannonChosen());
}

// Each subscription made in OnEnable is undone here; a new one needs its line in both, or the HUD
// would still be called while disabled.
void HUDPanelController::OnDisable() {
    GameController::OnLevelComplete -= {this, &HUDPanelController::ShowLevelComplete};
    ShipController::OnIcelandReach -= {this, &HUDPanelController::HideLevelComplete};
    ShipController::WayToDestination -= {this, &HUDPanelController::ShowLevelText};
    ShipController::DestinationReach -= {this, &HUDPanelController::HideLevelText};
    DataManager::CheckpointChangeEvent -= {this, &HUDPanelController::UpdateCheckPointCount};
    DataManager::JewelChangeEvent -= {this, &HUDPanelController::UpdateJewelCount};
}

std::string HUDPanelController::ArabicNumber(int n) { return eng::ArabicShaper::Shape(std::to_string(n), false, true); }

// Either label may be missing; the other still gets the number.
void HUDPanelController::SetPair(eng::Text* en, eng::Text* ar, int value) {
    if (en) en->SetText(std::to_string(value));
    if (ar) ar->SetText(ArabicNumber(value));
}

void HUDPanelController::OnFireButtonClick() {
    if (onFireButtonClick.HasSubscribers()) onFireButtonClick.Raise();
}

void HUDPanelController::OnCheckPointToggleClick(bool isOn) {
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnButtonClick();
    if (OnCheckPointClick.HasSubscribers()) OnCheckPointClick.Raise(isOn);
}

// The award is credited here, when the animation ends; ShowLevelComplete only displays it. Hiding
// the animator lets the next completed level activate it afresh.
void HUDPanelController::OnJewelAnimationComplete() {
    GameManager::Instance()->AddJewelForCurrentLevel();
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnGemCollect();
    if (jewelAnimator) jewelAnimator->SetActive(false);
}

void HUDPanelController::UpdateCheckPointCount() {
    int count = GameManager::Instance()->checkpointCount;
    eng::Debug::Log(eng::Format("Checkpint Count {0}", count));
    // With no flags left the toggle is switched off and locked, and subscribers are told false, so
    // none keeps acting on an earlier true.
    if (count <= 0 && checkPointToggle) {
        checkPointToggle->SetIsOn(false);
        checkPointToggle->SetInteractable(false);
        if (OnCheckPointClick.HasSubscribers()) OnCheckPointClick.Raise(false);
    }
    SetPair(checkpointText.get(), checkpointTextAR.get(), count);
}

void HUDPanelController::UpdateJewelCount() {
    SetPair(jewelText.get(), jewelTextAR.get(), GameManager::Instance()->jewelCount);
}

void HUDPanelController::ShowLevelComplete() {
    GameManager* gm = GameManager::Instance();
    StartCoroutine(AlphaIncrease(gameCompleteGroup), "AlphaIncrease");
    SetPair(currentLevelText.get(), currentLevelTextAR.get(), gm->currentLevel);
    StartCoroutine(AlphaIncrease(currentGroup), "AlphaIncrease");
    // The toggle is reset by a delayed routine, so this handler leaves the player's choice in
    // place while the completion event is still running.
    StartCoroutine(ChangeTheFlag(), "ChangeTheFlag");
    int award = gm->GetJewelForLevel();
    SetPair(levelJewelText.get(), levelJewelTextAR.get(), award);
    if (jewelAnimator) jewelAnimator->SetActive(true);
    eng::Debug::Log(eng::Format("ADDING LEVEL JEWEL CURRENT LEVEL IS : {0} JEWEL :{1}", gm->currentLevel, award));
}

// Shows currentLevel as the next level, so it must already have advanced when this event arrives.
// At level 5 the banner reads "LEVEL - 5" and the count of levels ahead becomes 32.
void HUDPanelController::ShowLevelText() {
    int level = GameManager::Instance()->currentLevel;
    if (nextLevelText) nextLevelText->SetText(eng::Format("LEVEL - {0}", level));
    if (nextLevelTextAR)
        nextLevelTextAR->SetText(eng::ArabicShaper::Shape("المستوى - " + ArabicNumber(level), false, true));
    StartCoroutine(AlphaDecrease(currentGroup), "AlphaDecrease");
    StartCoroutine(AlphaIncrease(nextGroup), "AlphaIncrease");
    SetPair(wyrloText.get(), wyrloTextAR.get(), 37 - level);
}

void HUDPanelController::HideLevelText() {
    StartCoroutine(AlphaDecrease(gameCompleteGroup), "AlphaDecrease");
    // Only the level-complete banner fades out; these two vanish at once.
    if (nextGroup) nextGroup->SetAlpha(0);
    if (currentGroup) currentGroup->SetAlpha(0);
}

// Frame-paced on purpose, like the banners always were: 41 frames in, 20 frames out. A fade
// starts where the group is: a hidden banner faded out must not flash first.
eng::Routine HUDPanelController::AlphaIncrease(eng::Ref<eng::CanvasGroup> group) {
    // The last step of a fade can land outside 0 to 1, so the starting value is clamped. Fading
    // out a hidden group sets -0.05 and stops; the next fade in then starts from 0. A missing
    // group skips the loop.
    float a = group ? std::clamp(group->alpha, 0.f, 1.f) : 0.f;
    while (group) {
        a += 0.025f;
        group->SetAlpha(a);
        // Starting half visible, at 0.5, the fade needs about 20 steps instead of the full run.
        if (a >= 1) break;
        co_await eng::NextFrame();
    }
}

eng::Routine HUDPanelController::AlphaDecrease(eng::Ref<eng::CanvasGroup> group) {
    float a = group ? std::clamp(group->alpha, 0.f, 1.f) : 0.f;
    // The group is tested again after every frame, so the fade ends by itself if the reference has
    // become empty.
    while (group) {
        a -= 0.05f;
        group->SetAlpha(a);
        if (a <= 0) break;
        co_await eng::NextFrame();
    }
}

eng::Routine HUDPanelController::ChangeTheFlag() {
    co_await eng::WaitForSeconds(0.1f);
    if (checkPointToggle) checkPointToggle->SetIsOn(false);
}

// Returns null when the scene set no toggle, so callers have to check.
eng::Toggle* HUDPanelController::CheckpointToggle() const { return checkPointToggle.get(); }
