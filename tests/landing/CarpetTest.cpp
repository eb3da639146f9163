/*
 * Drives the carpet landing, three pots that are revealed, shuffled and landed on, through whole
 * games run in a harness. The fixture writes an edited level 1, subscribes its counters to the
 * game's static events, loads the scene and then steps frames until a condition holds. Most tests
 * follow one path: wait for the carpet to show or the launcher to be free, drop a loose character
 * at a chosen spot, then check deaths, completions, pot heights and the launcher's state. Two
 * further groups run without the fixture: one loads bad content and reads the resulting messages,
 * the other lets the bot play shipped levels to the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "app/PlayerBot.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/CarpetController.h"
#include "landing/PotController.h"
#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "services/DataManager.h"
#include "support/EditedContent.h"
#include "support/Harness.h"
#include "support/Subscription.h"

namespace {

namespace fs = std::filesystem;

using CarpetContent = testing_support::EditedContent;

// Builds a level record with the carpet as landing and the listed hazards and island movements
// switched off, so a death in these tests comes from the carpet or its pots. The rotation value
// scales the shuffle's length: at 0.2 the ten moves take 10 × 1.2 × 0.2 = 2.4 s.
nlohmann::json CarpetLevel(float rotation = 0.3f, float height = 3) {
    return {{"landType", "Carpet"}, {"distance", 18}, {"allowIcelandSink", false}, {"allowIcelandMove", false},
            {"potRotationSpeed", rotation}, {"carpetHieght", height}, {"allowShark", false}, {"allowJumpShark", false},
            {"allowBird", false}, {"allowOctopus", false}};
}

// Every CarpetController of the scene, for edits of its wiring.
void EachCarpet(nlohmann::json& o, const std::function<void(nlohmann::json&)>& edit) {
    // Works on references into the parsed scene and recurses through the children, so an edit
    // changes the document itself at whatever depth the controller sits. A component without a
    // type reads as an empty string and is passed over.
    if (o.contains("components"))
        for (auto& c : o["components"])
            if (c.value("type", "") == "CarpetController") edit(c);
    if (o.contains("children"))
        for (auto& child : o["children"]) EachCarpet(child, edit);
}

// Holds one game at a time. Start may be called again in the same test, but only after TearDown,
// new content and zeroed counters, because Start itself resets none of them.
class CarpetTest : public ::testing::Test {
protected:
    // Declared before the harness, so it is destroyed after it: the harness is built on this
    // content's directory.
    std::unique_ptr<CarpetContent> content = std::make_unique<CarpetContent>();
    std::unique_ptr<testing_support::Harness> h;
    // Events counted since the fixture was made: level loads completed, then the pots' flag raised
    // as false (locked) and as true (freed).
    int ready = 0, falses = 0, trues = 0;
    // Unscaled time of the latest true flag, or -1 while none has come.
    double trueAt = -1;

    void TearDown() override {
        // The events are static and their handlers capture this fixture, so a handler left behind
        // would write into a destroyed object. Removal passes no handler; the owner and the number
        // 1 are what match the entries added in Start.
        GameController::OnLevelLoadComplete -= {this, 1, nullptr};
        CarpetController::PotAnimationComplete -= {this, 1, nullptr};
        h.reset();
    }
    /// Plays from level 1, whose record a test sets.
    void Start(nlohmann::json level1) {
        // The record has to be on disk before the harness is constructed on that directory.
        content->levels[1] = std::move(level1);
        content->Write();
        h = std::make_unique<testing_support::Harness>(content->dir.str());
        // A crew of several, so a death leaves a next character to wait for the pots.
        for (int id = 1; id < 8; ++id) h->world().store().SetInt("CharacterPurchased" + std::to_string(id), 1);
        // Flushed before the store is reopened, so the purchases just set are there when the game
        // loads.
        h->world().store().Flush();
        h->ReopenStore();
        // Both handlers are added before the scene loads, so events raised during loading are
        // counted too.
        GameController::OnLevelLoadComplete += {this, 1, [this] { ++ready; }};
        CarpetController::PotAnimationComplete += {this, 1, [this](bool flag) {
                                                       if (flag) {
                                                           ++trues;
                                                           trueAt = eng::Time::unscaledTime();
                                                       } else {
                                                           ++falses;
                                                       }
                                                   }};
        h->Load("game");
    }
    GameController* gc() { return GameController::Instance(); }
    CarpetController* carpet() { return h->world().FindObjectOfType<CarpetController>(true); }
    PotController* pot(size_t i) { return carpet()->pots[i].get(); }
    // Finds a pot by what it holds, since its index says nothing about its type. Gives the first
    // match, or null when the carpet has none.
    PotController* Pot(PotType type) {
        for (auto& p : carpet()->pots)
            if (p->potType == type) return p.get();
        return nullptr;
    }
    Tovarn::SlingshootController* sling() { return h->world().FindObjectOfType<Tovarn::SlingshootController>(); }
    bool StepUntilShown(float maxSeconds = 20) {
        return h->StepUntil([&] { return gc()->carpetObj->activeInHierarchy(); }, maxSeconds);
    }
    /// Until the shuffle has freed the slingshot.
    bool RunUntilThrowable(float maxSeconds = 40) {
        // An idle launcher alone is not enough: the flag must have been true once, which rules out
        // a moment before the shuffle, and a character must be loaded.
        return h->StepUntil([&] { return ready > 0 && trues > 0 && sling()->baby &&
                                         sling()->slingshotState == SlingshotState::Idle; },
                            maxSeconds);
    }
    // Puts a character into the world without the slingshot, so a test picks the exact spot and
    // speed of the contact. The body is made dynamic before it gets its velocity, and from then on
    // physics moves it.
    Pirate* Loose(eng::Vec3 at, eng::Vec2 velocity) {
        eng::GameObject* tmpl = h->world().LoadTemplate("prefabs/Pirates/Pirate0");
        auto* p = h->world().Instantiate(tmpl, at, 0, nullptr)->GetComponent<Pirate>();
        p->MyPrivateEnable();
        p->body()->SetBodyType(eng::RigidbodyType2D::Dynamic);
        p->body()->SetVelocity(velocity);
        return p;
    }
    /// Where the pots stand now, by slot: which slot each pot is in.
    CarpetController::Arrangement Placement() {
        // Matches each pot to a slot by local x within 0.0001. A pot still between slots keeps -1,
        // so a result of {2, 0, -1} would mean the third pot has not arrived.
        CarpetController::Arrangement a{-1, -1, -1};
        for (size_t i = 0; i < 3; ++i)
            for (size_t s = 0; s < 3; ++s)
                if (std::fabs(pot(i)->transform()->localPosition().x - carpet()->positionsTrans[s]->localPosition().x) < 1e-4f)
                    a[i] = int(s);
        return a;
    }
};

TEST_F(CarpetTest, TheShufflePlanIsTenArrangementsNeverTwiceInARow) {
    Start(CarpetLevel());
    ASSERT_TRUE(StepUntilShown());
    const auto& known = CarpetController::predefined();
    std::set<CarpetController::Arrangement> firsts;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        // Seeding per round makes a failure repeatable from the seed in its message. ShuffleList
        // is called directly, so 300 plans are drawn without playing any of them.
        h->world().random().Seed(seed);
        carpet()->ShuffleList();
        const auto& plan = carpet()->plan();
        // Stops the test on a wrong size, since the first entry is read below without another
        // check.
        ASSERT_EQ(plan.size(), 10u) << "seed " << seed;
        for (size_t i = 0; i < plan.size(); ++i) {
            EXPECT_NE(std::find(known.begin(), known.end(), plan[i]), known.end()) << "seed " << seed;
            if (i > 0) EXPECT_NE(plan[i], plan[i - 1]) << "seed " << seed << ", move " << i;
        }
        firsts.insert(plan[0]);
    }
    EXPECT_EQ(firsts.size(), 6u) << "any of the six may come first";
    EXPECT_TRUE(h->log().Contains("SHUFFLE COUNT 10"));
}

// Placed at the landing position at its height; every pot pops up and drops back, the snake
// shows only from its pot, and the drop starts the one shuffle.
TEST_F(CarpetTest, IsPlacedAtItsHeightAndRevealsEveryPotBeforeTheShuffle) {
    Start(CarpetLevel(0.3f, 3.5f));
    ASSERT_TRUE(StepUntilShown());
    const Level& l = *gc()->levelDetail;
    EXPECT_EQ(carpet()->transform()->localPosition(), eng::Vec3(l.landingPos.x, 3.5f, l.landingPos.z));
    EXPECT_EQ(sling()->slingshotState, SlingshotState::BirdFlying) << "locked from the carpet's showing";
    PotController* snakePot = Pot(PotType::snake);
    ASSERT_NE(snakePot, nullptr);
    // Rest heights come from the slots, not from the pots, which could already be on their way up.
    // The peaks start far below any real height so that the first frame replaces them.
    float rest[3], high[3] = {-1e9f, -1e9f, -1e9f};
    for (size_t i = 0; i < 3; ++i) rest[i] = carpet()->positionsTrans[i]->localPosition().y;
    bool snakeSeen = false, otherSnake = false;
    double shownAt = eng::Time::unscaledTime();
    // The condition doubles as a per-frame probe: it records peaks and snake sightings while the
    // reveal runs, and ends the wait when the shuffle starts.
    ASSERT_TRUE(h->StepUntil(
        [&] {
            for (size_t i = 0; i < 3; ++i) {
                high[i] = std::max(high[i], pot(i)->transform()->localPosition().y);
                if (pot(i) == snakePot) snakeSeen |= pot(i)->SnakeShowing();
                else otherSnake |= pot(i)->SnakeShowing();
            }
            return carpet()->shuffled();
        },
        4));
    double shuffleAt = eng::Time::unscaledTime() - shownAt;
    EXPECT_NEAR(shuffleAt, 1.5 + 0.3, 0.1) << "up for 1.5 s, then the drop; its end starts the shuffle";
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(high[i], rest[i] + 0.6f) << "pot " << i << " popped up";
        EXPECT_NEAR(pot(i)->transform()->localPosition().y, rest[i], 1e-4f) << "pot " << i << " dropped back";
        EXPECT_FALSE(pot(i)->SnakeShowing());
    }
    EXPECT_TRUE(snakeSeen) << "the snake shows from its pot";
    EXPECT_FALSE(otherSnake);
    EXPECT_EQ(h->log().Count("Post SHUFFELED : True"), 1);
    // The shuffle has only just begun, so nothing may have freed the launcher yet.
    EXPECT_EQ(trues, 0);
}

// Real time from the shuffle's start to the unlock is 0.5 + 10 × 1.2 × potRotationSpeed + 0.1
// seconds; the launcher stays locked all along, then the pots stand as the plan's last entry.
TEST_F(CarpetTest, LocksTheLauncherThroughTheShuffleAndFreesItOnceAtItsEnd) {
    Start(CarpetLevel(1.0f));
    ASSERT_TRUE(StepUntilShown());
    ASSERT_TRUE(h->StepUntil([&] { return carpet()->shuffled(); }, 4));
    double start = eng::Time::unscaledTime();
    int idleFrames = 0, secondStarts = 0;
    bool poked = false;
    ASSERT_TRUE(h->StepUntil(
        [&] {
            // Idle frames count only until the first true flag, because that flag is what frees
            // the launcher.
            if (trues == 0 && sling()->slingshotState == SlingshotState::Idle) ++idleFrames;
            // Another pot's drop ending mid-shuffle must not start a second one.
            if (!poked && eng::Time::unscaledTime() - start > 3) {
                poked = true;
                // This is a copy, not a reference; otherwise the plan would be compared with
                // itself and a redrawn one would go unnoticed.
                auto before = carpet()->plan();
                CarpetController::InvokeAnimationComplete();
                if (carpet()->plan() != before) ++secondStarts;
            }
            return trues > 0;
        },
        20));
    // With a rotation of 1.0 the sum is 0.5 + 10 × 1.2 × 1.0 + 0.1 = 12.6 s.
    EXPECT_NEAR(trueAt - start, 12.6, 0.1);
    EXPECT_EQ(idleFrames, 0) << "no throw while the pots move";
    EXPECT_EQ(secondStarts, 0);
    EXPECT_EQ(h->log().Count("Post SHUFFELED"), 1);
    EXPECT_GT(falses, 20) << "every move locks again";
    // Runs on past the end, so that a late second release would show up in the count.
    h->Step(2 * 60);
    EXPECT_EQ(trues, 1);
    EXPECT_EQ(sling()->slingshotState, SlingshotState::Idle);
    EXPECT_EQ(Placement(), carpet()->plan().back());
}

TEST_F(CarpetTest, ALandingOnANormalPotCompletesTheLevelAndThePotStaysUpWhileTheCarpetSinks) {
    Start(CarpetLevel(0.2f, 4));
    ASSERT_TRUE(RunUntilThrowable());
    // Declared before the subscriptions whose handlers write to them, so the counters outlive
    // both.
    int completed = 0, deaths = 0;
    testing_support::Subscription<> onComplete{GameController::OnLevelComplete, [&] { ++completed; }};
    testing_support::Subscription<> onDeath{GameController::OnPirateDead, [&] { ++deaths; }};
    PotController* target = Pot(PotType::normal);
    float restY = target->transform()->localPosition().y;
    // Dropped from a little above the pot's top, whatever the pot's size.
    Pirate* p = Loose(target->transform()->TransformPoint({0.05f, 1.02f, 0}) + eng::Vec3(0, 1.2f, 0), {0, 0});
    ASSERT_TRUE(h->StepUntil([&] { return completed > 0; }, 4)) << "dead " << p->isDead;
    EXPECT_FALSE(p->isDead);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->transform()->parent(), target->transform()) << "held by its pot";
    EXPECT_EQ(LandingController::pirateObj.get(), p->gameObject());
    h->Step(3 * 60);
    EXPECT_GT(target->transform()->localPosition().y, restY + 0.6f) << "the landed pot stays up";
    EXPECT_FALSE(target->isLevelComplete()) << "the mark is spent once the pot stays up";
    EXPECT_FLOAT_EQ(carpet()->transform()->localPosition().y, CarpetController::kSunkY);
    // The other pots are held to the target's rest height, which relies on all slots lying at the
    // same height.
    for (auto& other : carpet()->pots)
        if (other.get() != target) EXPECT_NEAR(other->transform()->localPosition().y, restY, 1e-4f);
    EXPECT_EQ(completed, 1);
}

// The snake pot and a pot's base kill: the character is thrown off, every pot pops again and
// a new shuffle locks the launcher until its own end.
TEST_F(CarpetTest, ADeathOnThePotsStartsANewRevealAndShuffle) {
    // The start is an offset from the pot's world position. In the second case the character
    // begins 1.2 to the left and moves right at 6 per second, so it meets the pot's side within
    // about 0.2 s rather than coming down on its top.
    struct Case {
        const char* what;
        PotType pot;
        eng::Vec3 from;
        eng::Vec2 velocity;
    } cases[] = {
        {"on the snake pot", PotType::snake, {0.05f, 2.2f, 0}, {0, 0}},
        {"against a pot's base", PotType::normal, {-1.2f, 0.45f, 0}, {6, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(CarpetLevel(0.2f, 3));
        ASSERT_TRUE(RunUntilThrowable());
        int completed = 0;
        testing_support::Subscription<> onComplete{GameController::OnLevelComplete, [&] { ++completed; }};
        PotController* target = Pot(c.pot);
        float restY = target->transform()->localPosition().y;
        // The opening shuffle is already in the log, so the new one is measured as one more than
        // this count.
        int shuffles = h->log().Count("Post SHUFFELED");
        // The loose character is not the one in the slingshot. Remembering the loaded one lets the
        // wait below tell when its successor has taken its place.
        Pirate* held = sling()->baby;
        Pirate* p = Loose(target->transform()->position() + c.from, c.velocity);
        ASSERT_TRUE(h->StepUntil([&] { return p->isDead; }, 3));
        EXPECT_TRUE(p->isThrowed);
        ASSERT_TRUE(h->StepUntil([&] { return target->transform()->localPosition().y > restY + 0.6f; }, 1))
            << "the pots pop up again";
        ASSERT_TRUE(h->StepUntil([&] { return sling()->baby && sling()->baby != held; }, 2)) << "the next one loads";
        int idleFrames = 0;
        ASSERT_TRUE(h->StepUntil(
            [&] {
                // The first true flag belongs to the opening shuffle, so the second marks the end
                // of the new one. Returning before the idle check keeps the releasing frame out of
                // the count.
                if (trues > 1) return true;
                if (sling()->slingshotState == SlingshotState::Idle) ++idleFrames;
                return false;
            },
            10));
        EXPECT_EQ(idleFrames, 0) << "the next character waits for the new shuffle";
        EXPECT_EQ(h->log().Count("Post SHUFFELED"), shuffles + 1);
        EXPECT_EQ(completed, 0);
        TearDown();  // a fresh game for the next case
        // Replacing the content destroys the old one, so TearDown has to drop the harness first.
        content = std::make_unique<CarpetContent>();
        // Left standing, the old counts would satisfy RunUntilThrowable before the next game had
        // shuffled.
        ready = falses = trues = 0;
    }
}

TEST_F(CarpetTest, ACharacterTouchingTheCarpetItselfIsThrownOff) {
    Start(CarpetLevel(0.2f, 3));
    ASSERT_TRUE(RunUntilThrowable());
    int completed = 0;
    testing_support::Subscription<> onComplete{GameController::OnLevelComplete, [&] { ++completed; }};
    // Between two pots, onto the cloth.
    eng::Vec3 between = (carpet()->positionsTrans[0]->position() + carpet()->positionsTrans[1]->position()) * 0.5f;
    Pirate* p = Loose(between + eng::Vec3(0, 1.5f, 0), {0, 0});
    ASSERT_TRUE(h->StepUntil([&] { return p->isThrowed; }, 3));
    EXPECT_TRUE(p->isDead) << "lost, so the next character comes";
    h->Step(90);
    EXPECT_EQ(p->transform()->parent(), nullptr) << "tossed out of the scene";
    EXPECT_EQ(completed, 0);
}

// Each case spoils either the scene or the level record, and the load must stop with a message
// that names the place.
TEST(CarpetContentCheck, BadContentStopsTheLoadNamingTheFileAndField) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> scene;
        nlohmann::json level;
        // Every fragment must appear somewhere in the fatal message or the log.
        std::vector<std::string> expect;
    } cases[] = {
        {"four pots",
         [](nlohmann::json& s) {
             for (auto& o : s["objects"])
                 EachCarpet(o, [](nlohmann::json& c) { c["pots"].push_back(c["pots"][0]); });
         },
         CarpetLevel(), {"CarpetController.pots", "holds 4 pots; a carpet carries at most 3"}},
        {"two slots for three pots",
         [](nlohmann::json& s) {
             // Removes the third slot, leaving two for the three pots.
             for (auto& o : s["objects"]) EachCarpet(o, [](nlohmann::json& c) { c["positionsTrans"].erase(2); });
         },
         CarpetLevel(), {"CarpetController.positionsTrans", "holds 2 slots for 3 pots"}},
        {"no rotation time", {}, CarpetLevel(0), {"Levels/Level1.json", "potRotationSpeed must be above 0"}},
        {"a negative rotation time", {}, CarpetLevel(-1), {"Levels/Level1.json", "potRotationSpeed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarpetContent content;
        content.levels[1] = c.level;
        content.editScene = c.scene;
        content.Write();
        testing_support::Harness h(content.dir.str());
        h.Load("game");
        // Ends as soon as a fatal message appears. If none comes within 20 s, the checks below
        // fail on the missing text.
        h.StepUntil([&] { return !h.world().fatalMessage().empty(); }, 20);
        std::string all = h.world().fatalMessage();
        for (const std::string& line : h.log().lines()) all += "\n" + line;
        for (const std::string& e : c.expect) EXPECT_NE(all.find(e), std::string::npos) << all.substr(0, 2000);
        // An empty function means the scene was left alone, so the scene's name is expected only
        // where an edit was made.
        if (c.scene) EXPECT_NE(h.world().fatalMessage().find("game"), std::string::npos) << "names the scene file";
    }
}

// The bot waits for the shuffle, keeps to a pot without the snake and wins both carpet levels
// of the shipped records, through the real slingshot and physics.
TEST(CarpetAutoplay, TheBotWinsTheCarpetLevels) {
    for (int level : {10, 18}) {
        SCOPED_TRACE(level);
        testing_support::Harness h;
        // The checkpoint is the level before the one wanted: 9 leads to level 10.
        h.world().store().SetInt("LevelCheckPoint", level - 1);
        for (int id = 1; id < 8; ++id) h.world().store().SetInt("CharacterPurchased" + std::to_string(id), 1);
        h.world().store().Flush();
        h.ReopenStore();
        eng::Screen::SetSize(1280, 720);
        h.world().random().Seed(40 + unsigned(level));
        ASSERT_TRUE(h.Load("game")) << h.world().fatalMessage();
        eng::GameObject* go = h.world().CreateGameObject("PlayerBot");
        // Keeps the bot alive when a scene load clears the others.
        h.world().DontDestroyOnLoad(go);
        auto* bot = go->AddComponent<PlayerBot>();
        bot->untilLevel = level;
        int earlyThrows = 0, seen = 0;
        h.StepUntil(
            [&] {
                // Looks at the pots in the frame where the throw count rises, so a throw made
                // during a reveal or shuffle is caught as it happens.
                if (bot->throws() > seen) {
                    seen = bot->throws();
                    if (CarpetController::PotsBusy()) ++earlyThrows;
                }
                return h.world().quitRequested();
            },
            400);
        // Tells a run that hit the 400 s limit from one that ended by itself; only the latter has
        // an exit code worth reading.
        ASSERT_TRUE(h.world().quitRequested());
        EXPECT_EQ(h.world().exitCode(), 0) << bot->throws() << " throws";
        EXPECT_TRUE(Tovarn::DataManager::RetrieveLevelCompleteFlag(level));
        EXPECT_EQ(earlyThrows, 0) << "never a throw while the pots move";
        EXPECT_TRUE(h.log().Contains("TRUE")) << "it played after a shuffle";
    }
}

}  // namespace
