/*
 * Drives the game through its level cycle in a simulated world and checks what each stage raises,
 * stores and places. A test edits level records, then Start() writes them, lets saved values be
 * prepared, subscribes an event log and loads the play scene. RunUntilReady() steps until the ship
 * has arrived and the level is playable, Land() completes the level, and the ship then collects
 * the character and sails to the next stop. That order matters, since the counters in the log are
 * compared with absolute numbers.
 */
#include <gtest/gtest.h>

#include "camera/CameraController.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/LandingController.h"
#include "landing/ShipController.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Time.h"
#include "platform/KeyValueStore.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/SceneManager.h"
#include "services/DataManager.h"
#include "support/FakeAds.h"
#include "support/PlayContent.h"

using Tovarn::DataManager;
using eng::Vec3;

namespace {

// Counts the level-cycle events while alive.
struct EventLog {
    int detailLoaded = 0, levelReady = 0, levelComplete = 0, gameOver = 0, destination = 0, islandReach = 0;
    // Stays -1 until the ship first reaches a destination, and then holds the latest arrival on
    // the unscaled clock.
    double destinationAt = -1;
    EventLog() {
        // Each handler is identified by its owner and a number, and the destructor must name the
        // same pairs to remove them.
        GameController::OnLevelDetailLoadComplete += {this, 1, [this] { ++detailLoaded; }};
        GameController::OnLevelLoadComplete += {this, 2, [this] { ++levelReady; }};
        GameController::OnLevelComplete += {this, 3, [this] { ++levelComplete; }};
        GameController::OnGameOverEvent += {this, 4, [this] { ++gameOver; }};
        ShipController::DestinationReach += {this, 5, [this] {
            ++destination;
            destinationAt = eng::World::Current().clock().unscaledTime;
        }};
        ShipController::OnIcelandReach += {this, 6, [this] { ++islandReach; }};
    }
    // The handlers capture this, so they must be gone before the object is.
    ~EventLog() {
        GameController::OnLevelDetailLoadComplete -= {this, 1, nullptr};
        GameController::OnLevelLoadComplete -= {this, 2, nullptr};
        GameController::OnLevelComplete -= {this, 3, nullptr};
        GameController::OnGameOverEvent -= {this, 4, nullptr};
        ShipController::DestinationReach -= {this, 5, nullptr};
        ShipController::OnIcelandReach -= {this, 6, nullptr};
    }
};

struct LevelFlowTest : ::testing::Test {
    testing_support::PlayContent content;
    std::unique_ptr<testing_support::Harness> h;
    std::unique_ptr<EventLog> events;

