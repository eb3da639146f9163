/*
 * Sells checkpoint packs for jewels and shows the flags and jewels held. Awake binds each buy
 * button once; every enable redraws the packs and both balances, then follows their change events
 * until disable. A purchase charges the price, adds the flags and records the pack as bought,
 * after which UpdateButton redraws it from the stored state.
 */
#include "ui/CheckpointPurchasePanel.h"

#include "core/Extensions.h"
#include "core/GameManager.h"
#include "platform/RequireRefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/ButtonClickCue.h"
#include "services/DataManager.h"
#include "ui/HUDPanelController.h"
#include "ui/ShopNotice.h"

using Tovarn::DataManager;

void CheckpointPurchasePanel::Visit(eng::FieldVisitor& v) {
    UIScreen::Visit(v);
    v("normalSprite", normalSprite);
    v("lockSprite", lockSprite);
    v("normalButton", normalButton);
    v("lockButton", lockButton);
    v("products", products);
    v("checkPointText", checkPointText);
    v("checkPointTextAR", checkPointTextAR);
    v("jewelPointText", jewelPointText);
    v("jewelPointTextAR", jewelPointTextAR);
    v("insufficientNotice", insufficientNotice);
    v("shortfallText", shortfallText);
    v("shortfallTextAR", shortfallTextAR);
}

// The page reaches a pack by its id, so each pack must sit at its own position.
void CheckpointPurchasePanel::Validate() {
    if (!eng::RequireRefs(*this, {"normalSprite", "lockSprite", "normalButton", "lockButton", "products",
                                  "checkPointText", "checkPointTextAR", "jewelPointText", "jewelPointTextAR"}))
        return;
    // Stops at the first misplaced pack: if entry 1 carries id 2, that entry is reported and the
    // rest are not looked at.
    for (size_t i = 0; i < products.size(); ++i)
        if (products[i]->id != int(i)) {
            eng::LoadFailed(*this, "products", "entry " + std::to_string(i) + " has id " +
                                                   std::to_string(products[i]->id) + "; put each pack at its id");
            return;
        }
}

void CheckpointPurchasePanel::Awake() {
    for (auto& pack : products) {
        if (!pack) continue;
        UpdateButton(pack->id);
        // The listener captures the id by value, and the click handler uses it as the index into
        // products.
        int id = pack->id;
        pack->purchaseButton->onClick.AddListener([this, id] { OnPurchaseButtonClick(id); });
    }
}

void CheckpointPurchasePanel::OnEnable() {
    // Purchase state is read again on each opening, so a pack whose state changed while the page
    // was closed is drawn correctly.
    for (auto& pack : products)
        if (pack) UpdateButton(pack->id);
    UpdateJewelPointText();
    UpdateCheckPoint();
    DataManager::CheckpointChangeEvent += {this, &CheckpointPurchasePanel::UpdateCheckPoint};
    DataManager::JewelChangeEvent += {this, &CheckpointPurchasePanel::UpdateJewelPointText};
}

void CheckpointPurchasePanel::OnDisable() {
    DataManager::CheckpointChangeEvent -= {this, &CheckpointPurchasePanel::UpdateCheckPoint};
    DataManager::JewelChangeEvent -= {this, &CheckpointPurchasePanel::UpdateJewelPointText};
    // Closing the page takes the notice down with it, so the next opening starts without one.
    Tovarn::Extensions::ToggleGameObject(insufficientNotice, false);
}

void CheckpointPurchasePanel::UpdateButton(int id) {
    // An id outside the list or an empty slot is ignored, because the id is used directly as the
    // index.
    if (id < 0 || id >= int(products.size()) || !products[size_t(id)]) return;
    Tovarn::ProductCheckPoint& pack = *products[size_t(id)];
    bool bought = DataManager::RetrieveCheckpointPurchase(pack.id);
    pack.Construct(lockSprite, lockButton, normalSprite, normalButton);
    // The purchase flag is passed as the lock status: a bought pack is the locked one.
    pack.SetLockStatus(bought);
}

void CheckpointPurchasePanel::OnPurchaseButtonClick(int id) {
    Tovarn::ButtonClickCue::Play();
    if (id < 0 || id >= int(products.size()) || !products[size_t(id)]) return;
    Tovarn::ProductCheckPoint& pack = *products[size_t(id)];
    // A bought pack's button is disabled; a stray call must not sell it twice.
    if (DataManager::RetrieveCheckpointPurchase(id)) return;
    GameManager* gm = GameManager::Instance();
    // Only a balance below the price is refused. With 250 jewels and a price of 300, the notice
    // gets 50 and the method ends before anything changes.
    if (gm->jewelCount < pack.price) {
        Tovarn::ShopNotice::ShowShortfall(*this, insufficientNotice, pack.price - gm->jewelCount, shortfallText,
                                            shortfallTextAR);
        return;
    }
    {
        // The charge, the added flags and the purchase record belong together, so one batch spans
        // all three. It closes before UpdateButton reads the record.
        DataManager::Batch whole;
        gm->DeductJewel(pack.price);
        gm->AddCheckPoint(pack.amount);
        DataManager::StoreCheckpointPurchase(id, 1);
    }
    UpdateButton(id);
}

// The four balance labels are used without a null check here and in UpdateCheckPoint, so they must
// stay in the list that Validate requires.
void CheckpointPurchasePanel::UpdateJewelPointText() {
    int jewels = GameManager::Instance()->jewelCount;
    jewelPointText->SetText(std::to_string(jewels));
    jewelPointTextAR->SetText(HUDPanelController::ArabicNumber(jewels));
}

void CheckpointPurchasePanel::UpdateCheckPoint() {
    int flags = GameManager::Instance()->checkpointCount;
    checkPointText->SetText(std::to_string(flags));
    checkPointTextAR->SetText(HUDPanelController::ArabicNumber(flags));
}
