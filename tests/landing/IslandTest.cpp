/*
 * Plays shipped levels, chosen by number, and checks where the island stands, whether it sinks or
 * moves, how its effect is frozen and restarted, and how its art is masked and sorted. The effect
 * moves the parent of the island's node, so displacement and tilt are read there. The island shows
 * when the ship arrives, and completing the level freezes the effect where it is. Some tests raise
 * the completion event and switch the landing area off and on by hand, which stands for a change
 * of level without playing one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameController.h"
#include "landing/IcelandController.h"
#include "launch/Pirate.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "landing/ShipController.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Drawable.h"
#include "support/PlayScene.h"

namespace {

// Finds the island while its area is shown. The arrival test needs it earlier and so asks for
// inactive objects too.
IcelandController* Island(testing_support::PlayScene& play) {
    return play.world().FindObjectOfType<IcelandController>();
}

// The stored checkpoint is the level before the one to play: StartAt(30) stores 29. The level is
// captured by value because the function returned outlives this call.
auto StartAt(int level) {
    return [level](eng::KeyValueStore& s) { s.SetInt("LevelCheckPoint", level - 1); };
}

TEST(Island, StandsAtTheLandingPositionScaledForTheLevel) {
    testing_support::PlayScene play(StartAt(30));  // "Edge of the Map": still, scale 0.72
    ASSERT_TRUE(play.RunUntilReady());
    IcelandController* island = Island(play);
    const Level& l = *play.gc()->levelDetail;
    EXPECT_EQ(island->parentTrans->position(), l.landingPos);
    EXPECT_EQ(island->transform()->localScale(), eng::Vec3(0.72f, 0.72f, 0.72f));
    // The animator sits on the parent node, not on the island itself.
    auto* animator = island->transform()->parent()->gameObject()->GetComponent<eng::Animator>();
    EXPECT_FALSE(animator->enabled()) << "a still level leaves the animator untouched";
    EXPECT_FALSE(island->sinking() || island->moving());
    // A still island never crosses the waterline, so nothing of it needs masking.
    EXPECT_EQ(island->GetComponent<eng::SpriteRenderer>()->maskInteraction, eng::SpriteMaskInteraction::None);
}

TEST(Island, ALevelThatMaySinkOrMoveDoesOneOfThemNeverBoth) {
    int sank = 0, moved = 0;
    // The choice between the effects is random, so one scene per seed is played; fixed seeds make
    // the outcome repeatable.
    for (unsigned seed = 1; seed <= 10; ++seed) {
        testing_support::PlayScene play(StartAt(13));  // "Twin Tides": both allowed
        // Seeded after the scene is built but before it runs, so that the draws made while the
        // level gets ready start from this seed.
        play.world().random().Seed(seed);
        ASSERT_TRUE(play.RunUntilReady());
        IcelandController* island = Island(play);
        // Inequality of two flags is an exclusive or: it fails when both effects run and also when
        // neither does.
        EXPECT_NE(island->sinking(), island->moving()) << "seed " << seed;
        sank += island->sinking();
        moved += island->moving();
        auto mask = island->GetComponent<eng::SpriteRenderer>()->maskInteraction;
        EXPECT_EQ(mask, island->sinking() ? eng::SpriteMaskInteraction::VisibleOutsideMask : eng::SpriteMaskInteraction::None);
    }
    // Without these two, a choice that fell on the same effect every time would pass the loop.
    EXPECT_GT(sank, 0);
    EXPECT_GT(moved, 0);
}

TEST(Island, ShowingItAgainUndoesTheLastAnimationAndClearsOldCharacters) {
    testing_support::PlayScene play(StartAt(9));  // "Lagoon Dance": moves
    ASSERT_TRUE(play.RunUntilReady());
    IcelandController* island = Island(play);
    eng::Transform* animated = island->transform()->parent();
    play.h().Step(60);
    EXPECT_NE(animated->localPosition().x, 0.f) << "the move animation displaced it";
    GameController::OnLevelComplete.Raise();  // the level ends with the island where it drifted
    // A character left on the island, then the island is shown again for the next level.
    eng::GameObject* left = eng::Instantiate(play.world().LoadTemplate("prefabs/Pirates/Pirate3"), island->transform());
    eng::Ref<eng::GameObject> leftRef = left;
    // Hiding and showing the area repeats what the island does on being enabled, with no new level
    // loaded.
    play.gc()->landingAreaObj->SetActive(false);
    play.gc()->landingAreaObj->SetActive(true);
    // The step lets a removal that waits for the end of a frame take place before the reference is
    // checked.
    play.h().Step();
    EXPECT_EQ(animated->localPosition(), eng::Vec3(0, 0, 0));
    EXPECT_FALSE(leftRef) << "enabling the area removes characters still on it";
}

// The same effect two levels running (24 to 25, 32 to 33...) must start again from rest, not
// resume where the last level froze it, tilt included.
TEST(Island, TheSameEffectOnTheNextLevelStartsAgainFromRest) {
    testing_support::PlayScene play(StartAt(9));  // "Lagoon Dance": moves and tilts
    ASSERT_TRUE(play.RunUntilReady());
    IcelandController* island = Island(play);
    eng::Transform* animated = island->transform()->parent();
    play.h().Step(70);
    float frozenX = animated->localPosition().x;
    // These two guard the checks at the end: an island that never left its place would pass them
    // without any restart.
    ASSERT_GT(std::fabs(frozenX), 0.2f) << "the move animation displaced it";
    ASSERT_GT(std::fabs(animated->localRotation()), 0.1f) << "and tilted it";
    GameController::OnLevelComplete.Raise();
    play.h().Step();
    play.gc()->landingAreaObj->SetActive(false);
    play.gc()->landingAreaObj->SetActive(true);
    // Read before any step, so it is the showing that levels the island and not the effect
    // starting over.
    EXPECT_EQ(animated->localRotation(), 0.f) << "showing it again undoes the tilt";
    // Starts the effect by hand, as no second level is played here.
    island->LoadEffect();
    play.h().Step();
    // One frame into a fresh start the island has hardly moved, while a resumed one would be near
    // frozenX. With frozenX at 0.4 the limit is 0.1.
    EXPECT_LT(std::fabs(animated->localPosition().x), std::fabs(frozenX) / 4) << "resumed the frozen move";
    EXPECT_LT(std::fabs(animated->localRotation()), 0.1f);
}

TEST(Island, ALevelCompletionFreezesTheEffect) {
    testing_support::PlayScene play(StartAt(9));
    ASSERT_TRUE(play.RunUntilReady());
    IcelandController* island = Island(play);
    auto* animator = island->transform()->parent()->gameObject()->GetComponent<eng::Animator>();
    play.h().Step(30);
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(animator->GetBool("AllowMove"));
    GameController::OnLevelComplete.Raise();
    // Taken straight after the event, before any frame, so that even a single further frame of
    // animation would show as a difference.
    eng::Vec3 at = island->transform()->position();
    play.h().Step(30);
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(animator->GetBool("AllowMove"));
    EXPECT_EQ(island->transform()->position(), at) << "it stays where the animation left it";
}

TEST(Island, IsShownOnlyWhenTheShipArrivesAtItsStop) {
    testing_support::PlayScene play;
    eng::GameObject* area = play.gc()->icelandObj.get();
    // The island is hidden at this point, so the lookup includes inactive objects.
    eng::GameObject* island = play.world().FindObjectOfType<IcelandController>(true)->gameObject();
    bool arrived = false;
    // The address of the local serves as the subscription's owner, and the same address takes it
    // off again below.
    ShipController::DestinationReach += {&arrived, 1, [&] { arrived = true; }};
    int frames = 0, shownEarly = 0, liveColliders = 0;
    // The tallies grow on each frame before the arrival and stop with it. Colliders are counted as
    // well as the area, since a live one could touch the ship without being seen.
    play.h().StepUntil([&] {
        if (arrived) return true;
        ++frames;
        shownEarly += area->activeInHierarchy();
        for (auto* c : island->GetComponentsInChildren<eng::Collider2D>(true)) liveColliders += c->isActiveAndEnabled();
        return false;
    }, 10);
    ShipController::DestinationReach -= {&arrived, 1, nullptr};
    ASSERT_TRUE(arrived);
    // Makes sure the zeros below come from a real stretch of sailing and not from a wait that
    // ended at once.
    EXPECT_GT(frames, 100);
    EXPECT_EQ(shownEarly, 0) << "no landing area stands under the ship during the first leg";
    EXPECT_EQ(liveColliders, 0);
    EXPECT_TRUE(area->activeInHierarchy());
    EXPECT_EQ(area->transform()->position(), play.gc()->levelDetail->landingPos);
}

TEST(Island, TheSinkClipTellsTheIslandWhenItStartsToSinkAndToRise) {
    testing_support::PlayScene play(StartAt(6));  // "First Tide": sinks at half speed
    ASSERT_TRUE(play.RunUntilReady());
    IcelandController* island = Island(play);
    ASSERT_TRUE(island->sinking());
    eng::Transform* animated = island->transform()->parent();
    // The clip (4 s, played at 0.5) starts down at 0.8 s and up at 2.6 s of clip time.
    std::vector<std::pair<bool, float>> changes;  // (submerged, height of the animated node)
    // Only changes against this value are recorded, so the list holds the turning points and not
    // every frame.
    bool was = island->submerged();
    // At half speed a cycle takes 8 seconds: down at 1.6 and up at 5.2, then again at 9.6 and
    // 13.2. The limit of 17 seconds therefore covers two full cycles.
    play.h().StepUntil([&] {
        if (island->submerged() != was) {
            was = island->submerged();
            changes.push_back({was, animated->localPosition().y});
        }
        return changes.size() == 4;
    }, 17);
    ASSERT_EQ(changes.size(), 4u) << "down and up twice in two cycles";
    // Even entries are the starts of sinking, still at height 0; odd ones are the starts of
    // rising, at the lowest point of -1.5.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(changes[i].first, i % 2 == 0) << i;
        EXPECT_NEAR(changes[i].second, i % 2 == 0 ? 0.f : -1.5f, 0.05f) << i;
    }
}

// Sorting key of a renderer: layer, then order.
std::pair<int, int> Key(const eng::Drawable* d) { return {d->sortingLayerIndex(), d->sortingOrder}; }

TEST(Island, ItsArtSinksWholeAndIsDrawnInFrontOfTheShipAndBehindWhatLandsOnIt) {
    testing_support::PlayScene play(StartAt(6));
    ASSERT_TRUE(play.RunUntilReady());
    IcelandController* island = Island(play);
    eng::GameObject* animated = island->transform()->parent()->gameObject();
    auto parts = animated->GetComponentsInChildren<eng::SpriteRenderer>(true);
    ASSERT_GE(parts.size(), 4u);
    // Heights in the world taken before the descent. Each part must later differ from its own by
    // exactly the shift of the animated node, so a part fixed elsewhere is caught.
    std::vector<float> rest;
    for (auto* r : parts) rest.push_back(r->transform()->position().y);
    // The result is ignored because the assertion on `sunk` fails if the time runs out.
    play.h().StepUntil([&] { return animated->transform()->localPosition().y < -1; }, 5);
    float sunk = animated->transform()->localPosition().y;
    ASSERT_LT(sunk, -1);
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_NEAR(parts[i]->transform()->position().y, rest[i] + sunk, 1e-3)
            << parts[i]->gameObject()->path() << " sinks with the island";
    // Above the waterline the island is drawn; below it only what is seen through the water.
    for (auto* r : parts) {
        // The island and its flag are cut off at the waterline; the other parts are the underwater
        // view and appear only inside the mask.
        std::string name = r->gameObject()->name();
        auto expected = name == "Island" || name == "Flag" ? eng::SpriteMaskInteraction::VisibleOutsideMask
                                                          : eng::SpriteMaskInteraction::VisibleInsideMask;
        EXPECT_EQ(r->maskInteraction, expected) << r->gameObject()->path();
    }
    // Pairs compare by layer first and by order only within a layer, so (1, 9) sorts below (2, 0).
    std::pair<int, int> lowestIsland = Key(parts[0]);
    for (auto* r : parts) lowestIsland = std::min(lowestIsland, Key(r));
    // The ship sails behind the island to pick a character up. (The flight preview stays on
    // top of everything, and the stretched strings show only while the ship stands still.)
    eng::GameObject* ship = play.world().Find("Ship");
    eng::GameObject* preview = play.world().Find("Ship/Slingshot/Trajectory");
    int shipParts = 0;
    for (auto* d : ship->GetComponentsInChildren<eng::SpriteRenderer>(true)) {
        // Characters aboard and the flight preview are left out, as they may be drawn over the
        // island.
        if (d->gameObject()->GetComponentInParent<Pirate>() || d->transform()->IsChildOf(preview->transform())) continue;
        EXPECT_LT(Key(d), lowestIsland) << d->gameObject()->path();
        ++shipParts;
    }
    // Guards against the filter above skipping everything and leaving nothing compared.
    EXPECT_GE(shipParts, 8);
    // A character that comes down on the island is drawn in front of it.
    std::pair<int, int> highestIsland = Key(parts[0]);
    for (auto* r : parts) highestIsland = std::max(highestIsland, Key(r));
    eng::GameObject* rider =
        eng::Instantiate(play.world().LoadTemplate("prefabs/Pirates/Pirate2"), island->transform()->position() + eng::Vec3{0.3f, 1, 0},
                         0, nullptr);
    rider->GetComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Dynamic);
    // Waits until the island has taken the character as landed, so that the keys read below are
    // those it has after landing.
    ASSERT_TRUE(play.h().StepUntil([&] { return LandingController::pirateObj.get() == rider; }, 3));
    for (auto* r : rider->GetComponentsInChildren<eng::SpriteRenderer>(true))
        EXPECT_GT(Key(r), highestIsland) << r->gameObject()->path();
}

}  // namespace
