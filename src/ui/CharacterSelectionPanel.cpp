/*
 * Fills the character page from the stored purchases and sells characters for jewels. Enabling
 * redraws all entries and the balance, then follows jewel changes until the page is disabled. A
 * tap leads to OnPurchaseButtonClick, which checks ownership and balance, charges, stores the
 * purchase and redraws that one entry.
 */
#include "ui/CharacterSelectionPanel.h"

#include "core/Extensions.h"
#include "core/GameManager.h"
#include "platform/Debug.h"
#include "platform/RequireRefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/ButtonClickCue.h"
#include "services/DataManager.h"
#include "ui/HUDPanelController.h"
#include "ui/ShopNotice.h"

namespace Tovarn {

void CharacterSelectionPanel::Visit(eng::FieldVisitor& v) {
    UIScreen::Visit(v);
    v("characters", characters);
    v("lockBG", lockBG);
    v("unlockBG", unlockBG);
    v("jewelText", jewelText);
    v("jewelTextAR", jewelTextAR);
    v("insufficientNotice", insufficientNotice);
    v("shortfallText", shortfallText);
    v("shortfallTextAR", shortfallTextAR);
}

void CharacterSelectionPanel::Validate() {
    eng::RequireRefs(*this, {"characters", "lockBG", "unlockBG", "jewelText", "jewelTextAR"});
}

void CharacterSelectionPanel::OnEnable() {
    InitPanel();
    DataManager::JewelChangeEvent += {this, &CharacterSelectionPanel::OnJewelChange};
}

// Hides the notice too, so a page closed while it is showing does not reopen with it.
void CharacterSelectionPanel::OnDisable() {
    DataManager::JewelChangeEvent -= {this, &CharacterSelectionPanel::OnJewelChange};
    Extensions::ToggleGameObject(insufficientNotice, false);
}

void CharacterSelectionPanel::InitPanel() {
    for (auto& c : characters)
        if (c) InitChar(*c);
    OnJewelChange();
}

void CharacterSelectionPanel::InitChar(Character& character) {
    bool owned = DataManager::RetrieveCharacterPurchase(character.id);
    character.SetUnlocked(owned, owned ? unlockBG : lockBG);
    if (!character.bound && character.unlockButton) {
        // Bound once, so reopening the page never makes one tap buy twice.
        character.bound = true;
        // The listener keeps a copy of the id and looks the entry up on each tap, so it holds no
        // reference to the entry.
        int id = character.id;
        character.unlockButton->onClick.AddListener([this, id] { OnPurchaseButtonClick(id); });
    }
}

void CharacterSelectionPanel::OnPurchaseButtonClick(int id) {
    ButtonClickCue::Play();
    Character* entry = nullptr;
    // Entries are matched by id, so their order in the list is free; if two share an id, the first
    // one's price counts.
    for (auto& c : characters)
        if (c && c->id == id) { entry = c.get(); break; }
    if (!entry) return;
    eng::Debug::Log("CHAR PURCHASE : ID " + std::to_string(id) + "PRISE" + std::to_string(entry->prise));
    GameManager* gm = GameManager::Instance();
    // An owned character's button is hidden; a stray call must not charge for it again.
    if (DataManager::RetrieveCharacterPurchase(id)) return;
    // A balance equal to the price is enough. With 320 jewels and a price of 500 the notice gets
    // 180, and nothing is charged.
    if (gm->jewelCount < entry->prise) {
        eng::Debug::Log("Insufficient Fund");
        ShopNotice::ShowShortfall(*this, insufficientNotice, entry->prise - gm->jewelCount, shortfallText,
                                  shortfallTextAR);
        return;
    }
    {
        // The charge and the ownership record share one batch, which ends at the closing brace,
        // before InitChar reads the purchase back.
        DataManager::Batch whole;
        gm->DeductJewel(entry->prise);
        DataManager::StoreCharacterPurchase(id);
    }
    InitChar(*entry);
}

void CharacterSelectionPanel::OnJewelChange() {
    int jewels = GameManager::Instance()->jewelCount;
    if (jewelText) jewelText->SetText(std::to_string(jewels));
    if (jewelTextAR) jewelTextAR->SetText(HUDPanelController::ArabicNumber(jewels));
}

}  // namespace Tovarn
