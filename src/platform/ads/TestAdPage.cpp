/*
 * Builds and runs the full-screen page that stands in for an advertisement. Build must come first,
 * as it creates the canvas, the labels and the close button; Update then counts a rewarded page
 * down and calls onReward when the time is up. The page ends through its button, which reports to
 * onClose, or through Dismiss or OnDestroy, which report nothing. closed_ guards all of these
 * against running twice.
 */
#include "platform/ads/TestAdPage.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace eng::ads {

namespace {

constexpr Color kBackdrop{0.07f, 0.09f, 0.13f, 1};
constexpr Color kInk{0.95f, 0.95f, 0.92f, 1};
constexpr Color kButton{0.92f, 0.74f, 0.25f, 1};
constexpr Color kButtonInk{0.1f, 0.08f, 0.05f, 1};

GameObject* MakeRect(GameObject* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 position = {},
                     Vec2 size = {}, Vec2 pivot = {0.5f, 0.5f}) {
    return RectTransform::Create(parent, name, anchorMin, anchorMax, position, size, pivot)->gameObject();
}

Text* MakeLabel(GameObject* go, const Asset<Font>& font, int size, Color color, std::string text) {
    auto* t = go->AddComponent<Text>();
    t->font = font;
    t->fontSize = size;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    // Labels stay out of pointer hits, leaving those to the button and the backdrop.
    t->raycastTarget = false;
    t->SetText(std::move(text));
    return t;
}

}  // namespace

void TestAdPage::Build(bool rewarded, const std::string& unitId, float countdownSeconds,
                       const std::string& rewardText, const std::string& fontPath, int fontSize) {
    rewarded_ = rewarded;
    remaining_ = rewarded ? countdownSeconds : 0;
    rewardText_ = rewardText;
    GameObject* root = gameObject();
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;

    // Opaque and a raycast target: presses meant for the game stop here.
    MakeRect(root, "Backdrop", {0, 0}, {1, 1})->AddComponent<Image>()->color = kBackdrop;

    // Without a font the label pointers are not assigned here, but the button is still built and
    // can be pressed.
    Asset<Font> font;
    if (!fontPath.empty()) font = Asset<Font>(fontPath, Resources::Load<Font>(fontPath));
    if (font) {
        // Sizes use integer arithmetic: a fontSize of 40 gives a title of 60 and a detail text of
        // 26.
        MakeLabel(MakeRect(root, "Title", {0.1f, 0.58f}, {0.9f, 0.82f}), font, fontSize * 3 / 2, kInk,
                  "Test advertisement");
        MakeLabel(MakeRect(root, "Detail", {0.1f, 0.40f}, {0.9f, 0.58f}), font, fontSize * 2 / 3, kInk,
                  (rewarded ? "Rewarded: " + rewardText : std::string("Interstitial")) + "\n" + unitId);
        if (rewarded)
            countdown_ = MakeLabel(MakeRect(root, "Countdown", {0.1f, 0.18f}, {0.9f, 0.38f}), font, fontSize, kInk, "");
    }
    // Anchor and pivot are both the top right corner, so the offset of -24 leaves a 24 unit margin
    // on both sides.
    GameObject* button = MakeRect(root, "Close", {1, 1}, {1, 1}, {-24, -24}, {300, 84}, {1, 1});
    button->AddComponent<Image>()->color = kButton;
    close_ = button->AddComponent<Button>();
    close_->onClick.AddListener([this] { PressClose(); });
    if (font) closeLabel_ = MakeLabel(MakeRect(button, "Label", {0, 0}, {1, 1}), font, fontSize * 2 / 3, kButtonInk, "");
    RefreshLabels();
}

void TestAdPage::Update() {
    if (!rewarded_ || paid_ || closed_) return;
    // Real time: a slowed or paused game still shows the advertisement at its length.
    remaining_ -= Time::unscaledDeltaTime();
    if (remaining_ <= 0) {
        remaining_ = 0;
        // Set before the labels, which choose their text by it, and before the callback, so the
        // reward is paid only once.
        paid_ = true;
        RefreshLabels();
        if (onReward) onReward();
        return;
    }
    RefreshLabels();
}

void TestAdPage::RefreshLabels() {
    // Rounded up, so 4.2 seconds left reads as 5 and the text is rebuilt only when the whole
    // number changes.
    int seconds = int(std::ceil(remaining_));
    if (seconds == shownSeconds_ && shownSeconds_ >= 0) return;
    shownSeconds_ = seconds;
    if (countdown_) countdown_->SetText(paid_ ? "Reward earned: " + rewardText_ : "Reward in " + std::to_string(seconds));
    if (closeLabel_) closeLabel_->SetText(rewarded_ && !paid_ ? "Skip (no reward)" : "Close");
}

void TestAdPage::PressClose() {
    if (closed_) return;
    closed_ = true;
    std::function<void()> done = std::move(onClose);
    // onClose finds the advertisement through a weak pointer, so this reference must last until
    // done() has returned.
    std::shared_ptr<void> held = std::move(keepAlive);
    onClose = nullptr;
    onReward = nullptr;
    gameObject()->world().Destroy(gameObject());
    if (done) done();
}

void TestAdPage::Dismiss() {
    if (closed_) return;
    closed_ = true;
    // Released on return, when closed_ is already true: if this was the last reference, the
    // advertisement's destructor may call Dismiss again, which then returns at once.
    std::shared_ptr<void> held = std::move(keepAlive);
    onClose = nullptr;
    onReward = nullptr;
    gameObject()->world().Destroy(gameObject());
}

void TestAdPage::OnDestroy() {
    // Gone with its world or scene: the advertisement it kept alive may go too, and must not
    // reach back into this page.
    closed_ = true;
    std::shared_ptr<void> held = std::move(keepAlive);
    onClose = nullptr;
    onReward = nullptr;
}

}  // namespace eng::ads