    void SetUp() override { eng::Screen::SetSize(1280, 720); }
    // Tests that loop over cases also call this between passes. Resetting an empty pointer does
    // nothing, so the framework's own call at the end does no harm. The log goes first, so that it
    // unsubscribes while the world still exists.
    void TearDown() override {
        events.reset();
        h.reset();
        eng::Application::SetReachabilityOverride(std::nullopt);
    }
    void Start(std::function<void(eng::KeyValueStore&)> prepare = {}) {
        content.Write();
        h = std::make_unique<testing_support::Harness>(content.dir.str());
        // Saved values have to be in the store before the scene loads, because the start level is
        // worked out from them.
        if (prepare) prepare(h->world().store());
        // Subscribing before the load lets the log count events raised while the scene starts.
        events = std::make_unique<EventLog>();
        ASSERT_TRUE(h->Load("game")) << h->world().fatalMessage();
    }
    GameController* gc() { return GameController::Instance(); }
    GameManager* gm() { return GameManager::Instance(); }
    // Waits for one more ready event than there has been so far, so it can be called once per
    // level without being satisfied by an earlier one. Returns false if the time runs out first.
    bool RunUntilReady(float seconds = 20) {
        int before = events->levelReady;
        return h->StepUntil([&] { return events->levelReady > before; }, seconds);
    }
    // Stands in for a landing: a character on the landing area completes the level.
    void Land() {
        auto* pirate = h->world().CreateGameObject("Pirate");
        pirate->transform()->SetPosition(gc()->levelDetail->landingPos);
        LandingController::pirateObj = pirate;
        gc()->LevelComplete();
    }
};

TEST_F(LevelFlowTest, FirstGamePlaysLevelOneWithStopsAlongTheVoyage) {
    content.levels[1] = {{"distance", 12}};
    content.levels[2] = {{"distance", 18}};
    Start();
    EXPECT_EQ(gm()->currentLevel, 1);
    // The first stop lies 25 from the origin, and the landing point is the level's distance beyond
    // it: 25 + 12 = 37.
    EXPECT_EQ(gc()->levelDetail->shipPos, Vec3(25, -0.3f, 0));
    EXPECT_EQ(gc()->levelDetail->landingPos, Vec3(37, -0.3f, 0));
    EXPECT_EQ(gc()->landingAreaObj.get(), h->world().Find("Areas/Island"));
    ASSERT_TRUE(RunUntilReady());
    EXPECT_TRUE(gm()->isGameRunning);
    // A 25-unit leg at 10 units per second, after 0.3 s and before 0.1 s of waiting.
    EXPECT_NEAR(events->destinationAt, 2.9, 0.05);
    EXPECT_EQ(h->world().Find("Ship")->transform()->position(), Vec3(25, -0.3f, 0));
    Land();
    ASSERT_TRUE(h->StepUntil([&] { return events->islandReach == 1; }, 10));
    EXPECT_EQ(gm()->currentLevel, 2);
    // The next stop is 25 past the last landing point, 37 + 25 = 62, and the second level's
    // distance puts its landing at 62 + 18 = 80.
    EXPECT_EQ(gc()->levelDetail->shipPos, Vec3(62, -0.3f, 0));
    EXPECT_EQ(gc()->levelDetail->landingPos, Vec3(80, -0.3f, 0));
    ASSERT_TRUE(RunUntilReady());
    EXPECT_EQ(events->levelReady, 2) << "one load completion per stop";
}

TEST_F(LevelFlowTest, StartLevelComesFromTheCheckpointOrTheReplayLevel) {
    // A jumper of -1 means no replay was asked for. The game starts one level after the
    // checkpoint, or one after the jumper when that is set: checkpoint 12 with jumper 4 gives 5,
    // not 13. Jumper 0 is a real request, which is why the test compares with -1 and not with 0.
    struct Case { int checkpoint; int jumper; int expectedLevel; };
    for (Case c : {Case{0, -1, 1}, Case{12, -1, 13}, Case{12, 4, 5}, Case{0, 0, 1}}) {
        Start([&](eng::KeyValueStore& s) { s.SetInt("LevelCheckPoint", c.checkpoint); });
        if (c.jumper != -1) {
            gm()->JumperLevel = c.jumper;
            // The replay level is set on the running manager, so it takes a second load of the
            // scene to use it. Using it also puts it back to -1, as checked below.
            h->world().scenes().LoadScene("game");
            h->Step();
        }
        EXPECT_EQ(gm()->currentLevel, c.expectedLevel) << "checkpoint " << c.checkpoint << " jumper " << c.jumper;
        EXPECT_EQ(gm()->JumperLevel, -1);
        EXPECT_EQ(gc()->levelDetail->shipPos.x, 25) << "positions start from 0 in every play scene";
        TearDown();
    }
}

TEST_F(LevelFlowTest, CompletingALevelStoresItsFlagAndPlantsACheckpointWhenAsked) {
    Start();
    ASSERT_TRUE(RunUntilReady());
    gm()->checkpointCount = 2;
    Land();
    EXPECT_TRUE(DataManager::RetrieveLevelCompleteFlag(1));
    EXPECT_EQ(DataManager::RetrieveCheckpointLevel(), 0) << "toggle off: no checkpoint";
    ASSERT_TRUE(h->StepUntil([&] { return events->islandReach == 1; }, 10));
    ASSERT_TRUE(RunUntilReady());
    // The toggle has to be on before the level completes. Level 2 then becomes the checkpoint and
    // one of the two flags is spent, leaving 2 - 1 = 1 both in the manager and in the store.
    gc()->isCheckpointFlag = true;
    Land();
    EXPECT_TRUE(DataManager::RetrieveLevelCompleteFlag(2));
    EXPECT_EQ(DataManager::RetrieveCheckpointLevel(), 2);
    EXPECT_EQ(gm()->checkpointCount, 1);
    EXPECT_EQ(DataManager::RetriveCheckPointCount(), 1);
}

TEST_F(LevelFlowTest, JumpingSharksByCount) {
    struct Case { bool allow; float count; int expected; };
    // A count of 1.5 already brings the second shark, and a level that doesn't allow them gets
    // none whatever its count.
    for (Case c : {Case{true, 1, 1}, Case{true, 1.5f, 2}, Case{true, 2, 2}, Case{false, 2, 0}}) {
        content.levels[1] = {{"distance", 14}, {"allowJumpShark", c.allow}, {"jumpSharkCount", c.count}};
        Start();
        ASSERT_TRUE(h->StepUntil([&] { return events->destination == 1; }, 10));
        EXPECT_EQ(gc()->hazardsCreated(), c.expected) << "count " << c.count;
        std::vector<float> xs;
        for (eng::Transform* t : gc()->transform()->children()) xs.push_back(t->position().x);
        // The first shark waits 5.5 before the landing point, at 25 + 14 - 5.5 = 33.5. A second
        // one is placed 6.5 past the ship's stop, at 31.5, so the order of the children matters
        // here.
        if (c.expected >= 1) EXPECT_NEAR(xs.at(0), 25 + 14 - 5.5f, 1e-4);
        if (c.expected == 2) EXPECT_NEAR(xs.at(1), 25 + 6.5f, 1e-4);
        TearDown();
    }
}

TEST_F(LevelFlowTest, LevelThirtySixEndsTheGameAsCompleted) {
    // A checkpoint of 35 starts the game at level 36. Completing it moves the level number to 37,
    // and the game then quits with exit code 0 instead of loading another record.
    Start([](eng::KeyValueStore& s) { s.SetInt("LevelCheckPoint", 35); });
    EXPECT_EQ(gm()->currentLevel, 36);
    ASSERT_TRUE(RunUntilReady());
    Land();
    ASSERT_TRUE(h->StepUntil([&] { return h->world().quitRequested(); }, 15));
    EXPECT_EQ(gm()->currentLevel, 37);
    EXPECT_EQ(gm()->gameState, GameState::Completed);
    EXPECT_EQ(h->world().exitCode(), 0);
    EXPECT_EQ(events->detailLoaded, 1) << "no record is loaded past 36";
}

// Successive game overs, each in a fresh play scene as the game-over panel's restart makes.
TEST_F(LevelFlowTest, ReviveToggleOverSuccessiveGameOvers) {
    testing_support::FakeAds ads;
    // The network is held reachable throughout, so that only the advertisement and the flag left
    // by earlier steps decide whether a revive is offered.
    eng::Application::SetReachabilityOverride(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    enum class Then { Nothing, Life, Gems, Decline };
    // One game over: whether an advertisement is ready, whether a revive should be offered, what
    // the player does with the offer, and the value isRewardRevive must have afterwards. The flag
    // carries over from step to step, so the rows can't be reordered.
    struct Step { bool adLoaded; bool offered; Then choice; bool flagAfter; };
    const Step steps[] = {
        {true, true, Then::Life, true},       // offered; revive replays the level
        {true, false, Then::Nothing, false},  // after a revive: final at once, flag cleared
        {true, true, Then::Decline, false},   // offered again; declining clears the flag
        {true, true, Then::Gems, true},       // the next game offers; 10 jewels keep the flag
        {true, false, Then::Nothing, false},  // so the following game over is final
        {false, false, Then::Nothing, true},  // no advertisement: final, but the flag is set
        {true, false, Then::Nothing, false},  // and the next one is final too, clearing it
        {true, true, Then::Nothing, true},    // the one after offers again
    };
    Start();
    // Far above the eight game overs played here, so the play count never reaches the limit during
    // the test.
    gm()->maxGameCount = 1000;
    int finals = 0;
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const Step& s = steps[i];
        ads.loaded = s.adLoaded;
        int level = gm()->currentLevel;
        int jewels = gm()->jewelCount;
        gc()->GameOver();
        EXPECT_FALSE(gm()->isGameRunning);
        // 66 frames at 60 per second, just past the one-second wait between losing and the
        // decision about a revive.
        h->Step(int(1.1f * 60));
        EXPECT_EQ(gc()->reviveOffered(), s.offered) << "step " << i;
        // A game over is final when nothing is offered, when the offer is declined or when jewels
        // are taken instead. Taking the life is not final, and neither is an offer still open, so
        // the eight steps end with six announced game overs.
        if (!s.offered) ++finals;
        if (s.choice == Then::Life) {
            gc()->OnRewardProcessed(true, RewardType::Life);
            h->Step(2);
            EXPECT_EQ(gm()->currentLevel, level) << "the lost level is played again";
        } else if (s.choice == Then::Gems) {
            gc()->OnRewardProcessed(true, RewardType::Gems);
            EXPECT_EQ(gm()->jewelCount, jewels + 10);
            ++finals;
        } else if (s.choice == Then::Decline) {
            gc()->OnRewardProcessed(false, RewardType::Life);
            ++finals;
        }
        EXPECT_EQ(gm()->isRewardRevive, s.flagAfter) << "step " << i;
        EXPECT_EQ(events->gameOver, finals) << "step " << i;
        // A revive starts the lost level again by itself, while the other outcomes need the scene
        // loaded to begin a new game.
        if (s.choice != Then::Life) {  // the game-over panel's restart
            h->world().scenes().LoadScene("game");
            h->Step();
        }
    }
    EXPECT_TRUE(h->log().Contains("isReviving True  HasRewardedAd True  internetReachability ReachableViaLocalAreaNetwork"));
    EXPECT_TRUE(h->log().Contains("Proceesing reward in GC Gems"));
}

// The revive panel's ten jewels stop at the largest count like every other reward.
TEST_F(LevelFlowTest, TheRevivePanelsJewelsStopAtTheLargestCount) {
    testing_support::FakeAds ads;
    Start();
    // Four below the limit, so that ten more would overshoot by six. Both the manager's count and
    // the stored one must stop at the limit.
    gm()->jewelCount = DataManager::kMaxCount - 4;
    gc()->OnRewardProcessed(true, RewardType::Gems);
    EXPECT_EQ(gm()->jewelCount, DataManager::kMaxCount);
    EXPECT_EQ(DataManager::RetrieveJewel(), DataManager::kMaxCount);
}

TEST_F(LevelFlowTest, EveryCompletedLevelAndFinalGameOverCountsAPlayButARevivesDoesNot) {
    testing_support::FakeAds ads;
    eng::Application::SetReachabilityOverride(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    Start();
    gm()->maxGameCount = 1;  // every counted play asks for an interstitial
    ASSERT_TRUE(RunUntilReady());
    Land();
    EXPECT_EQ(ads.interstitials, 1);
    ads.loaded = true;
    gc()->GameOver();  // offers a revive
    h->Step(70);
    // Taking the life counts no play, so the interstitials stay at 1. It also sets the flag that
    // makes the next game over final, and that one brings them to 2.
    gc()->OnRewardProcessed(true, RewardType::Life);
    h->Step(2);
    EXPECT_EQ(ads.interstitials, 1);
    gc()->GameOver();  // final
    h->Step(70);
    EXPECT_EQ(ads.interstitials, 2);
}

TEST_F(LevelFlowTest, CameraFramesShipAndLandingAreaOncePerStop) {
    struct Case { int w, h; float distance; float expectedSize; };
    // Margin 6.5 on phones, 10 on tablets; never below 6.5.
    const Case cases[] = {{1280, 720, 40, 20.f / (1280.f / 720) + 6.5f}, {1024, 768, 40, 20.f / (1024.f / 768) + 10},
                          {1280, 720, 2, 1.f / (1280.f / 720) + 6.5f}};
    for (const Case& c : cases) {
        eng::Screen::SetSize(c.w, c.h);
        content.levels[1] = {{"distance", c.distance}};
        Start();
        auto* cam = h->world().Find("CameraRig")->GetComponent<CameraController>();
        EXPECT_NEAR(cam->framingSize(), std::max(c.expectedSize, 6.5f), 1e-4) << c.w << "x" << c.h;
        // The camera centres on the midpoint between ship and landing point, so distance 40 gives
        // 25 + 20 = 45.
        EXPECT_NEAR(cam->framingPosition().x, 25 + c.distance / 2, 1e-4);
        ASSERT_TRUE(RunUntilReady());
        // Half a second more, in which the level must not be announced ready again and the camera
        // must not start following.
        h->Step(30);
        EXPECT_EQ(events->levelReady, 1);
        EXPECT_FALSE(cam->following());
        auto* ortho = h->world().Find("CameraRig/GameCamera")->GetComponent<eng::Camera>();
        EXPECT_GE(ortho->orthographicSize + 1e-4f, cam->framingSize());
        TearDown();
    }
}

TEST_F(LevelFlowTest, ShipLegTowardsAStopBehindItDoesNotMoveButStillArrives) {
    Start();
    ASSERT_TRUE(RunUntilReady());
    auto* ship = h->world().Find("Ship")->GetComponent<ShipController>();
    // Well past the stop at 25, so the coming leg would have to run backwards.
    ship->transform()->SetPosition({100, -0.3f, 0});
    int before = events->destination;
    GameController::OnLevelDetailLoadComplete.Raise();  // the same level's stop again, now behind
    EXPECT_TRUE(ship->isShipMoving) << "moving from the start of the leg";
    // Ten frames are about 0.17 s, inside the 0.3 s wait that opens a leg.
    h->Step(10);
    EXPECT_TRUE(ship->isShipMoving) << "still in the first wait";
    EXPECT_EQ(ship->transform()->position().x, 100);
    // Sailing the 75 units back at 10 units per second would take 7.5 s, so arriving within 2 s
    // shows that the leg was not sailed.
    ASSERT_TRUE(h->StepUntil([&] { return events->destination > before; }, 2));
    EXPECT_FALSE(ship->isShipMoving);
    h->Step();
    EXPECT_EQ(ship->transform()->position(), Vec3(25, -0.3f, 0)) << "snapped to its destination";
}

TEST_F(LevelFlowTest, EachLandingKindShowsItsOwnAreaAndAnUnknownKindStopsTheGame) {
    content.extraObjects = nlohmann::json::parse(R"([
      {"name": "EnemyArea", "active": false, "children": [{"name": "Deck"}]},
      {"name": "CarpetArea", "active": false, "children": [{"name": "Rug"}]}])");
    content.gameControllerExtra = R"(, "enemyShipObj": "EnemyArea", "carpetObj": "CarpetArea")";
    struct Case { nlohmann::json kind; const char* area; };
    // The enemy ship comes twice, with other areas in between, to show that an area hidden by a
    // later level can be shown again.
    const Case cases[] = {{"RomanianPillar", "Pillar"}, {"EnemyShip", "EnemyArea"}, {"Carpet", "CarpetArea"},
                          {"Iceland", "Island"}, {"EnemyShip", "EnemyArea"}};
    int level = 1;
    for (const Case& c : cases) {
        // A Carpet record is refused when its potRotationSpeed is 0, so each record sets one above
        // it.
        content.levels[level] = {{"landType", c.kind}, {"potRotationSpeed", 1}};
        ++level;
    }
    // A kind the game does not know would leave the level without a target.
    content.levels[level] = {{"landType", 9}, {"potRotationSpeed", 1}};
    Start();
    // Taken from the controller after the load, when its scene references have been filled in.
    eng::GameObject* areas[] = {gc()->icelandObj.get(), gc()->pillarObj.get(), gc()->enemyShipObj.get(),
                                gc()->carpetObj.get()};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ASSERT_TRUE(RunUntilReady()) << "level " << i + 1;
        eng::GameObject* expected = areas[0];
        for (eng::GameObject* a : areas)
            if (a->name() == c.area) expected = a;
        EXPECT_EQ(gc()->landingAreaObj.get(), expected) << "kind " << c.kind.dump();
        // Exactly one area may be active, so the one used by the previous level must have been
        // switched off.
        for (eng::GameObject* a : areas)
            EXPECT_EQ(a->activeSelf(), a == expected) << "kind " << c.kind.dump() << ": " << a->name();
        Land();
        ASSERT_TRUE(h->StepUntil([&] { return events->islandReach == int(i) + 1; }, 10));
    }
    // The sixth record can't be loaded, so its level never becomes ready and the wait has to run
    // out.
    EXPECT_FALSE(RunUntilReady());
    EXPECT_NE(h->world().fatalMessage(), "");
    EXPECT_TRUE(h->log().Contains("field 'landType'")) << h->world().fatalMessage();
}

