#pragma once
// The bottom page of the menu: play, and the doors to the map, the shops, the settings and the
// maker's page.
#include <string>

#include "ui/UIScreen.h"

class MainmenuPanelController : public UINavigationSystem::UIScreen {
public:
    /// The maker's social-media page.
    std::string socialPageAddress;

    void Visit(eng::FieldVisitor& v) override;

    /// Empties the page stack, then starts play (an interstitial maybe, then the loading panel).
    void OnPlayButtonClick();
    void OnMapButtonClick();
    void OnSettingButtonClick();
    void OnCharacterButtonClick();
    void OnCheckPointButtonClick();
    void OnInstaButtonClick();
};
