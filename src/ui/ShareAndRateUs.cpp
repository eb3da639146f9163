/*
 * Joins the game's name and the menu's page address into one text, hands it to the platform and,
 * if that succeeds, shows the text in a short notice. Validate reports a missing half when the
 * fields are checked.
 */
#include "ui/ShareAndRateUs.h"

#include "platform/Application.h"
#include "platform/Debug.h"
#include "platform/RequireRefs.h"
#include "platform/ui/Text.h"
#include "ui/MainmenuPanelController.h"
#include "ui/ShopNotice.h"

void ShareAndRateUs::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("gameName", gameName);
    v("menu", menu);
    v("sharedNotice", sharedNotice);
    v("sharedText", sharedText);
}

void ShareAndRateUs::Validate() {
    // Stops here without a menu, because the address check below reads through it.
    if (!eng::RequireRefs(*this, {"menu"})) return;
    // An empty share says nothing to whoever receives it.
    if (gameName.empty()) eng::LoadFailed(*this, "gameName", "is empty");
    else if (menu->socialPageAddress.empty())
        eng::LoadFailed(*this, "menu", "names a menu without a socialPageAddress");
}

std::string ShareAndRateUs::ShareMessage() const {
    // Without a menu the name goes alone, with no space trailing it.
    return menu ? gameName + " " + menu->socialPageAddress : gameName;
}

void ShareAndRateUs::Share() {
    eng::Debug::Log("Share");
    std::string message = ShareMessage();
    // A desktop copies silently; the notice tells the player there is something to paste.
    if (!eng::Application::ShareText(message)) return;
    if (sharedText) sharedText->SetText(message);
    Tovarn::ShopNotice::Show(*this, sharedNotice);
}

void ShareAndRateUs::RateUs() {
    eng::Debug::Log("Rate Us");
    eng::Application::OpenURL("");
}