TEST_F(LevelFlowTest, ShowingAnAreaAgainPutsItsFirstChildBackAtItsOrigin) {
    Start();
    ASSERT_TRUE(RunUntilReady());
    eng::Transform* area = gc()->landingAreaObj->transform();
    eng::Transform* first = area->GetChild(0);
    first->SetLocalPosition({3, -2, 0});  // where a sinking or drifting animation left it
    Land();
    ASSERT_TRUE(h->StepUntil([&] { return events->islandReach == 1; }, 10));
    EXPECT_EQ(first->localPosition(), Vec3(3, -2, 0)) << "untouched until the ship reaches its next stop";
    // The first destination event came before the first level was ready, so the second marks the
    // arrival at the next stop. Putting the child back belongs to that arrival and not to the
    // moment the ship picks up the character.
    ASSERT_TRUE(h->StepUntil([&] { return events->destination == 2; }, 10));
    EXPECT_EQ(first->localPosition(), Vec3(0, 0, 0));
}

TEST_F(LevelFlowTest, EveryHazardIsPlacedWhereTheLevelSays) {
    content.levels[1] = {{"distance", 20}, {"allowBird", true},  {"allowShark", true}, {"allowOctopus", true},
                         {"allowJumpShark", true}, {"jumpSharkCount", 2}};
    content.levels[2] = {{"distance", 14}, {"allowAttackBird", true}};
    Start();
    ASSERT_TRUE(h->StepUntil([&] { return events->destination == 1; }, 10));
    eng::Transform* cam = eng::Camera::main()->transform();
    struct Expect { const char* name; eng::Transform* parent; Vec3 at; };
    // Birds and octopus hang under the main camera, sharks under the controller. With distance 20
    // the two jumping sharks belong at 25 + 20 - 5.5 = 39.5 and 25 + 6.5 = 31.5.
    const Expect expected[] = {{"Birds", cam, {0, 0, 0}},           {"Shark", gc()->transform(), {0, -10, 0}},
                               {"Octopus", cam, {0, 0, 0}},         {"JumpShark", gc()->transform(), {25 + 20 - 5.5f, 0, 0}},
                               {"JumpShark", gc()->transform(), {25 + 6.5f, 0, 0}}};
    EXPECT_EQ(gc()->hazardsCreated(), 5);
    std::vector<eng::Transform*> placed;
    for (eng::Transform* parent : {cam, gc()->transform()})
        for (eng::Transform* t : parent->children()) placed.push_back(t);
    for (const Expect& e : expected) {
        // Matched by the start of the name, the parent and the position, so the order of creation
        // doesn't matter.
        auto it = std::find_if(placed.begin(), placed.end(), [&](eng::Transform* t) {
            return t->gameObject()->name().starts_with(e.name) && t->parent() == e.parent &&
                   (t->position() - e.at).magnitude() < 1e-4f;
        });
        ASSERT_NE(it, placed.end()) << e.name << " at " << e.at.x << ", " << e.at.y;
        EXPECT_EQ((*it)->rotation(), 0.f) << e.name;
        // A match is taken out of the pool, so one object can't satisfy two expectations.
        placed.erase(it);
    }
    Land();
    ASSERT_TRUE(h->StepUntil([&] { return events->destination == 2; }, 15));
    // The count covers the current level alone: it is 1 here although the first level made five.
    EXPECT_EQ(gc()->hazardsCreated(), 1) << "an attacking-bird level has its bird spawner too";
}

