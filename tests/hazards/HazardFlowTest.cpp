/*
 * Checks the hazards as part of the level's life: which ones a level record creates and where, how
 * they leave when the level is won or lost, and how bad content stops the game. Each test writes a
 * record through Start, steps the world until the hazards are out, then triggers the event in
 * question and counts what is left. The counts include inactive objects, so something merely
 * hidden still shows up. Where a test covers several cases, each begins with a new Start and so
 * with fresh content and a fresh world.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "hazards/BirdController.h"
#include "hazards/HazardFixture.h"
#include "hazards/OctopusController.h"
#include "hazards/Shark.h"
#include "hazards/SharkController.h"
#include "core/CharacterConotrollerEvents.h"
#include "core/GameManager.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/SceneManager.h"
#include "support/FakeAds.h"

namespace {

using hazard_test::HazardTest;
using hazard_test::IslandLevel;

class HazardFlowTest : public HazardTest {
protected:
    // Gives the places of the jump sharks, read from their parents and not from the sharks
    // themselves. The list is sorted so that a comparison does not depend on the order in which
    // the world finds them.
    std::vector<float> JumpSharkXs() {
        std::vector<float> xs;
        for (JumpShark* j : world().FindObjectsOfType<JumpShark>(true)) xs.push_back(j->transform()->parent()->position().x);
        std::sort(xs.begin(), xs.end());
        return xs;
    }
};

// The positions must be listed in ascending order, because they are compared with a sorted list as
// a whole.
struct CreationCase {
    const char* name;
    nlohmann::json record;
    int sharks, octopusControllers, birdControllers;
    std::vector<float> jumpSharkXs;  // ship stop 25, landing area 45
};

TEST_F(HazardFlowTest, TheRecordDecidesWhatIsCreatedAndWhere) {
    // A single jump shark takes the place nearer the landing area, 39.5, and a second adds 31.5. A
    // count of 1.5 already gives two. Attack birds have no controller type of their own and count
    // as a bird controller.
    const CreationCase cases[] = {
        {"no hazard", nlohmann::json::object(), 0, 0, 0, {}},
        {"the striking shark", {{"allowShark", true}}, 1, 0, 0, {}},
        {"one jump shark by a count of 1", {{"allowJumpShark", true}, {"jumpSharkCount", 1}}, 0, 0, 0, {39.5f}},
        {"two by a count of 1.5", {{"allowJumpShark", true}, {"jumpSharkCount", 1.5}}, 0, 0, 0, {31.5f, 39.5f}},
        {"two by a count of 2", {{"allowJumpShark", true}, {"jumpSharkCount", 2}}, 0, 0, 0, {31.5f, 39.5f}},
        {"no jump shark when not allowed, whatever the count", {{"jumpSharkCount", 2}}, 0, 0, 0, {}},
        {"the octopus", {{"allowOctopus", true}}, 0, 1, 0, {}},
        {"birds", {{"allowBird", true}}, 0, 0, 1, {}},
        {"attack birds alone", {{"allowAttackBird", true}}, 0, 0, 1, {}},
        {"everything at once", {{"allowShark", true}, {"allowJumpShark", true}, {"jumpSharkCount", 2},
                                {"allowOctopus", true}, {"allowBird", true}}, 1, 1, 1, {31.5f, 39.5f}},
    };
    for (const CreationCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start(IslandLevel(c.record))) << world().fatalMessage();
        ASSERT_TRUE(RunUntilReady()) << world().fatalMessage();
        EXPECT_EQ(Count<SharkController>(), c.sharks);
        EXPECT_EQ(Count<OctopusController>(), c.octopusControllers);
        EXPECT_EQ(Count<BirdController>(), c.birdControllers);
        EXPECT_EQ(JumpSharkXs(), c.jumpSharkXs);
        // Cases without a striking shark skip this; the count above has already settled whether
        // there should be one.
        if (SharkController* s = world().FindObjectOfType<SharkController>(true)) {
            EXPECT_EQ(s->transform()->parent(), gc()->transform());
            EXPECT_NEAR(s->transform()->localPosition().y, -10, 1e-4f) << "waits out of sight until a throw";
        }
        eng::Transform* cam = eng::Camera::main()->transform();
        // As children of the camera, these two controllers travel with the view, while the
        // striking shark's belongs to the game controller.
        if (auto* o = world().FindObjectOfType<OctopusController>(true)) EXPECT_EQ(o->transform()->parent(), cam);
        if (auto* b = world().FindObjectOfType<BirdController>(true)) EXPECT_EQ(b->transform()->parent(), cam);
    }
}

TEST_F(HazardFlowTest, BirdsAreAttackBirdsOnlyWhenPlainOnesAreNotAllowed) {
    // The middle row decides the precedence: with both flags on, plain birds win.
    const struct {
        bool bird, attack, expectAttack;
    } cases[] = {{true, false, false}, {true, true, false}, {false, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("bird ") + (c.bird ? "on" : "off") + ", attack bird " + (c.attack ? "on" : "off"));
        ASSERT_TRUE(Start(IslandLevel({{"allowBird", c.bird}, {"allowAttackBird", c.attack}, {"birdSpawnTime", 0}})))
            << world().fatalMessage();
        ASSERT_TRUE(RunUntilReady());
        ASSERT_TRUE(h->StepUntil([&] { return Count<Bird>() > 0; }, 1));
        EXPECT_EQ(Count<AttackBird>() > 0, c.expectAttack);
    }
}

TEST_F(HazardFlowTest, EveryHazardIsGoneSoonAfterTheLevelIsCompleted) {
    ASSERT_TRUE(Start(IslandLevel({{"allowShark", true}, {"allowJumpShark", true}, {"jumpSharkCount", 2},
                                   {"allowOctopus", true}, {"allowBird", true}, {"birdCount", 2}, {"birdSpawnTime", 0}})))
        << world().fatalMessage();
    ASSERT_TRUE(RunUntilReady()) << world().fatalMessage();
    // Both must be out before the level ends, or the checks for their leaving could pass with
    // nothing there to remove.
    ASSERT_TRUE(h->StepUntil([&] { return Count<Octopus>() == 1 && Count<Bird>() == 2; }, 2));
    SharkController* s = world().FindObjectOfType<SharkController>(true);
    // No throw is made in this test, so the shark is sent up by a direct call.
    s->CatchThePirate({35, -0.95f, 0}, Tovarn::SlingshootController::kFiredOffset, 0.4f);
    h->Step(20);  // the shark is up
    gc()->LevelComplete();
    // A single frame separates the hazards that vanish at once from those that play an ending. The
    // latter must still be there now and be gone after the 60 frames, one second, that follow.
    h->Step(1);
    EXPECT_EQ(Count<SharkController>(), 0) << "the striking shark goes at once, even when up";
    EXPECT_EQ(Count<BirdController>() + Count<Bird>(), 0) << "the birds go at once";
    EXPECT_EQ(Count<JumpShark>(), 2) << "jump sharks dive first";
    EXPECT_EQ(Count<Octopus>(), 1) << "the octopus sinks first";
    h->Step(60);
    EXPECT_EQ(Count<JumpShark>(), 0);
    EXPECT_EQ(Count<Octopus>() + Count<OctopusController>(), 0);
}

// A game over leaves the play scene through the revive or the game-over panel's restart; the
// level's hazards go with the old scene, and the new one places them afresh at its level.
TEST_F(HazardFlowTest, AfterAGameOverTheHazardsGoWithTheSceneAndAReviveBringsTheLevelsOnesBack) {
    testing_support::FakeAds ads;
    ads.loaded = true;
    // Set by hand, so that the offer of a revive does not depend on the network of the machine
    // running the test.
    eng::Application::SetReachabilityOverride(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    const nlohmann::json everything = {{"allowShark", true}, {"allowJumpShark", true}, {"jumpSharkCount", 2},
                                       {"allowOctopus", true}, {"allowBird", true}, {"birdCount", 2},
                                       {"birdSpawnTime", 0}};
    for (bool revive : {true, false}) {
        SCOPED_TRACE(revive ? "revived" : "restarted from the game-over panel");
        ASSERT_TRUE(Start(IslandLevel(everything))) << world().fatalMessage();
        ASSERT_TRUE(RunUntilReady()) << world().fatalMessage();
        ASSERT_TRUE(h->StepUntil([&] { return Count<Octopus>() == 1 && Count<Bird>() == 2; }, 2));
        // These references outlive the scene change and turn false as their objects are destroyed,
        // so the old hazards can be told from new ones of the same type.
        std::vector<eng::Ref<eng::GameObject>> old;
        for (auto* c : world().FindObjectsOfType<SharkController>(true)) old.emplace_back(c->gameObject());
        for (auto* c : world().FindObjectsOfType<JumpShark>(true)) old.emplace_back(c->gameObject());
        for (auto* c : world().FindObjectsOfType<Octopus>(true)) old.emplace_back(c->gameObject());
        for (auto* c : world().FindObjectsOfType<BirdController>(true)) old.emplace_back(c->gameObject());
        for (auto* c : world().FindObjectsOfType<Bird>(true)) old.emplace_back(c->gameObject());
        // One shark controller, two jump sharks, one octopus, one bird controller and two birds.
        // The octopus's controller is not collected here.
        ASSERT_EQ(old.size(), 7u);

        CharacterConotrollerEvents::OnAllBabyDead.Raise();  // the last character is lost
        // Just over one second, after which the offer must be up.
        h->Step(70);
        ASSERT_TRUE(gc()->reviveOffered());
        // The first load has already raised this count. Left as it is, RunUntilReady would pass
        // its first wait at once, before the new scene is framed.
        ready = 0;
        if (revive) {
            // Nothing else is called on this path, so the revive itself has to bring the new
            // scene. The other path declines and then loads the scene explicitly.
            gc()->OnRewardProcessed(true, RewardType::Life);
        } else {
            gc()->OnRewardProcessed(false, RewardType::Life);
            world().scenes().LoadScene("game");
        }
        ASSERT_TRUE(h->StepUntil([&] { return std::none_of(old.begin(), old.end(), [](auto& r) { return bool(r); }); }, 2))
            << "the old scene's hazards are gone with it";
        ASSERT_TRUE(RunUntilReady()) << world().fatalMessage();
        // Neither way out of a game over may move the player to another level.
        EXPECT_EQ(GameManager::Instance()->currentLevel, 1);
        ASSERT_TRUE(h->StepUntil([&] { return Count<Octopus>() == 1 && Count<Bird>() == 2; }, 2))
            << "the octopus and the birds come out again";
        EXPECT_EQ(Count<SharkController>(), 1);
        EXPECT_EQ(JumpSharkXs(), (std::vector<float>{31.5f, 39.5f}));
        EXPECT_EQ(Count<OctopusController>(), 1);
        EXPECT_EQ(Count<BirdController>(), 1);
        for (auto& r : old) EXPECT_FALSE(r);
    }
    // The override is not tied to a world, so it is cleared for the tests that come after.
    eng::Application::SetReachabilityOverride(std::nullopt);
}

// From the second level on a throw is taken as soon as the ship stops, so a level may be landed
// before the camera has framed it and the octopus has come out: its controller must not stay.
TEST_F(HazardFlowTest, ALevelLandedBeforeTheOctopusCameOutLeavesNoOctopusBehind) {
    ASSERT_TRUE(Start(IslandLevel({{"allowOctopus", true}}))) << world().fatalMessage();
    ASSERT_TRUE(h->StepUntil([&] { return Count<OctopusController>() == 1; }, 30)) << world().fatalMessage();
    // Makes sure the level really ends early. Had the framing finished, the octopus could already
    // be out and the case would be a different one.
    ASSERT_EQ(ready, 0) << "still framing";
    gc()->LevelComplete();
    h->Step(2);
    EXPECT_EQ(Count<OctopusController>(), 0);
    h->Step(60 * 4);  // the framing, had it gone on, would have ended by now
    EXPECT_EQ(Count<OctopusController>() + Count<Octopus>(), 0);
}

struct BadCase {
    const char* name;
    nlohmann::json record;
    const char* sceneFieldToDrop;  // a GameController template the scene leaves out
    const char* field;             // what the error must name
};

TEST_F(HazardFlowTest, BadContentStopsWithTheFileAndTheFieldNamed) {
    // The first three rows spoil a value in the record. The other four have a sound record whose
    // hazard has no template in the scene, and there the error must name the flag that asked for
    // it, such as allowAttackBird for birdController.
    const BadCase cases[] = {
        {"a bird flight time of 0", {{"allowBird", true}, {"birdFlyTime", 0}}, nullptr, "birdFlyTime"},
        {"a negative octopus speed", {{"allowOctopus", true}, {"speed", -1}}, nullptr, "speed"},
        {"a jump-shark count that is not a number", {{"allowJumpShark", true}, {"jumpSharkCount", "two"}}, nullptr,
         "jumpSharkCount"},
        {"a shark template missing", {{"allowShark", true}}, "sharkController", "allowShark"},
        {"a jump-shark template missing", {{"allowJumpShark", true}}, "jumpShark", "allowJumpShark"},
        {"an octopus template missing", {{"allowOctopus", true}}, "octopusController", "allowOctopus"},
        {"a bird template missing", {{"allowAttackBird", true}}, "birdController", "allowAttackBird"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A string must not be built from a null pointer, so null becomes an empty string, which
        // the edit below takes as leaving the scene alone. The lambda holds its own copy, as Start
        // stores the edit in the content object.
        std::string drop = c.sceneFieldToDrop ? c.sceneFieldToDrop : "";
        bool loaded = Start(IslandLevel(c.record), [drop](nlohmann::json& scene) {
            if (drop.empty()) return;
            for (auto& o : scene["objects"])
                if (o.contains("components"))
                    for (auto& comp : o["components"])
                        if (comp["type"] == "GameController") comp.erase(drop);
        });
        // Bad content may already fail the load, or come to light only when the level is built. In
        // the second case the world is stepped, for up to 30 s, until the game asks to quit.
        if (loaded) h->StepUntil([&] { return world().quitRequested(); }, 30);
        ASSERT_TRUE(world().quitRequested()) << "the game must stop, not play on";
        // The fatal line, and the error line it may point to ("see the error above").
        std::string msg = world().fatalMessage();
        // Adds the log lines that name the level file, so the checks below hold whether the
        // details stand in the fatal message or in an earlier error.
        for (const std::string& line : h->log().lines())
            if (line.find("Level1.json") != std::string::npos) msg += "\n" + line;
        EXPECT_NE(msg.find("Level1.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.field), std::string::npos) << msg;
        // With a template missing, the record's flag alone would not tell an editor what to
        // restore, so the scene's field must be named as well.
        if (c.sceneFieldToDrop) EXPECT_NE(msg.find(c.sceneFieldToDrop), std::string::npos) << msg;
    }
}

}  // namespace
