/*
 * Turns the two advertisement events into one outcome for GameController. OnRewardReceived only
 * sets a flag and OnRewardClose acts on it, so a reward counts only if it arrives before the
 * close. Without it the panel reports false and hides; with it, Life goes through Revive, while
 * Gems goes through ShowGemsEarned and is reported in OnJewelryAnimComplete.
 */
#include "ui/ReviveAdPanel.h"

#include <string>

#include "services/AdvertisingPort.h"
#include "core/GameController.h"
#include "platform/RequireRefs.h"
#include "platform/text/ArabicShaper.h"
#include "platform/ui/Text.h"
#include "services/AdMobAdsController.h"
#include "services/SoundManager.h"

void ReviveAdPanel::Visit(eng::FieldVisitor& v) {
    eng::Component::Visit(v);
    v("jewelText", jewelText);
    v("jewelTextArabic", jewelTextArabic);
    v("rewardPanel", rewardPanel);
    v("jewelPanel", jewelPanel);
}

void ReviveAdPanel::Validate() { eng::RequireRefs(*this, {"jewelText", "jewelTextArabic", "rewardPanel", "jewelPanel"}); }

void ReviveAdPanel::OnEnable() {
    // The events are static and outlive this panel, so OnDisable has to remove the same two
    // handlers; otherwise a later advertisement would reach a closed offer.
    AdMobAdsController::OnRewaredReceived += {this, &ReviveAdPanel::OnRewardReceived};
    AdMobAdsController::OnRewaredClosed += {this, &ReviveAdPanel::OnRewardClose};
    std::string amount = std::to_string(kRewardJewels);
    if (jewelText) jewelText->SetText(amount);
    // LanguageManager::GetText passes false as the last argument to keep digits as written. This
    // text is nothing but digits, and the flag is true.
    if (jewelTextArabic) jewelTextArabic->SetText(eng::ArabicShaper::Shape(amount, false, true));
    if (rewardPanel) rewardPanel->SetActive(true);
    if (jewelPanel) jewelPanel->SetActive(false);
    // Cleared at each opening, so that a reward from an earlier offer cannot turn a later refusal
    // into a success.
    rewarded = false;
}

void ReviveAdPanel::OnDisable() {
    AdMobAdsController::OnRewaredReceived -= {this, &ReviveAdPanel::OnRewardReceived};
    AdMobAdsController::OnRewaredClosed -= {this, &ReviveAdPanel::OnRewardClose};
}

// What a click asks for is not shown when nothing is ready: the offer stays for another try.
void ReviveAdPanel::OnRewardButtonClick() {
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnButtonClick();
    // Without a current port the click does no more than play its sound, and the panel stays open.
    if (AdvertisingPort* ads = AdvertisingPort::current()) ads->ShowRewardedAd(RewardType::Life);
}

void ReviveAdPanel::OnGetGemButtonClick() {
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnButtonClick();
    if (AdvertisingPort* ads = AdvertisingPort::current()) ads->ShowRewardedAd(RewardType::Gems);
}

void ReviveAdPanel::OnNoThanksButtonClick() {
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnButtonClick();
    // Declining takes the same path as closing an advertisement: with no reward registered, it
    // reports false and hides the panel.
    OnRewardClose(RewardType::Gems);
}

// The type is ignored here, because the one passed to OnRewardClose decides which reward is given.
void ReviveAdPanel::OnRewardReceived(RewardType) {
    rewarded = true;
    eng::Debug::Log(eng::Format("Reward Registered : {0}", true));
}

void ReviveAdPanel::OnRewardClose(RewardType type) {
    eng::Debug::Log("REward Ad cLosed");
    if (!rewarded) {
        GameController::Instance()->OnRewardProcessed(false, type);
        Hide();
        return;
    }
    eng::Debug::Log("Processing rEward");
    switch (type) {
        case RewardType::Gems: StartCoroutine(ShowGemsEarned(), "ShowGemsEarned"); break;
        case RewardType::Life: StartCoroutine(Revive(), "Revive"); break;
    }
}

void ReviveAdPanel::OnJewelryAnimComplete() {
    GameController::Instance()->OnRewardProcessed(true, RewardType::Gems);
    Hide();
}

void ReviveAdPanel::Hide() { gameObject()->SetActive(false); }

eng::Routine ReviveAdPanel::ShowGemsEarned() {
    co_await eng::WaitForSeconds(kRewardDelay);
    // Only the view changes here. The panel itself stays open, since OnJewelryAnimComplete still
    // has to report the jewels and hide it.
    if (rewardPanel) rewardPanel->SetActive(false);
    if (jewelPanel) jewelPanel->SetActive(true);
}

eng::Routine ReviveAdPanel::Revive() {
    co_await eng::WaitForSeconds(kRewardDelay);
    eng::Debug::Log("Reward Type == life");
    GameController::Instance()->OnRewardProcessed(true, RewardType::Life);
    Hide();
}
