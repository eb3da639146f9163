/*
 * Checks how a play scene treats a level's landing kind: one without an area in the scene must
 * quit the game with code 2 and a message naming file and field, and one with an area must play.
 * The tests edit level records in memory, and Start() writes them out and loads the scene. A
 * counter on the level-detail event shows whether the ship was sent out.
 */
#include <gtest/gtest.h>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/ShipController.h"
#include "platform/Screen.h"
#include "support/PlayContent.h"

namespace {

// The play content has an island and a pillar area but no enemy ship and no carpet.
struct LandingKindTest : ::testing::Test {
    testing_support::PlayContent content;
    std::unique_ptr<testing_support::Harness> h;
    int sailed = 0;
    void SetUp() override {
        eng::Screen::SetSize(1280, 720);
        GameController::OnLevelDetailLoadComplete += {this, 1, [this] { ++sailed; }};
    }
    void TearDown() override {
        GameController::OnLevelDetailLoadComplete -= {this, 1, nullptr};
        h.reset();
    }
    void Start() {
        // Edits to the records have to come before this write, because the new harness reads its
        // content from that directory.
        content.Write();
        h = std::make_unique<testing_support::Harness>(content.dir.str());
        h->Load("game");
    }
};

TEST_F(LandingKindTest, AKindWhoseAreaTheSceneLacksStopsTheGameWithTheFileAndField) {
    for (const char* kind : {"EnemyShip", "Carpet"}) {
        SCOPED_TRACE(kind);
        content.levels[1] = {{"landType", kind}, {"potRotationSpeed", 1}};
        // The handler stays subscribed across both kinds, so the count must start again for each.
        sailed = 0;
        Start();
        EXPECT_TRUE(h->world().quitRequested());
        EXPECT_EQ(h->world().exitCode(), 2);
        std::string field = std::string(kind) == "Carpet" ? "carpetObj" : "enemyShipObj";
        EXPECT_EQ(h->world().fatalMessage(), "Levels/Level1.json: field 'landType': " + std::string(kind) +
                                                 " needs a landing area, but GameController's '" + field +
                                                 "' is not set in the scene \"game\"");
        EXPECT_EQ(sailed, 0) << "the ship must not set out for a level without a target";
    }
}

TEST_F(LandingKindTest, AKindWhoseAreaTheSceneHoldsPlays) {
    content.levels[1] = {{"landType", "RomanianPillar"}};
    Start();
    EXPECT_FALSE(h->world().quitRequested()) << h->world().fatalMessage();
    EXPECT_EQ(sailed, 1);
    ASSERT_NE(GameController::Instance()->GetLandingAreaTransform(), nullptr);
    EXPECT_EQ(GameController::Instance()->GetLandingAreaTransform()->gameObject()->name(), "Pillar");
}

}  // namespace
