#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/PlayerBot.h"
#include "camera/CameraController.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/ShipControllerEvents.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Time.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenery/BackgroundController.h"
#include "scenery/CloudController.h"
#include "support/Harness.h"

using testing_support::Harness;

namespace {

// The far layer's half width at depth z through the rig's perspective camera.
float FarHalfWidth(const eng::Camera& cam, float z) {
    float tanHalf = std::tan(cam.fieldOfView * 0.5f * 3.14159265f / 180.f);
    return (z - cam.transform()->position().z) * tanHalf * cam.aspect();
}

// Half the drawn width of a tile's far layer: the art may reach past the spacing of the tiles.
float ArtHalfWidth(eng::Transform* tile) {
    for (eng::Transform* c : tile->children())
        if (c->gameObject()->name() == "FarLand") return c->gameObject()->GetComponent<eng::SpriteRenderer>()->drawnSize().x / 2;
    return 0;
}

bool Covered(const BackgroundController& bg, float from, float to) {
    std::vector<std::pair<float, float>> spans;
    for (eng::Transform* t : bg.BGs->transform()->children())
        if (!t->gameObject()->destroyed()) spans.emplace_back(t->position().x, ArtHalfWidth(t));
    for (float probe = from; probe <= to; probe += 1)
        if (std::none_of(spans.begin(), spans.end(), [&](auto s) { return std::fabs(probe - s.first) <= s.second; }))
            return false;
    return true;
}


TEST(BackgroundRanges, PickTheFirstRangeHoldingTheLevelAndSetZeroOutsideAll) {
    struct Case {
        std::vector<eng::Vec2> ranges;
        int level, set;
    };
    const std::vector<eng::Vec2> shipped{{1, 9}, {10, 18}, {19, 27}, {28, 36}};
    const Case cases[] = {
        {shipped, 1, 0},  {shipped, 9, 0},  {shipped, 10, 1},  {shipped, 27, 2}, {shipped, 28, 3},
        {shipped, 36, 3}, {shipped, 37, 0}, {shipped, 0, 0},   // in no range: set 0
        {{{5, 9}, {1, 4}, {10, 20}}, 3, 1},                      // first range need not start at 1
        {{{1, 10}, {5, 15}, {12, 20}}, 7, 0},                    // overlap: the lower index wins
        {{{1, 3}, {5, 15}, {12, 20}}, 13, 1},
        {{{1, 3}, {5, 6}, {8, 9}}, 4, 0},                        // a gap between ranges
    };
    for (const Case& c : cases) {
        BackgroundController b;
        b.bgChangeLevel = c.ranges;
        b.currentLevel = c.level;
        EXPECT_EQ(b.GetCurrentBG(), c.set) << "level " << c.level;
    }
}

struct PlayBackground : ::testing::Test {
    Harness h;
    BackgroundController* bg = nullptr;
    std::vector<int> announced;
    eng::Delegate<int> listener{this, 1, [this](int id) { announced.push_back(id); }};

