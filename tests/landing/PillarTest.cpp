/*
 * Turns the first shipped levels into pillar levels and checks how the pillar is placed, how it
 * sinks and rises, and what a landing on its top or a hit on its shaft does. The content is a
 * temporary tree of links to the shipped assets, with real files only where a level or the scene
 * is changed. A play scene runs on that tree, so the content has to be declared before the scene
 * and outlive it. The pillar's height is split between a positioning node and the pillar's place
 * inside its parent, and most checks read both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "landing/PillarController.h"
#include "launch/Pirate.h"
#include "platform/Random.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "support/PlayScene.h"
#include "support/Subscription.h"

namespace fs = std::filesystem;

namespace {

// What a test varies in a level's record; the other fields keep their shipped values.
struct PillarLevel {
    float height;
    bool sink, move;
};

// The shipped content with the first levels turned into pillar levels: every other entry is a
// link to the real one.
class PillarContent {
public:
    // The n-th entry becomes level n, so a list of two turns levels 1 and 2 into pillar levels.
    // Levels is made as a real directory because single files in it are replaced.
    explicit PillarContent(std::initializer_list<PillarLevel> levels) {
        fs::path src = testing_support::SourceAssets();
        for (const auto& e : fs::directory_iterator(src))
            if (e.path().filename() != "Levels") fs::create_directory_symlink(e.path(), dir_.path() / e.path().filename());
        fs::create_directory(dir_.path() / "Levels");
        for (const auto& e : fs::directory_iterator(src / "Levels"))
            fs::create_symlink(e.path(), dir_.path() / "Levels" / e.path().filename());
        int n = 1;
        for (const PillarLevel& l : levels) {
            std::string name = "Level" + std::to_string(n++) + ".json";
            // Starts from the shipped record, so that the distance and the other fields a level
            // needs are present.
            nlohmann::json j = nlohmann::json::parse(std::ifstream(src / "Levels" / name));
            j["landType"] = "RomanianPillar";
            j["pillarHeight"] = l.height;
            j["allowIcelandSink"] = l.sink;
            j["allowIcelandMove"] = l.move;
            // The link must go before the file is written: writing through it would change the
            // shipped level.
            fs::remove(dir_.path() / "Levels" / name);
            dir_.Write("Levels/" + name, j.dump(2));
        }
    }
    // Path for the scene or harness to load from, valid as long as this object lives.
    std::string root() const { return dir_.str(); }

    /// Replaces the play scene with a copy that `edit` has changed.
    void EditScene(const std::function<void(nlohmann::json&)>& edit) {
        fs::path src = testing_support::SourceAssets();
        // Removes the link and not the directory it points to. It works once per content:
        // afterwards `scenes` is a real directory with entries, and removing that throws.
        fs::remove(dir_.path() / "scenes");
        fs::create_directory(dir_.path() / "scenes");
        for (const auto& e : fs::directory_iterator(src / "scenes"))
            fs::create_symlink(e.path(), dir_.path() / "scenes" / e.path().filename());
        nlohmann::json j = nlohmann::json::parse(std::ifstream(src / "scenes" / "game.json"));
        edit(j);
        // As with the levels, the link goes first so that the shipped scene is not overwritten.
        fs::remove(dir_.path() / "scenes" / "game.json");
        dir_.Write("scenes/game.json", j.dump(2));
    }

private:
    testing_support::TempDir dir_;
};

PillarController* Pillar(testing_support::PlayScene& play) { return play.world().FindObjectOfType<PillarController>(); }

// The pillar's origin is at its top, so its height in the world is the height to land on.
float TopY(PillarController* p) { return p->transform()->position().y; }

TEST(Pillar, StandsPillarHeightOutOfTheSeaAtTheLandingPosition) {
    // `baseY` is the height of the positioning node, `pillarY` that of the pillar inside its
    // parent, `maskY` that of the waterline mask. A still pillar of 2.5 has its base at 2.5 and
    // its mask at -12, which puts the mask at -9.5 in the world, the same as for a base at sea
    // level.
    struct Case {
        const char* what;
        PillarLevel level;
        float baseY, pillarY, maskY;
    } cases[] = {
        {"still: carried by the positioning node", {2.5f, false, false}, 2.5f, 0, -(9.5f + 2.5f)},
        {"sinking: raised inside its parent", {2.5f, true, false}, 0, 2.5f, -9.5f},
        {"at sea level", {0, false, false}, 0, 0, -9.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PillarContent content{c.level};
        testing_support::PlayScene play({}, content.root());
        ASSERT_TRUE(play.RunUntilReady());
        PillarController* p = Pillar(play);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->gameObject()->activeInHierarchy());
        const Level& l = *play.gc()->levelDetail;
        eng::Vec3 base = p->parentTrans->localPosition();
        EXPECT_FLOAT_EQ(base.x, l.landingPos.x) << "shown where the level's landing position is";
        EXPECT_FLOAT_EQ(base.y, c.baseY);
        EXPECT_FLOAT_EQ(p->transform()->localPosition().y, c.pillarY);
        if (!c.level.sink) EXPECT_FLOAT_EQ(p->maskTrans->localPosition().y, c.maskY);
        // Base and pillar add up to the height in every case, whichever of the two carries it.
        EXPECT_NEAR(TopY(p), c.level.height, 1e-4f) << "its top stands pillarHeight above the sea";
        EXPECT_EQ(p->GetComponent<eng::SpriteRenderer>()->maskInteraction, eng::SpriteMaskInteraction::VisibleOutsideMask);
        if (!c.level.sink) {
            play.h().Step(120);
            EXPECT_NEAR(TopY(p), c.level.height, 1e-4f) << "a still pillar stays";
        }
    }
}

TEST(Pillar, ASinkingPillarCyclesBetweenItsHeightAndBelowTheWaterline) {
    PillarContent content{{3.f, true, false}};
    testing_support::PlayScene play({}, content.root());
    ASSERT_TRUE(play.RunUntilReady());
    PillarController* p = Pillar(play);
    ASSERT_TRUE(p->sinking());
    EXPECT_FLOAT_EQ(p->maskTrans->localPosition().y, -p->maskDown());
    // The mask is a sibling of the pillar, not a child, or the waterline would go down with it.
    EXPECT_EQ(p->maskTrans->parent(), p->transform()->parent()) << "the waterline stays while the pillar moves";
    // one cycle is 2 s up, 0.5 s pause, 2 s down, 0.5 s pause; the first rise finds it at the top
    float lo = 1e9f, hi = -1e9f, atBottom = -1, backUp = -1;
    // Six seconds hold one full cycle of five: a 0.5 pause and a 2-second drop reach the bottom at
    // 2.5, then another pause and the rise end near 5.0.
    for (int f = 0; f < 60 * 6; ++f) {
        play.h().Step();
        float y = p->transform()->localPosition().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        // Keeps the first frame at the bottom; the negative start value means it has not been
        // reached.
        if (atBottom < 0 && y <= PillarController::kSunkY) atBottom = f / 60.f;
        // Counts only once the bottom has been seen, since the pillar is already at full height
        // when the watch begins.
        if (atBottom >= 0 && backUp < 0 && y >= 3.f) backUp = f / 60.f;
    }
    EXPECT_FLOAT_EQ(lo, PillarController::kSunkY);
    EXPECT_FLOAT_EQ(hi, 3.f);
    EXPECT_NEAR(atBottom, 2.5f, 0.1f) << "a pause at the top, then a two-second drop";
    EXPECT_NEAR(backUp - atBottom, 2.5f, 0.1f) << "a pause at the bottom, then a two-second rise";
}

TEST(Pillar, ALandingOnItsTopCompletesTheLevelAndItSlidesIntoTheSeaWithTheCharacter) {
    // A still level first, so that the slide starts from a raised positioning node, then a sinking
    // one that must not inherit where the slide ended.
    PillarContent content{{2.f, false, false}, {4.f, true, false}};
    testing_support::PlayScene play({}, content.root());
    int completed = 0, deaths = 0;
    // Declared after the counters they write to, so they are destroyed before them.
    testing_support::Subscription<> onComplete{GameController::OnLevelComplete, [&] { ++completed; }};
    testing_support::Subscription<> onDeath{GameController::OnPirateDead, [&] { ++deaths; }};
    ASSERT_TRUE(play.RunUntilReady());
    PillarController* p = Pillar(play);
    eng::Vec3 top = p->transform()->position();
    eng::GameObject* tmpl = play.world().LoadTemplate("prefabs/Pirates/Pirate0");
    // Dropped from 1.2 above the top and slightly off its middle, with no sideways speed.
    auto* rider = play.world().Instantiate(tmpl, top + eng::Vec3{0.2f, 1.2f, 0}, 0, nullptr)->GetComponent<Pirate>();
    rider->MyPrivateEnable();
    rider->body()->SetBodyType(eng::RigidbodyType2D::Dynamic);
    ASSERT_TRUE(play.h().StepUntil([&] { return completed > 0; }, 3)) << "falling onto the capital is a landing";
    EXPECT_EQ(LandingController::pirateObj.get(), rider->gameObject());
    EXPECT_EQ(rider->transform()->parent(), p->transform()) << "it goes down with the pillar";
    EXPECT_EQ(p->flagRenderer->sprite.path(), "sprites/island/flag_dovrel.svg");
    // Measured after the landing and compared halfway through the slide, so a rider left behind or
    // sinking at another pace shows up.
    float riderOffset = rider->transform()->position().y - TopY(p);
    // the slide: positioning node to the sea, pillar to its rest depth, in two seconds
    play.h().Step(60);
    EXPECT_NEAR(rider->transform()->position().y - TopY(p), riderOffset, 1e-3f) << "the rider goes down with it";
    // With the 60 steps before, this makes 2.2 seconds, just past the end of the slide.
    play.h().Step(int(1.2f * 60));
    EXPECT_FLOAT_EQ(p->parentTrans->localPosition().y, 0);
    EXPECT_FLOAT_EQ(p->transform()->localPosition().y, PillarController::kRestY);
    EXPECT_FLOAT_EQ(p->maskTrans->localPosition().y, -p->maskDown());
    // The slide has finished and nothing is left running that could move the pillar when the next
    // level places it.
    EXPECT_EQ(p->RunningCoroutineCount(), 0);
    EXPECT_EQ(deaths, 0) << "taken under by the pillar after its landing, the rider is not lost";
    // The top began at about 2, so it must now be below -2, well under the sea.
    EXPECT_LT(TopY(p), top.y - 4.f);
    // the next level, a sinking one, is placed afresh when the ship arrives
    ASSERT_TRUE(play.RunUntilReady(60));
    ASSERT_EQ(play.gm()->currentLevel, 2);
    EXPECT_FLOAT_EQ(p->parentTrans->localPosition().y, 0);
    EXPECT_FLOAT_EQ(p->parentTrans->localPosition().x, play.gc()->levelDetail->landingPos.x);
    // On a sinking level the pillar itself carries the height and the positioning node stays at
    // the sea.
    EXPECT_NEAR(p->transform()->localPosition().y, 4.f, 1e-4f);
    EXPECT_TRUE(p->gameObject()->GetComponentsInChildren<Pirate>(true).empty()) << "the old rider is gone";
}

TEST(Pillar, ACharacterThatHitsTheShaftDoesNotLand) {
    PillarContent content{{3.f, false, false}};
    testing_support::PlayScene play({}, content.root());
    int completed = 0;
    testing_support::Subscription<> onComplete{GameController::OnLevelComplete, [&] { ++completed; }};
    ASSERT_TRUE(play.RunUntilReady());
    PillarController* p = Pillar(play);
    eng::Vec3 top = p->transform()->position();
    eng::GameObject* tmpl = play.world().LoadTemplate("prefabs/Pirates/Pirate0");
    // Starts to the left of the shaft and 1.5 below its top, so flying right it can meet only the
    // side.
    auto* hit = play.world().Instantiate(tmpl, top + eng::Vec3{-1.6f, -1.5f, 0}, 0, nullptr)->GetComponent<Pirate>();
    hit->MyPrivateEnable();
    hit->body()->SetBodyType(eng::RigidbodyType2D::Dynamic);
    hit->body()->SetVelocity({6, 0});
    // Four seconds, enough to hit the shaft, slide down and raise a completion if the shaft
    // counted as land.
    play.h().Step(4 * 60);
    EXPECT_EQ(completed, 0) << "only the capital's top is land";
    EXPECT_LT(hit->transform()->position().y, top.y - 1.5f) << "it slid down the shaft";
}

// The area is hidden until the ship first reaches it: a piece left out of the scene must stop the
// load, not the first pillar level.
TEST(Pillar, ASceneWithoutItsPiecesStopsLoadingNamingTheField) {
    // One field is taken out at a time, so each is shown to be checked by itself.
    for (const char* field : {"maskTrans", "parentTrans", "flagRenderer"}) {
        SCOPED_TRACE(field);
        // An empty list leaves the levels as shipped, so the fault lies in the scene alone and no
        // pillar level is involved.
        PillarContent content{};
        content.EditScene([&](nlohmann::json& scene) {
            // Goes down through the children, because the pillar is nested inside other objects.
            // It is a std::function so that it can call itself.
            std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& o) {
                if (o.contains("components"))
                    for (auto& c : o["components"])
                        if (c.value("type", "") == "PillarController") c.erase(field);
                if (o.contains("children"))
                    for (auto& child : o["children"]) walk(child);
            };
            for (auto& o : scene["objects"]) walk(o);
        });
        // A bare harness is enough, as the load is expected to stop and no level will become
        // ready.
        testing_support::Harness h(content.root());
        h.Load("game");
        EXPECT_NE(h.world().fatalMessage().find(std::string("PillarController.") + field), std::string::npos)
            << h.world().fatalMessage();
        EXPECT_NE(h.world().fatalMessage().find("game"), std::string::npos) << "names the scene file";
    }
}

}  // namespace
