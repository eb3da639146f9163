/*
 * Plays each carpet level in a test harness and measures the pots as the player meets them. Levels
 * come from the shipped level files, so a new carpet level among the first 36 is covered without a
 * change here. For each one the checkpoint is stored, the scene loaded and stepped until the pots
 * settle; only then are positions read, since the shuffle moves them. Pot tops are measured in
 * screen pixels, landing zones in world units.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "landing/CarpetController.h"
#include "landing/PotController.h"
#include "platform/Camera.h"
#include "platform/KeyValueStore.h"
#include "platform/Screen.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "support/Harness.h"
#include "support/Subscription.h"

namespace {

// A file that is absent or malformed parses to a discarded value, because exceptions are turned
// off, and its number is skipped. The caller's minimum of three levels keeps a wrong path from
// passing as an empty loop.
std::vector<int> CarpetLevels() {
    std::vector<int> out;
    for (int n = 1; n <= 36; ++n) {
        std::ifstream in(testing_support::SourceAssets() + "/Levels/Level" + std::to_string(n) + ".json");
        auto j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_discarded() && j.value("landType", "") == "Carpet") out.push_back(n);
    }
    return out;
}

// On every carpet level of the campaign, once the pots have settled in the framed view of a
// 1280x720 screen, each pot's top is wide enough to aim at by hand, and the zones in which a
// landing on a pot counts never overlap: a character leaving one while inside the next would
// lose the zone it is in.
TEST(CarpetPots, EachPotTopIsAFingerWideAndTheLandingZonesStayApart) {
    auto levels = CarpetLevels();
    ASSERT_GE(levels.size(), 3u);
    for (int level : levels) {
        SCOPED_TRACE(level);
        testing_support::Harness h;
        // The checkpoint counts from zero, so level 5 is stored as 4. It has to be in the store
        // before the scene loads.
        h.world().store().SetInt("LevelCheckPoint", level - 1);
        h.world().store().Flush();
        h.ReopenStore();
        eng::Screen::SetSize(1280, 720);
        ASSERT_TRUE(h.Load("game")) << h.world().fatalMessage();
        bool shuffled = false;
        // Once true, the flag stays true, so a later event carrying false cannot undo it.
        testing_support::Subscription onReady(CarpetController::PotAnimationComplete,
                                              [&](bool flag) { shuffled = shuffled || flag; });
        ASSERT_TRUE(h.StepUntil([&] { return shuffled && GameManager::Instance()->isGameRunning; }, 60));
        eng::Camera* cam = eng::Camera::main();
        ASSERT_NE(cam, nullptr);
        auto pots = h.world().Find("Areas/CarpetArea/Carpet")->GetComponentsInChildren<PotController>();
        ASSERT_EQ(pots.size(), 3u);
        struct Zone {
            float left, right;
        };
        std::vector<Zone> zones;
        for (PotController* pot : pots) {
            SCOPED_TRACE(pot->gameObject()->name());
            auto* shape = pot->gameObject()->GetComponent<eng::PolygonCollider2D>();
            ASSERT_NE(shape, nullptr);
            // The top: the highest points of the pot's own outline.
            float top = -1e9f;
            for (eng::Vec2 p : shape->points()) top = std::max(top, p.y);
            // Points within 0.001 of the highest count as the top, so both ends of a flat edge are
            // taken. An outline with a single peak gives a width of 0 and fails.
            float lo = 1e9f, hi = -1e9f;
            for (eng::Vec2 p : shape->points())
                if (p.y > top - 1e-3f) {
                    eng::Vec3 s = cam->WorldToScreenPoint(pot->transform()->TransformPoint({p.x, p.y, 0}));
                    lo = std::min(lo, s.x);
                    hi = std::max(hi, s.x);
                }
            EXPECT_GE(hi - lo, 18.f) << "pixels across the pot's top";
            eng::Vec3 foot = cam->WorldToScreenPoint(pot->transform()->TransformPoint({0, 0, 0}));
            eng::Vec3 rim = cam->WorldToScreenPoint(pot->transform()->TransformPoint({0, top, 0}));
            EXPECT_GE(rim.y - foot.y, 48.f) << "pixels from the pot's foot to its top";
            for (eng::Transform* child : pot->transform()->children()) {
                if (child->gameObject()->name() != "Mouth") continue;
                auto* box = child->gameObject()->GetComponent<eng::BoxCollider2D>();
                ASSERT_NE(box, nullptr);
                // An offset of 0.5 and a size of 2 give local edges at -0.5 and 1.5. A mirrored
                // parent would swap them in the world, hence the min and max below.
                eng::Vec3 a = child->TransformPoint({box->offset().x - box->size().x / 2, 0, 0});
                eng::Vec3 b = child->TransformPoint({box->offset().x + box->size().x / 2, 0, 0});
                zones.push_back({std::min(a.x, b.x), std::max(a.x, b.x)});
            }
        }
        ASSERT_EQ(zones.size(), 2u) << "the two normal pots have a landing zone";
        // With two zones sorted by left edge, one comparison settles it; zones that merely touch
        // fail too.
        std::sort(zones.begin(), zones.end(), [](Zone x, Zone y) { return x.left < y.left; });
        EXPECT_LT(zones[0].right, zones[1].left) << "landing zones overlap";
    }
}

}  // namespace
