#pragma once
// The heads-up display of the play scene: jewels, checkpoint flags, levels still ahead, the
// level-complete and next-level banners, the checkpoint toggle and the fire button. Every
// number goes into an English and an Arabic label.
#include <string>

#include "core/HUDPanelControllerEvents.h"
#include "launch/CheckpointToggleSource.h"
#include "platform/Component.h"

namespace eng {
class Toggle;
class CanvasGroup;
class Text;
}  // namespace eng

/// Raises the events of HUDPanelControllerEvents.
class HUDPanelController : public eng::Component,
                           public HUDPanelControllerEvents,
                           public CheckpointToggleSource {
public:
    eng::Ref<eng::Toggle> checkPointToggle;
    eng::Ref<eng::CanvasGroup> gameCompleteGroup, currentGroup, nextGroup;
    eng::Ref<eng::Text> currentLevelText, currentLevelTextAR;
    eng::Ref<eng::Text> nextLevelText, nextLevelTextAR;
    eng::Ref<eng::Text> checkpointText, checkpointTextAR;
    eng::Ref<eng::Text> wyrloText, wyrloTextAR;
    eng::Ref<eng::Text> jewelText, jewelTextAR;
    eng::Ref<eng::Text> levelJewelText, levelJewelTextAR;
    eng::Ref<eng::GameObject> jewelAnimator;
    /// The cannon's fire button, shown only while the cannon is the launcher.
    eng::Ref<eng::GameObject> fireButton;

    void Visit(eng::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    void OnFireButtonClick();
    void OnCheckPointToggleClick(bool isOn);
    void OnJewelAnimationComplete();
    eng::Toggle* CheckpointToggle() const override;

    void ShowLevelComplete();
    void HideLevelComplete() {}
    void ShowLevelText();
    void HideLevelText();
    void UpdateCheckPointCount();
    void UpdateJewelCount();

    /// Numbers in Arabic labels: no diacritics, Eastern Arabic digits.
    static std::string ArabicNumber(int n);

private:
    void SetPair(eng::Text* en, eng::Text* ar, int value);
    eng::Routine AlphaIncrease(eng::Ref<eng::CanvasGroup> group);
    eng::Routine AlphaDecrease(eng::Ref<eng::CanvasGroup> group);
    eng::Routine ChangeTheFlag();
};