TEST_F(LevelFlowTest, ALevelCompletionIsStoredBeforeItIsAnnouncedAndCountedAfter) {
    Start();
    gm()->maxGameCount = 1000;
    ASSERT_TRUE(RunUntilReady());
    gm()->checkpointCount = 2;
    gc()->isCheckpointFlag = true;
    int playsBefore = gm()->gameCount;
    // The starting values can't pass the checks below, so the test also fails if the announcement
    // never comes.
    struct Seen { bool flag = false; int checkpoint = -1, flags = -1, plays = -1; } seen;
    GameController::OnLevelComplete += {&seen, 1, [&] {
        seen.flag = DataManager::RetrieveLevelCompleteFlag(1);
        seen.checkpoint = DataManager::RetrieveCheckpointLevel();
        seen.flags = DataManager::RetriveCheckPointCount();
        seen.plays = gm()->gameCount;
    }};
    Land();
    // The handler writes into a local variable, so it is removed before that goes out of scope.
    GameController::OnLevelComplete -= {&seen, 1, nullptr};
    EXPECT_TRUE(seen.flag) << "the level's completion flag is stored before the announcement";
    EXPECT_EQ(seen.checkpoint, 1);
    EXPECT_EQ(seen.flags, 1) << "and the planted flag already paid for";
    EXPECT_EQ(seen.plays, playsBefore) << "the finished play is counted after the announcement";
    EXPECT_EQ(gm()->gameCount, playsBefore + 1);
}