    void SetUp() override {
        BackgroundController::OnBackgroundChange += listener;
        ASSERT_TRUE(h.Load("game")) << ::testing::PrintToString(h.log().lines());
        bg = h.world().FindObjectOfType<BackgroundController>();
        ASSERT_NE(bg, nullptr);
    }
    void TearDown() override {
        BackgroundController::OnBackgroundChange -= listener;
        eng::Time::SetTimeScale(1);
    }
    float FadeAlpha() const { return bg->fadeImage->color.a; }
    eng::GameObject* Moon() { return bg->moonObj.get(); }
    int Tiles() { return int(bg->BGs->transform()->children().size()); }
    /// The level flow completing a level, then the ship setting off for `next`.
    void CompleteAndSail(int next) {
        bg->LevelComplete();
        GameManager::Instance()->currentLevel = next;
        bg->ChangeBackground();
    }
    void RunFade() {
        eng::Ref<BackgroundController> alive(bg);
        h.Step(1);  // the start fade begins with the first frame
        ASSERT_TRUE(h.StepUntil([&] { return !alive || !bg->fading(); }, 6));
        ASSERT_TRUE(alive) << ::testing::PrintToString(h.log().lines());
    }
};

TEST_F(PlayBackground, StartFadesOutAndInOnceOnRealTimeAndBuildsTheStripTwice) {
    // Slow game time must not slow the fade.
    eng::Time::SetTimeScale(0.1f);
    h.Step(1);
    EXPECT_TRUE(bg->fading());
    EXPECT_GT(FadeAlpha(), 0.99f) << "the scene opens covered";
    h.Step(60);
    EXPECT_TRUE(bg->fading());
    EXPECT_GT(FadeAlpha(), 0.99f);
    h.Step(90);  // 2.5 s real: half way into the fade in
    EXPECT_GT(FadeAlpha(), 0.1f);
    EXPECT_LT(FadeAlpha(), 0.9f);
    h.Step(60);  // 3.5 s
    EXPECT_TRUE(bg->fading());
    h.Step(40);  // past 4 s
    EXPECT_FALSE(bg->fading());
    EXPECT_EQ(FadeAlpha(), 0);
    EXPECT_EQ(announced, (std::vector<int>{0, 0})) << "built and announced at start and again in the fade";
    EXPECT_FALSE(Moon()->activeSelf());
    EXPECT_EQ(bg->mCamera->backgroundColor, bg->backgroundColor[0]);
}

TEST_F(PlayBackground, OnlyARangeChangeFadesAndTheMoonFollowsTheThirdRange) {
    RunFade();
    announced.clear();
    CompleteAndSail(2);
    h.Step(1);
    EXPECT_FALSE(bg->fading()) << "the next level is in the same range";
    GameManager::Instance()->currentLevel = 19;
    bg->ChangeBackground();  // a departure without a completion
    EXPECT_FALSE(bg->fading()) << "only a completed level checks the range";

    struct Step {
        int level, set;
        bool moon;
    };
    for (Step s : {Step{10, 1, false}, Step{19, 2, true}, Step{28, 3, false}, Step{37, 0, false}}) {
        CompleteAndSail(s.level);
        EXPECT_TRUE(bg->fading()) << s.level;
        RunFade();
        EXPECT_EQ(bg->currentBG, s.set) << s.level;
        EXPECT_EQ(announced.back(), s.set) << s.level;
        EXPECT_EQ(Moon()->activeSelf(), s.moon) << s.level;
        EXPECT_EQ(bg->mCamera->backgroundColor, bg->backgroundColor[size_t(s.set)]) << s.level;
    }
    // The moon reads the level, not the set: a third range that overlaps the first shows it in set 0.
    bg->bgChangeLevel[2] = {1, 5};
    GameManager::Instance()->currentLevel = 3;
    bg->currentBG = 0;
    bg->NotifyBGChange();
    EXPECT_TRUE(Moon()->activeSelf());
}

TEST_F(PlayBackground, CloudsHideInSetThreeAndDriftOnGameTimeFromWhereTheyStopped) {
    RunFade();
    auto* cc = Tovarn::CloudController::Instance();
    ASSERT_NE(cc, nullptr);
    float x0 = cc->cloudParent->transform()->localPosition().x;
    h.Step(60);
    float x1 = cc->cloudParent->transform()->localPosition().x;
    EXPECT_NEAR(x0 - x1, cc->speed, 0.02f) << "a second of drift";
    eng::Time::SetTimeScale(0);
    h.Step(60);
    EXPECT_EQ(cc->cloudParent->transform()->localPosition().x, x1) << "paused game time holds the clouds";
    eng::Time::SetTimeScale(1);

    cc->OnBackgroundChangeCall(3);
    EXPECT_FALSE(cc->cloudParent->activeSelf());
    h.Step(30);
    cc->OnBackgroundChangeCall(1);
    EXPECT_TRUE(cc->cloudParent->activeSelf());
    float x2 = cc->cloudParent->transform()->localPosition().x;
    EXPECT_EQ(x2, x1) << "resumes from where it stopped";
    for (auto& c : cc->clouds)
        EXPECT_EQ(c->GetComponent<eng::SpriteRenderer>()->sprite.path(), cc->cloudSprites[1].path());

    // Recycling: the first listed cloud jumps 20 beyond the last, whichever cloud met the trigger.
    eng::GameObject* first = cc->clouds.front().get();
    eng::Vec3 last = cc->clouds.back()->transform()->position();
    cc->RepositionCloud();
    EXPECT_FLOAT_EQ(first->transform()->position().x, last.x + Tovarn::CloudController::kCloudSpacing);
    EXPECT_EQ(cc->clouds.back().get(), first);
}

// The view sails the whole voyage; at every frame the far layer and the water must be covered
// by live tiles, and the strip must stay short.
TEST_F(PlayBackground, TilesCoverTheViewOverAWholeVoyageAndStayFew) {
    RunFade();
    auto* rigCam = bg->mCamera.get();
    auto* rig = rigCam->transform();
    if (auto* ctl = rig->gameObject()->GetComponent<CameraController>()) ctl->SetEnabled(false);
    eng::Camera* ortho = eng::Camera::main();
    ASSERT_NE(ortho, nullptr);
    const float farZ = 40;
    int most = 0;
    float startX = rig->position().x;
    for (float x = startX; x < startX + 2200; x += 10.f / 60.f) {
        eng::Vec3 p = rig->position();
        rig->SetPosition({x, p.y, p.z});
        h.Step(1);
        float tanHalf = std::tan(rigCam->fieldOfView * 0.5f * 3.14159265f / 180.f);
        float farHalf = (farZ - p.z) * tanHalf * rigCam->aspect();
        float waterHalf = ortho->orthographicSize * ortho->aspect();
        ASSERT_TRUE(Covered(*bg, x - farHalf, x + farHalf)) << "far layer bare at view x " << x << ", half width " << farHalf;
        ASSERT_TRUE(Covered(*bg, x - waterHalf, x + waterHalf)) << "water bare at view x " << x;
        most = std::max(most, int(bg->BGs->transform()->children().size()));
    }
    EXPECT_LE(most, 4) << "the strip is trimmed behind the view";
    ::testing::Test::RecordProperty("most_live_tiles", most);
}

}  // namespace

