#pragma once
// The heads-up display of the play scene: jewels, checkpoint flags, levels still ahead, the
// level-complete and next-level banners, the checkpoint toggle and the fire button. Every
// number goes into an English and an Arabic label.
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"

namespace eng {
class Toggle;
class CanvasGroup;
class Text;
}  // namespace eng

class HUDPanelController : public eng::Component {
public:
    using OnFireClick = eng::Event<>;
    using OnCheckPoint = eng::Event<bool>;
    static OnFireClick onFireButtonClick;
    static OnCheckPoint OnCheckPointClick;

    eng::Ref<eng::Toggle> checkPointToggle;
    eng::Ref<eng::CanvasGroup> gameCompleteGroup, currentGroup, nextGroup;
    eng::Ref<eng::Text> currentLevelText, currentLevelTextAR;
    eng::Ref<eng::Text> nextLevelText, nextLevelTextAR;
    eng::Ref<eng::Text> checkpointText, checkpointTextAR;
    eng::Ref<eng::Text> wyrloText, wyrloTextAR;
    eng::Ref<eng::Text> jewelText, jewelTextAR;
    eng::Ref<eng::Text> levelJewelText, levelJewelTextAR;
    eng::Ref<eng::GameObject> jewelAnimator;

    void Visit(eng::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    void OnFireButtonClick();
    void OnCheckPointToggleClick(bool isOn);
    void OnJewelAnimationComplete();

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
