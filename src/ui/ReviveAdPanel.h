#pragma once
// The revive offer after a lost game: a rewarded advertisement that replays the lost level, one
// that pays 10 jewels, or "No thanks". It hands the outcome back to the level flow; the
// jewels are handed over only when the award animation of the jewels-earned view has ended.
#include "core/Enums.h"
#include "platform/Component.h"

namespace eng {
class Text;
}

class ReviveAdPanel : public eng::Component {
public:
    /// Jewels the jewels advertisement pays (the level flow adds them).
    static constexpr int kRewardJewels = 10;
    /// Game seconds between the advertisement's close and the reward's view or revive.
    static constexpr float kRewardDelay = 0.2f;

    eng::Ref<eng::Text> jewelText, jewelTextArabic;
    eng::Ref<eng::GameObject> rewardPanel;
    eng::Ref<eng::GameObject> jewelPanel;
    bool rewarded = false;

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnRewardButtonClick();
    void OnGetGemButtonClick();
    void OnNoThanksButtonClick();
    void OnRewardReceived(RewardType type);
    void OnRewardClose(RewardType type);
    void OnJewelryAnimComplete();

private:
    void Hide();
    eng::Routine ShowGemsEarned();
    eng::Routine Revive();
};
