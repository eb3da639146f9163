#pragma once
// The settings page: effect and music volumes, English or Arabic, and the reset of progress
// behind a confirmation.
#include "platform/Ref.h"
#include "ui/UIScreen.h"

namespace eng {
class Image;
class Slider;
class Text;
}  // namespace eng

namespace Tovarn {

class SettingsPanel : public UINavigationSystem::UIScreen {
public:
    eng::Ref<eng::Slider> soundSlider, musicSlider;
    /// The selected marks of the two language choices.
    eng::Ref<eng::Image> englishToggle, arabicToggle;
    eng::Ref<eng::GameObject> resetDialogue;
    /// The Arabic choice's own name, shaped once here since it is not a word of the table.
    eng::Ref<eng::Text> arabicNameLabel;

    /// The language's name as Arabic readers write it.
    static constexpr const char* kArabicName = "العربية";

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void Awake() override;
    void OnEnable() override;

    void SoundToggleClick(float status);
    void MusicToggleClick(float status);
    void OnEnglishToggleClick();
    void OnArabicToggleClick();
    void OnResetGameButtonClick();
    void OnPopYesButtonClick();
    void OnPopNoButtonClick();
    void OnBackPress() override;

private:
    void ShowMarks(bool arabic);
    /// Set while OnEnable puts the stored levels on the sliders, which must not store them again.
    bool refreshing_ = false;
};

}  // namespace Tovarn