TEST_F(LevelFlowTest, TheOneSecondWaitsRunOnRealTimeWhateverTheGameSpeed) {
    // One speed on each side of normal. On the scaled clock one second would last 4 s at 0.25 and
    // only a third of a second at 3, so either check would catch a wait that follows the game
    // speed.
    for (float speed : {0.25f, 3.f}) {
        Start([](eng::KeyValueStore& s) { s.SetInt("LevelCheckPoint", 35); });
        eng::Time::SetTimeScale(speed);
        gc()->GameOver();
        h->Step(54);  // 0.9 s
        EXPECT_EQ(events->gameOver, 0) << "speed " << speed;
        // 54 + 8 = 62 frames, about 1.03 s, so the event must fall between 0.9 s and here.
        h->Step(8);
        EXPECT_EQ(events->gameOver, 1) << "speed " << speed << ": after one second of real time";
        // The last level's completion opens the menu one second after the ship reaches the character.
        TearDown();
        Start([](eng::KeyValueStore& s) { s.SetInt("LevelCheckPoint", 35); });
        eng::Time::SetTimeScale(speed);
        ASSERT_TRUE(RunUntilReady());
        Land();
        ASSERT_TRUE(h->StepUntil([&] { return events->islandReach == 1; }, 15));
        h->Step(54);
        EXPECT_FALSE(h->world().quitRequested()) << "speed " << speed;
        h->Step(8);
        EXPECT_TRUE(h->world().quitRequested()) << "speed " << speed;
        EXPECT_EQ(gm()->gameState, GameState::Completed);
        eng::Time::SetTimeScale(1);
        TearDown();
    }
}

