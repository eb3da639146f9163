#include <gtest/gtest.h>

#include "core/GameController.h"
#include "landing/IcelandController.h"
#include "launch/Pirate.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "support/PlayScene.h"

namespace {

IcelandController* Island(testing_support::PlayScene& play) {
    return play.world().FindObjectOfType<IcelandController>();
}

auto StartAt(int level) {
    return [level](eng::KeyValueStore& s) { s.SetInt("LevelCheckPoint", level - 1); };
}

TEST(Island, StandsAtTheLandingPositionScaledForTheLevel) {
    testing_support::PlayScene play(StartAt(30));  // "Edge of the Map": still, scale 0.8
    ASSERT_TRUE(play.RunUntilReady());
    IcelandController* island = Island(play);
    const Level& l = *play.gc()->levelDetail;
    EXPECT_EQ(island->parentTrans->position(), l.landingPos);
    EXPECT_EQ(island->transform()->localScale(), eng::Vec3(0.8f, 0.8f, 0.8f));
    auto* animator = island->transform()->parent()->gameObject()->GetComponent<eng::Animator>();
    EXPECT_FALSE(animator->enabled()) << "a still level leaves the animator untouched";
    EXPECT_FALSE(island->sinking() || island->moving());
    EXPECT_EQ(island->GetComponent<eng::SpriteRenderer>()->maskInteraction, eng::SpriteMaskInteraction::None);
}

TEST(Island, ALevelThatMaySinkOrMoveDoesOneOfThemNeverBoth) {
    int sank = 0, moved = 0;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        testing_support::PlayScene play(StartAt(13));  // "Twin Tides": both allowed
        play.world().random().Seed(seed);
        ASSERT_TRUE(play.RunUntilReady());
        IcelandController* island = Island(play);
        EXPECT_NE(island->sinking(), island->moving()) << "seed " << seed;
        sank += island->sinking();
        moved += island->moving();
        auto mask = island->GetComponent<eng::SpriteRenderer>()->maskInteraction;
        EXPECT_EQ(mask, island->sinking() ? eng::SpriteMaskInteraction::VisibleOutsideMask : eng::SpriteMaskInteraction::None);
    }
    EXPECT_GT(sank, 0);
    EXPECT_GT(moved, 0);
}

TEST(Island, ShowingItAgainUndoesTheLastAnimationAndClearsOldCharacters) {
    testing_support::PlayScene play(StartAt(7));  // "Drifting Isle": moves
    ASSERT_TRUE(play.RunUntilReady());
    IcelandController* island = Island(play);
    eng::Transform* animated = island->transform()->parent();
    play.h().Step(60);
    EXPECT_NE(animated->localPosition().x, 0.f) << "the move animation displaced it";
    GameController::OnLevelComplete.Raise();  // the level ends with the island where it drifted
    // A character left on the island, then the island is shown again for the next level.
    eng::GameObject* left = eng::Instantiate(play.world().LoadTemplate("prefabs/Pirates/Pirate3"), island->transform());
    eng::Ref<eng::GameObject> leftRef = left;
    play.gc()->landingAreaObj->SetActive(false);
    play.gc()->landingAreaObj->SetActive(true);
    play.h().Step();
    EXPECT_EQ(animated->localPosition(), eng::Vec3(0, 0, 0));
    EXPECT_FALSE(leftRef) << "enabling the area removes characters still on it";
}

TEST(Island, ALevelCompletionFreezesTheEffect) {
    testing_support::PlayScene play(StartAt(7));
    ASSERT_TRUE(play.RunUntilReady());
    IcelandController* island = Island(play);
    auto* animator = island->transform()->parent()->gameObject()->GetComponent<eng::Animator>();
    play.h().Step(30);
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(animator->GetBool("AllowMove"));
    GameController::OnLevelComplete.Raise();
    eng::Vec3 at = island->transform()->position();
    play.h().Step(30);
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(animator->GetBool("AllowMove"));
    EXPECT_EQ(island->transform()->position(), at) << "it stays where the animation left it";
}

}  // namespace
