#include <gtest/gtest.h>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/LandingController.h"
#include "landing/ShipController.h"
#include "launch/CharacterConotroller.h"
#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "platform/KeyValueStore.h"
#include "landing/IcelandController.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/PlayScene.h"
#include "support/Subscription.h"

using eng::Vec3;

namespace {

int IdIn(CharacterConotroller* q, int slot) {
    eng::GameObject* go = q->InSlot(slot);
    return go ? go->GetComponent<Pirate>()->id : -1;
}

void Own(eng::KeyValueStore& s, std::initializer_list<int> ids) {
    for (int id : ids) s.SetInt("CharacterPurchased" + std::to_string(id), 1);
}

TEST(CharacterQueue, OwnedCharactersStandInIdOrderAndMoveUpAfterTheHandOver) {
    testing_support::PlayScene play([](eng::KeyValueStore& s) { Own(s, {2, 5}); });
    auto* q = play.queue();
    play.h().Step(1);  // the row is set up when the queue is first active
    // The slingshot takes the front character 0.1 s after the ship sets sail.
    EXPECT_TRUE(play.h().StepUntil([&] { return play.sling()->baby; }, 1));
    EXPECT_EQ(play.sling()->baby->id, 0);
    EXPECT_EQ(q->retainedCharRef, 0);
    EXPECT_EQ(q->remainingChar, 2);
    EXPECT_EQ(IdIn(q, 0), 2) << "id 2 now belongs to the front slot";
    EXPECT_EQ(IdIn(q, 1), 5);
    // They walk there: 2 from slot 1 (0.38 behind) at 1 unit/s, 5 at 4 units/s.
    play.h().Step(2);
    EXPECT_LT(q->InSlot(0)->transform()->localPosition().x, -0.1f) << "id 2 is still walking";
    play.h().Step(30);
    EXPECT_EQ(q->InSlot(0)->transform()->localPosition(), eng::Vec3(0, 0, 0));
    EXPECT_EQ(q->InSlot(1)->transform()->localPosition(), eng::Vec3(0, 0, 0));
}

TEST(CharacterQueue, ALandedCharacterComesBackAtTheEndOfTheRow) {
    testing_support::PlayScene play([](eng::KeyValueStore& s) { Own(s, {2, 5}); });
    ASSERT_TRUE(play.RunUntilReady());
    auto* q = play.queue();
    // A throw of id 0 that lands: the ship picks it up and the queue gives it back.
    Tovarn::SlingshootController::onBabyFire.Raise({}, -1.5f, 1);
    EXPECT_EQ(q->firedCharIndex, 0);
    int reached = 0;
    testing_support::Subscription onReach(ShipController::OnIcelandReach, [&] { ++reached; });
    LandingController::pirateObj = play.sling()->baby->gameObject();
    play.gc()->LevelComplete();
    EXPECT_TRUE(play.h().StepUntil([&] { return reached > 0; }, 10));
    EXPECT_EQ(q->remainingChar, 3);
    EXPECT_EQ(IdIn(q, 2), 0) << "a new copy of the landed character stands behind the others";
}

TEST(CharacterQueue, WithOnlyOneCharacterTheSecondRequestEndsTheGame) {
    testing_support::PlayScene play;
    int allDead = 0;
    testing_support::Subscription onAllDead(CharacterConotroller::OnAllBabyDead, [&] { ++allDead; });
    ASSERT_TRUE(play.RunUntilReady());
    auto* q = play.queue();
    EXPECT_EQ(q->remainingChar, 0);
    EXPECT_EQ(q->GetBaby(), nullptr);
    EXPECT_EQ(allDead, 1) << "raised once per request";
    EXPECT_FALSE(play.gm()->isGameRunning) << "the level flow ended the game";
}

// Character 0 is lost near the island; character 3 is thrown and lands; then the lost one
// drifts onto the island while the ship sails over. The ship must pick up 3, the row must get 3
// back, and the next level must start with a character in the pouch.
TEST(CharacterQueue, ALostCharacterDriftingInAfterALandingLeavesTheRightOneToPickUp) {
    testing_support::PlayScene play([](eng::KeyValueStore& s) { Own(s, {3}); });
    ASSERT_TRUE(play.RunUntilReady());
    auto* sling = play.sling();
    auto* q = play.queue();
    Vec3 island = play.world().FindObjectOfType<IcelandController>()->transform()->position();
    auto dropOnIsland = [&](Pirate* p, float dx) {
        p->body()->SetBodyType(eng::RigidbodyType2D::Dynamic);
        p->body()->SetPosition({island.x + dx, island.y + 2});
        p->body()->SetVelocity({0, 0});
    };
    int completed = 0, reached = 0;
    testing_support::Subscription onComplete(GameController::OnLevelComplete, [&] { ++completed; });
    testing_support::Subscription onReach(ShipController::OnIcelandReach, [&] { ++reached; });

    eng::Ref<Pirate> lost = sling->baby;
    lost->InvokePirateDead();
    ASSERT_TRUE(play.h().StepUntil([&] { return sling->baby && sling->baby->id == 3; }, 1));
    eng::Ref<Pirate> thrown = sling->baby;
    play.PressAndDragTo(sling->slingshotMiddle() + Vec3(-1.2f, -0.6f, 0));
    play.Release();
    ASSERT_EQ(q->firedCharIndex, 3);
    dropOnIsland(thrown.get(), 0);
    ASSERT_TRUE(play.h().StepUntil([&] { return completed > 0; }, 3)) << "character 3 landed";
    dropOnIsland(lost.get(), 0.5f);
    ASSERT_TRUE(play.h().StepUntil([&] { return reached > 0; }, 15));
    EXPECT_EQ(completed, 1) << "the lost one completes nothing";
    play.h().Step();
    EXPECT_FALSE(thrown) << "the landed character was picked up";
    EXPECT_EQ(IdIn(q, q->remainingChar - 1), 3) << "and given back to the row";
    ASSERT_TRUE(play.RunUntilReady()) << "the next level starts with a character in the pouch";
    EXPECT_EQ(sling->baby->id, 3);
}

}  // namespace