TEST_F(LevelFlowTest, AnInstanceMadeOnDemandGoesWithItsScene) {
    Start();
    content.dir.Write("scenes/Empty.json", R"({"objects": [{"name": "Nothing"}]})");
    h->world().scenes().LoadScene("Empty");
    h->Step();
    ASSERT_EQ(h->world().FindObjectOfType<GameController>(), nullptr);
    // The scene holds no controller, so asking for the instance creates one. The reference turns
    // false once the object is destroyed, which is what the check after the next load relies on.
    eng::Ref<GameController> made = GameController::Instance();
    ASSERT_TRUE(made);
    EXPECT_TRUE(h->log().Contains("[Singleton] An instance of GameController"));
    h->world().scenes().LoadScene("game");
    h->Step();
    EXPECT_FALSE(made) << "it lives and dies with the scene it was made in";
    EXPECT_EQ(h->world().FindObjectsOfType<GameController>().size(), 1u);
    EXPECT_EQ(GameController::Instance()->gameObject()->name(), "GameController") << "the play scene's own";
}

TEST_F(LevelFlowTest, TheEnginesLowMemoryNoticeUnloadsUnusedAssets) {
    Start();
    eng::Resources::Load<Level>("Levels/Level20");  // loaded and let go at once
    // Nothing holds the level any more, but it is still cached, so the count must drop when the
    // notice is raised.
    size_t cached = eng::Resources::cachedCount();
    eng::Application::lowMemory().Raise();
    EXPECT_LT(eng::Resources::cachedCount(), cached);
}

}  // namespace
