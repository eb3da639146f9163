#pragma once
// The treasure map page: the map in the current language, covered by a dark panel until the
// last level has been completed. Rebuilt each time it is shown.
#include "platform/Ref.h"
#include "ui/UIScreen.h"

class MapControlPanel : public UINavigationSystem::UIScreen {
public:
    eng::Ref<eng::GameObject> arablicDarkPanel, englishDarkPanel, arabicIcon, arabicBlack, englishIcon, englishBlack,
        arabicPanel, englishPanel;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void OnEnable() override;
};