namespace {

// A game resumed after a checkpoint starts straight in its range: night with the moon.
TEST(BackgroundStart, AGameResumedInTheThirdRangeOpensAtNightWithTheMoon) {
    Harness h;
    h.world().store().SetInt("LevelCheckPoint", 18);
    ASSERT_TRUE(h.Load("game")) << ::testing::PrintToString(h.log().lines());
    auto* bg = h.world().FindObjectOfType<BackgroundController>();
    ASSERT_NE(bg, nullptr);
    h.Step(300);
    EXPECT_EQ(GameManager::Instance()->currentLevel, 19);
    EXPECT_EQ(bg->currentBG, 2);
    EXPECT_TRUE(bg->moonObj->activeInHierarchy());
    EXPECT_EQ(bg->mCamera->backgroundColor, bg->backgroundColor[2]);
    // The fade covers the screen only on a canvas laid out by rectangles (a window draws nothing otherwise).
    eng::Transform* canvas = bg->fadeImage->transform()->root();
    EXPECT_NE(dynamic_cast<eng::RectTransform*>(canvas), nullptr) << canvas->gameObject()->name();
}

}  // namespace


namespace {

struct StripWatch {
    size_t most = 0;
    int gaps = 0, firstGapLevel = 0;
    float sailed = 0;
    std::map<int, float> widestView;  // degrees, per level
};

// The bot plays from the stored checkpoint to `untilLevel` with the camera framing and zooming
// as it does for a player; every frame the far layer and the water must lie on live tiles.
StripWatch PlayWatchingTheStrip(Harness& h, int checkpoint, int untilLevel) {
    for (int id = 1; id < 8; ++id) h.world().store().SetInt("CharacterPurchased" + std::to_string(id), 1);
    if (checkpoint > 0) h.world().store().SetInt("LevelCheckPoint", checkpoint);
    eng::Screen::SetSize(1280, 720);
    h.world().random().Seed(7);
    StripWatch w;
    if (!h.Load("game")) {
        ADD_FAILURE() << h.world().fatalMessage();
        return w;
    }
    eng::GameObject* go = h.world().CreateGameObject("PlayerBot");
    h.world().DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<PlayerBot>();
    bot->missRate = 0;
    bot->untilLevel = untilLevel;
    int frames = 0;
    h.StepUntil(
        [&] {
            auto* bg = h.world().FindObjectOfType<BackgroundController>();
            eng::Camera* ortho = eng::Camera::main();
            if (bg && ortho && frames++ > 2) {
                const eng::Camera& rig = *bg->mCamera;
                float x = rig.transform()->position().x;
                int level = GameManager::Instance()->currentLevel;
                w.sailed = std::max(w.sailed, x);
                w.widestView[level] = std::max(w.widestView[level], rig.fieldOfView);
                bool ok = Covered(*bg, x - FarHalfWidth(rig, 40), x + FarHalfWidth(rig, 40)) &&
                          Covered(*bg, ortho->transform()->position().x - ortho->orthographicSize * ortho->aspect(),
                                  ortho->transform()->position().x + ortho->orthographicSize * ortho->aspect());
                if (!ok && w.gaps++ == 0) {
                    w.firstGapLevel = level;
                    std::string roots;
                    for (eng::Transform* t : bg->BGs->transform()->children()) roots += std::to_string(t->position().x) + " ";
                    ADD_FAILURE() << "view x " << x << " far half " << FarHalfWidth(rig, 40) << " fov " << rig.fieldOfView
                                  << " ortho x " << ortho->transform()->position().x << " half "
                                  << ortho->orthographicSize * ortho->aspect() << " tiles " << roots;
                }
                w.most = std::max(w.most, bg->BGs->transform()->children().size());
            }
            return h.world().quitRequested();
        },
        3000);
    EXPECT_TRUE(h.world().quitRequested()) << "the game did not reach level " << untilLevel;
    return w;
}

// The whole game, levels 1 to 36: no frame shows a bare stretch of the far layer or the water,
// and the strip stays short however far the ship has sailed.
TEST(BackgroundVoyage, AWholeGameNeverShowsAGapAndKeepsTheStripShort) {
    Harness h;
    StripWatch w = PlayWatchingTheStrip(h, 0, 36);
    EXPECT_EQ(w.gaps, 0) << "first gap on level " << w.firstGapLevel;
    EXPECT_GT(w.sailed, 1000) << "a whole voyage";
    EXPECT_LE(w.most, 5u);
    EXPECT_GT(h.log().Count("Cloud Detected"), 10) << "the view's trigger meets the clouds and recycles them";
    ::testing::Test::RecordProperty("most_live_tiles", int(w.most));
}

// The first carpet level and the next, from the checkpoint before it: the view frames the
// carpet where the level put it, so it opens no wider than an island level of its length.
TEST(BackgroundVoyage, TheCarpetLevelIsFramedWhereItsCarpetIs) {
    Harness h;
    StripWatch w = PlayWatchingTheStrip(h, 9, 11);
    EXPECT_EQ(w.gaps, 0) << "first gap on level " << w.firstGapLevel;
    EXPECT_LE(w.most, 5u);
    for (auto [level, fov] : w.widestView) ::testing::Test::RecordProperty("fov_" + std::to_string(level), std::to_string(fov));
    // The ship at one end, the carpet at the other, the edge margin a 16:9 screen keeps.
    auto level = eng::Resources::Load<Level>("Levels/Level10");
    ASSERT_TRUE(level);
    float ownFraming = CameraController::FieldOfViewFor(level->distance / 2 / (16.f / 9.f) + 6.5f);
    // Framing the area's resting point opened the view some 30 degrees past this; following a
    // steep throw on a short level may open it a few.
    EXPECT_LT(w.widestView[10], ownFraming + 5) << "its own framing is " << ownFraming << " degrees";
}

}  // namespace
