#include <gtest/gtest.h>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/LandingController.h"
#include "launch/DestroyCollider.h"
#include "launch/Pirate.h"
#include "platform/Resources.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "support/Harness.h"

using eng::Vec3;

namespace {

// A strip of land over a sea, and characters dropped onto it, to read the landing rules.
struct PirateTest : ::testing::Test {
    testing_support::Harness h;
    GameController* gc = nullptr;
    LandingController* land = nullptr;
    int completed = 0, deaths = 0;

    eng::GameObject* Box(const char* name, const char* tag, Vec3 at, eng::Vec2 size, bool trigger) {
        auto* go = h.world().CreateGameObject(name);
        go->SetTag(tag);
        go->transform()->SetPosition(at);
        auto* b = go->AddComponent<eng::BoxCollider2D>();
        b->SetSize(size);
        b->SetIsTrigger(trigger);
        return go;
    }

    void SetUp() override {
        auto* state = h.world().CreateGameObject("GameManager");
        state->AddComponent<GameManager>();
        gc = h.world().CreateGameObject("GameController")->AddComponent<GameController>();
        // land: 4 wide, top at y 0, its ends marked as dead zones
        auto* island = Box("Island", "Iceland", {0, -0.5f, 0}, {4, 1}, false);
        land = island->AddComponent<LandingController>();
        auto* flag = h.world().CreateGameObject("Flag");
        auto* flagRenderer = flag->AddComponent<eng::SpriteRenderer>();
        land->flagRenderer = flagRenderer;
        for (const char* f : {"flag_pirate", "flag_dovrel", "flag_checkpoint"}) {
            eng::Asset<eng::Sprite> a;
            std::string err;
            std::string path = std::string("sprites/island/") + f + ".svg";
            a.SetRaw(path, eng::Resources::LoadAsset(typeid(eng::Sprite), path, err));
            land->flags.push_back(a);
        }
        Box("EdgeRight", "DeadTrigger", {1.7f, 0.1f, 0}, {0.6f, 0.6f}, true);
        Box("WaterTrigger", "Water", {10, -3.5f, 0}, {40, 6}, true);
        Box("WaterSurface", "Water", {10, -5.5f, 0}, {40, 6}, false);
        GameController::OnLevelComplete += {this, 1, [this] { ++completed; }};
        GameController::OnPirateDead += {this, 2, [this] { ++deaths; }};
    }
    void TearDown() override {
        GameController::OnLevelComplete -= {this, 1, nullptr};
        GameController::OnPirateDead -= {this, 2, nullptr};
    }
    Pirate* Drop(Vec3 at, eng::Vec2 velocity = {}) {
        eng::GameObject* tmpl = h.world().LoadTemplate("prefabs/Pirates/Pirate0");
        auto* go = h.world().Instantiate(tmpl, at, 0, nullptr);
        auto* p = go->GetComponent<Pirate>();
        p->MyPrivateEnable();
        p->body()->SetBodyType(eng::RigidbodyType2D::Dynamic);
        p->body()->SetVelocity(velocity);
        return p;
    }
};

TEST_F(PirateTest, ADirectLandingCompletesTheLevelOnceAndFreezes) {
    Pirate* p = Drop({-0.5f, 1.5f, 0});
    h.Step(90);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(p->levelComplete);
    EXPECT_EQ(p->body()->constraints(), eng::RigidbodyConstraints2D::FreezeAll);
    EXPECT_EQ(LandingController::pirateObj.get(), p->gameObject());
    EXPECT_EQ(p->transform()->parent(), land->transform()) << "carried with the landing area";
    EXPECT_EQ(land->flagRenderer->sprite.path(), "sprites/island/flag_dovrel.svg");
}

TEST_F(PirateTest, AnEdgeLandingCountsOnlyAfterTwoSecondsStillOnTheLand) {
    Pirate* p = Drop({1.7f, 1.0f, 0});
    h.Step(30);
    EXPECT_TRUE(p->inDeadZone);
    EXPECT_TRUE(p->stayOnIceland);
    EXPECT_EQ(completed, 0) << "not at once";
    h.Step(2 * 60 + 10);
    EXPECT_EQ(completed, 1) << "it stayed on the land";
}

TEST_F(PirateTest, FallingIntoTheSeaIsOneDeathHoweverOftenItTouches) {
    Pirate* p = Drop({12, 0, 0}, {0, -3});
    h.Step(120);
    EXPECT_TRUE(p->inWater);
    EXPECT_TRUE(p->isDead);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(completed, 0);
    // Released again after the freeze, so it keeps settling rather than hanging in the water.
    EXPECT_EQ(p->body()->constraints(), eng::RigidbodyConstraints2D::None);
}

TEST_F(PirateTest, ALandingAfterTouchingTheWaterDoesNotCountAndIsALoss) {
    Box("Rock", "Iceland", {8, -2.f, 0}, {2, 1}, false);  // land whose top lies inside the water area
    Pirate* p = Drop({8, 0, 0});
    h.Step(120);
    EXPECT_TRUE(p->inWater);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(deaths, 1) << "the next character must come, or the game would wait forever";
}

TEST_F(PirateTest, TheCheckpointToggleDecidesTheFlagTheLandShows) {
    gc->isCheckpointFlag = true;
    Pirate* p = Drop({0, 1.5f, 0});
    EXPECT_EQ(p->myFlag, FlagType::CheckPoint);
    h.Step(90);
    EXPECT_EQ(land->flagRenderer->sprite.path(), "sprites/island/flag_checkpoint.svg");
}

TEST_F(PirateTest, TheKillZoneRemovesCharactersAndReportsOnlyLiveOnesAsLost) {
    auto* zone = Box("KillZone", "DestroyCollider", {-20, 0, 0}, {2, 40}, true);
    auto* killer = zone->AddComponent<DestroyCollider>();
    killer->deadCollider = {zone->GetComponent<eng::BoxCollider2D>()};
    eng::Ref<Pirate> flying = Drop({-17, 2, 0}, {-20, 0});
    h.Step(30);
    EXPECT_FALSE(flying) << "removed";
    EXPECT_EQ(deaths, 1) << "a live character carried out of sight is a lost one";
    eng::Ref<Pirate> dead = Drop({-17, 2, 0}, {-20, 0});
    dead->InvokePirateDead();
    h.Step(30);
    EXPECT_FALSE(dead);
    EXPECT_EQ(deaths, 2) << "no second report for one already lost";
}

}  // namespace
