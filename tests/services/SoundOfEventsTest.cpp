// Game events and the cue each one plays, counted by what the silent backend was asked to
// start: every event of the table plays its clip exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/EnemyShipController.h"
#include "landing/IcelandController.h"
#include "landing/PillarController.h"
#include "landing/ShipController.h"
#include "launch/CanonController.h"
#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/ui/RectTransform.h"
#include "services/SoundManager.h"
#include "support/MenuScene.h"
#include "support/PlayScene.h"
#include "support/StartCounter.h"
#include "ui/HUDPanelController.h"

namespace {

using testing_support::StartCounter;

// The play scene from the given level, with the counting backend.
struct CountedPlay {
    std::unique_ptr<testing_support::PlayScene> play;
    StartCounter* backend = nullptr;
    explicit CountedPlay(int level) {
        play = std::make_unique<testing_support::PlayScene>(
            [level](eng::KeyValueStore& kv) { kv.SetInt("LevelCheckPoint", level - 1); });
        auto b = std::make_unique<StartCounter>();
        backend = b.get();
        play->world().service<eng::AudioSystem>().UseBackend(std::move(b), true);
    }
    testing_support::Harness& h() { return play->h(); }
    int Starts(const char* clip) { return backend->starts[clip]; }
};

// A character of the deck hit by a hazard of `tag`, as the physics reports the contact.
void Touch(testing_support::PlayScene& play, const char* tag) {
    Pirate* p = play.sling()->baby.get();
    ASSERT_NE(p, nullptr);
    p->MyPrivateEnable();
    eng::GameObject* hazard = play.world().CreateGameObject(std::string(tag) + "Probe");
    hazard->SetTag(tag);
    eng::Collision2D c;
    c.collider = hazard->AddComponent<eng::BoxCollider2D>();
    c.gameObject = hazard;
    c.transform = hazard->transform();
    p->OnCollisionEnter2D(c);
}

struct EventCase {
    const char* event;
    int level;
    std::function<void(CountedPlay&)> raise;
    const char* clip;
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.event; }

const EventCase kEvents[] = {
    {"ThrowReleased", 1,
     [](CountedPlay& c) {
         eng::Vec3 m = c.play->sling()->slingshotMiddle();
         c.play->PressAndDragTo(m + eng::Vec3(-1.2f, 0.9f, 0));
         c.play->Release();
         c.h().Step(10);
     },
     "slingShootFire"},
    {"LandingCompletesTheLevel", 1, [](CountedPlay& c) { c.play->gc()->LevelComplete(); c.h().Step(10); }, "levelComplete"},
    {"GameOver", 1, [](CountedPlay& c) { c.play->gc()->GameOver(); c.h().Step(90); }, "gameOver"},
    {"JewelCollected", 1,
     [](CountedPlay& c) {
         c.play->world().FindObjectOfType<HUDPanelController>()->OnJewelAnimationComplete();
         c.h().Step(10);
     },
     "gemCollect"},
    {"SharkCatch", 1, [](CountedPlay& c) { Touch(*c.play, "Shark"); c.h().Step(10); }, "shark"},
    {"BirdCatch", 1, [](CountedPlay& c) { Touch(*c.play, "Bird"); c.h().Step(10); }, "birdHit"},
    // Level 6's island plays its four-second clip at half speed: it starts down at 1.6 s and
    // back up at 5.2 s, and down again only at 9.6 s.
    {"IslandSinks", 6, [](CountedPlay& c) { c.h().Step(3 * 60); }, "icelandDown"},
    {"IslandRises", 6, [](CountedPlay& c) { c.h().Step(6 * 60); }, "icelandUp"},
    // Level 8's pillar rises first.
    {"PillarRises", 8, [](CountedPlay& c) { c.h().StepUntil([&] { return c.Starts("pillarUP") > 0; }, 8); c.h().Step(30); }, "pillarUP"},
};

class SoundOfEvent : public ::testing::TestWithParam<EventCase> {};

TEST_P(SoundOfEvent, PlaysItsCueExactlyOnce) {
    const EventCase& e = GetParam();
    CountedPlay c(e.level);
    ASSERT_TRUE(c.play->RunUntilReady());
    c.backend->starts.clear();
    e.raise(c);
    EXPECT_EQ(c.Starts(e.clip), 1) << ::testing::PrintToString(c.backend->starts);
}

INSTANTIATE_TEST_SUITE_P(Table, SoundOfEvent, ::testing::ValuesIn(kEvents),
                         [](const auto& info) { return std::string(info.param.event); });

// The island's cue starts on the frame its movement does, not when the movement is over.
TEST(SoundOfEvents, TheIslandsCueStartsWithItsMovement) {
    CountedPlay c(6);
    ASSERT_TRUE(c.play->RunUntilReady());
    // The clip moves the island's holder.
    eng::Transform* island = c.play->world().FindObjectOfType<IcelandController>()->transform()->parent();
    ASSERT_NE(island, nullptr);
    float rest = island->localPosition().y;
    c.backend->starts.clear();
    ASSERT_TRUE(c.h().StepUntil([&] { return island->localPosition().y < rest - 0.01f; }, 4));
    EXPECT_EQ(c.Starts("icelandDown"), 1) << "the sinking is under way without its sound";
    float low = island->localPosition().y;
    ASSERT_TRUE(c.h().StepUntil(
        [&] {
            low = std::min(low, island->localPosition().y);
            return island->localPosition().y > low + 0.01f;
        },
        4));
    EXPECT_EQ(c.Starts("icelandUp"), 1) << "the rise is under way without its sound";
}

// Every enemy ball is one boom, and the player's cannon booms once per shot.
TEST(SoundOfEvents, EachCannonShotBoomsOnce) {
    {
        CountedPlay c(7);
        ASSERT_TRUE(c.play->RunUntilReady());
        auto* enemy = c.play->world().FindObjectOfType<EnemyShipController>();
        ASSERT_NE(enemy, nullptr);
        int before = enemy->ballsFired();
        c.backend->starts.clear();
        ASSERT_TRUE(c.h().StepUntil([&] { return enemy->ballsFired() >= before + 3; }, 30));
        c.h().Step(1);
        EXPECT_EQ(c.Starts("canonFire"), enemy->ballsFired() - before);
    }
    CanonController::Choose(LauncherKind::CannonV1);
    struct Back {
        ~Back() { CanonController::Choose(LauncherKind::Slingshot); }
    } back;
    CountedPlay c(1);
    auto* cannon = c.play->world().FindObjectOfType<CanonController>();
    ASSERT_NE(cannon, nullptr);
    ASSERT_TRUE(c.h().StepUntil(
        [&] { return c.play->gm()->isGameRunning && !cannon->ship()->isShipMoving && cannon->loaded() && cannon->allowFire; },
        20));
    c.backend->starts.clear();
    // The HUD's fire button, as the player presses it.
    auto* hud = c.play->world().FindObjectOfType<HUDPanelController>();
    auto* rt = dynamic_cast<eng::RectTransform*>(hud->fireButton->transform());
    auto corners = rt->worldCorners();
    eng::Vec2 at = (corners[0] + corners[2]) * 0.5f;
    eng::Input::PointerMove(at);
    eng::Input::PointerDown(at);
    c.h().Step(1);
    eng::Input::PointerUp(at);
    c.h().Step(5);
    EXPECT_EQ(c.Starts("canonFire"), 1);
}

// The menu's buttons and a page's back key click once each.
class SoundOfMenu : public testing_support::MenuScene {};

TEST_F(SoundOfMenu, AButtonAndAPagesBackKeyClickOnceEach) {
    auto b = std::make_unique<StartCounter>();
    StartCounter* backend = b.get();
    h.world().service<eng::AudioSystem>().UseBackend(std::move(b), true);
    h.Step(2);
    backend->starts.clear();
    Tap("MainMenu/SettingButton");
    EXPECT_EQ(backend->starts["buttonClick"], 1) << "the button";
    backend->starts.clear();
    PressBack();
    EXPECT_EQ(backend->starts["buttonClick"], 1) << "the page's back key";
    EXPECT_TRUE(Shown("MainMenu"));
}

}  // namespace
