#pragma once
// The full-screen page of a shown test advertisement: an opaque backdrop over everything (it
// takes every press, so the game below gets none), a title, the unit identifier, and a close
// button; a rewarded page also counts down in real time and pays when the count ends. Built in
// code by the test network; it survives scene loads until it is closed.
#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace eng::ads {

class TestAdPage : public Component {
public:
    /// Above every canvas the game makes.
    static constexpr int kSortingOrder = 30000;

    /// Called once when a rewarded page's count ends.
    std::function<void()> onReward;
    /// Called once when the close button is pressed.
    std::function<void()> onClose;
    /// What the page keeps alive while it is up (the advertisement it shows, as an SDK does).
    std::shared_ptr<void> keepAlive;

    bool rewarded() const { return rewarded_; }
    /// Real seconds left before the reward (0 once paid, and for an interstitial).
    float remaining() const { return remaining_; }
    bool paid() const { return paid_; }
    bool closed() const { return closed_; }
    Button* closeButton() const { return close_.get(); }
    /// The countdown label of a rewarded page (null on an interstitial or without a font).
    Text* countdownText() const { return countdown_.get(); }

    /// Builds the page's tree on this object (a root with a RectTransform).
    void Build(bool rewarded, const std::string& unitId, float countdownSeconds, const std::string& rewardText,
               const std::string& fontPath, int fontSize);
    /// Takes the page away without calling back (the advertisement was destroyed).
    void Dismiss();

    void Update() override;
    void OnDestroy() override;

private:
    void PressClose();
    void RefreshLabels();

    bool rewarded_ = false;
    bool paid_ = false;
    bool closed_ = false;
    float remaining_ = 0;
    int shownSeconds_ = -1;
    std::string rewardText_;
    Ref<Button> close_;
    Ref<Text> countdown_;
    Ref<Text> closeLabel_;
};

}  // namespace eng::ads
