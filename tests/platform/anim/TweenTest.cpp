/*
 * Steps small worlds in fixed 0.1 s frames and checks where tweened transforms stand and which
 * completion callbacks have run. The tests start moves with Tween::Move or Tween::MoveLocal and
 * then drive them through Harness::Step, since neither motion nor completion happens inside the
 * call that starts a move. Callbacks capture the test's locals by reference and count or record
 * their runs. The cases cover the choice of clock, world against local targets under a parent, and
 * the ways a tween ends: arrival, cancellation or the loss of its node.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/World.h"
#include "platform/anim/Tween.h"
#include "support/Harness.h"

using namespace eng;
using testing_support::Harness;

namespace {

// Ten of these steps make up a 1 s move, which the frame counts below rely on. Positions on the
// way are compared within 1e-4 because 0.1 has no exact binary form.
constexpr float kDt = 0.1f;

struct TimeCase {
    const char* name;
    bool ignoreTimeScale;
    float timeScale;
    int framesToArrive;  // of 0.1 s real time, for a 1 s move
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TimeCase; a failing case is then shown by its name.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class TweenTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TweenTime, CompletesOnceOnItsClock) {
    const TimeCase& c = GetParam();
    Harness h;
    h.world().clock().timeScale = c.timeScale;
    GameObject* go = h.world().CreateGameObject("Baby");
    go->transform()->SetPosition({1, 1, 0});
    int completions = 0;
    Tween::Move(go->transform(), {5, 3, 0}, 1, c.ignoreTimeScale, [&] { ++completions; });
    // The count must be even, as both halves use integer division: 20 is walked as 10 + 9 + 1
    // frames, while 15 would give 7 + 6 + 1 = 14 and stop short of the arrival.
    h.Step(c.framesToArrive / 2, kDt);
    EXPECT_NEAR(go->transform()->position().x, 3, 1e-4f) << "half way, in a straight line";
    EXPECT_NEAR(go->transform()->position().y, 2, 1e-4f);
    h.Step(c.framesToArrive / 2 - 1, kDt);
    EXPECT_EQ(completions, 0) << "one frame early";
    h.Step(1, kDt);
    EXPECT_EQ(completions, 1);
    // Compared exactly, unlike the half-way point: the last step has to set the target itself, not
    // a sum of rounded increments.
    EXPECT_EQ(go->transform()->position(), Vec3(5, 3, 0)) << "exactly at the target";
    EXPECT_FALSE(Tween::IsTweening(go->transform()));
    h.Step(10, kDt);
    EXPECT_EQ(completions, 1) << "the tween is gone after it completed";
}

// At time scale 0.5 a 0.1 s frame advances game time by 0.05 s, so 1 s takes 20 frames. Scale 0
// appears just with real time, because on game time the move would never arrive.
const TimeCase kTimeCases[] = {
    {"game time at full speed", false, 1, 10},
    {"game time at time scale 0.5 takes twice as long", false, 0.5f, 20},
    {"real time ignores time scale 0.5", true, 0.5f, 10},
    {"real time ignores a paused game", true, 0, 10},
};

INSTANTIATE_TEST_SUITE_P(Table, TweenTime, ::testing::ValuesIn(kTimeCases));

// The ship's scale and rotation turn the local offset (1, 0) into 2 units along the world y axis,
// so the baby starts beside (10, 0). The target is the world origin; read as a local position it
// would be the ship's own place, and x would end at 10 instead of 0.
TEST(Tween, MovesInWorldCoordinatesUnderAParent) {
    Harness h;
    GameObject* ship = h.world().CreateGameObject("Ship");
    ship->transform()->SetPosition({10, 0, 0});
    ship->transform()->SetLocalRotation(90);
    ship->transform()->SetLocalScale({2, 2, 1});
    GameObject* baby = h.world().CreateGameObject("Baby");
    baby->transform()->SetParent(ship->transform(), false);
    baby->transform()->SetLocalPosition({1, 0, 0});
    Vec3 start = baby->transform()->position();
    Tween::Move(baby->transform(), {0, 0, 0}, 1, false);
    h.Step(5, kDt);
    Vec3 p = baby->transform()->position();
    EXPECT_NEAR(p.x, start.x / 2, 1e-4f);
    EXPECT_NEAR(p.y, start.y / 2, 1e-4f);
    h.Step(5, kDt);
    EXPECT_NEAR(baby->transform()->position().x, 0, 1e-4f);
    EXPECT_NEAR(baby->transform()->position().y, 0, 1e-4f);
}

// Moving the parent mid-way: a world move keeps its world path, a local one its local path.
TEST(Tween, WorldAndLocalMovesUnderAMovingParent) {
    // The camera starts at the origin, so the bird's local and world start are both (4, 1) and one
    // straight line describes either move.
    for (bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "world");
        Harness h;
        GameObject* cam = h.world().CreateGameObject("Camera");
        GameObject* bird = h.world().CreateGameObject("Bird");
        bird->transform()->SetParent(cam->transform(), false);
        bird->transform()->SetLocalPosition({4, 1, 0});
        int completions = 0;
        if (local) Tween::MoveLocal(bird->transform(), {-4, 0, 0}, 1, true, [&] { ++completions; });
        else Tween::Move(bird->transform(), {-4, 0, 0}, 1, true, [&] { ++completions; });
        for (int i = 1; i <= 10; ++i) {
            // The parent moves before the step, so a world move has to work out the local position
            // from the parent's place in this same frame.
            cam->transform()->SetPosition({float(i), 0, 0});
            h.Step(1, kDt);
            Vec3 along{4 - 0.8f * float(i), 1 - 0.1f * float(i), 0};  // the straight line, at i tenths
            // The camera is neither turned nor scaled, so going from world to local just subtracts
            // its position. At i = 5 the line is at (0, 0.5): a local move has that as local
            // position, a world move has (-5, 0.5).
            Vec3 want = local ? along : along - Vec3(float(i), 0, 0);
            ASSERT_NEAR(bird->transform()->localPosition().x, want.x, 1e-4f) << "frame " << i;
            ASSERT_NEAR(bird->transform()->localPosition().y, want.y, 1e-4f) << "frame " << i;
        }
        EXPECT_EQ(completions, 1);
    }
}

TEST(Tween, DiesWithItsNodeWithoutItsCompletion) {
    Harness h;
    GameObject* parent = h.world().CreateGameObject("Bird");
    GameObject* child = h.world().CreateGameObject("Wing");
    child->transform()->SetParent(parent->transform(), false);
    GameObject* other = h.world().CreateGameObject("Other");
    int completions = 0;
    Tween::Move(child->transform(), {4, 0, 0}, 1, false, [&] { ++completions; });
    Tween::Move(parent->transform(), {4, 0, 0}, 1, true, [&] { ++completions; });
    Tween::Move(other->transform(), {4, 0, 0}, 0.5f, false, [&] { ++completions; });
    h.Step(3, kDt);
    h.world().Destroy(parent);  // at the end of the frame, with its child
    h.Step(1, kDt);
    // Four frames, 0.4 s, have passed: both tweens under the destroyed parent are gone, and the
    // 0.5 s move of Other is one frame from its end.
    EXPECT_EQ(Tween::activeCount(), 1);
    h.Step(20, kDt);
    EXPECT_EQ(completions, 1) << "only the tween whose node lives completes";
    EXPECT_EQ(Tween::activeCount(), 0);
}

TEST(Tween, CancelStopsWithoutCompletion) {
    Harness h;
    GameObject* go = h.world().CreateGameObject("Baby");
    GameObject* keep = h.world().CreateGameObject("Keep");
    int completions = 0;
    Tween::Move(go->transform(), {10, 0, 0}, 1, false, [&] { ++completions; });
    // A second move on the same transform does not replace the first; both stay active, which is
    // why Cancel reports 2 below.
    Tween::Move(go->transform(), {0, 10, 0}, 1, false, [&] { ++completions; });
    // Adding 100 tells this callback from the cancelled ones: a total of exactly 100 means it ran
    // once and neither of the others ran.
    int kept = Tween::Move(keep->transform(), {1, 0, 0}, 1, false, [&] { completions += 100; });
    h.Step(3, kDt);
    Vec3 stoppedAt = go->transform()->position();
    EXPECT_EQ(Tween::Cancel(go->transform()), 2);
    h.Step(20, kDt);
    EXPECT_EQ(go->transform()->position(), stoppedAt);
    EXPECT_EQ(completions, 100);
    EXPECT_FALSE(Tween::Cancel(kept)) << "already complete";
}

TEST(Tween, ACompletionMayStartAndCancelTweens) {
    Harness h;
    GameObject* go = h.world().CreateGameObject("Bird");
    GameObject* other = h.world().CreateGameObject("Other");
    std::vector<int> order;
    int otherTween = Tween::Move(other->transform(), {9, 9, 0}, 5, false, [&] { order.push_back(99); });
    // This callback changes the set of tweens while a step is still working through it: it cancels
    // one on another node and starts one on the node whose move has just ended.
    Tween::Move(go->transform(), {1, 0, 0}, 0.2f, false, [&] {
        order.push_back(1);
        Tween::Cancel(otherTween);
        Tween::Move(go->transform(), {1, 1, 0}, 0.2f, false, [&] { order.push_back(2); });
    });
    h.Step(2, kDt);
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_TRUE(Tween::IsTweening(go->transform())) << "the chained move starts";
    h.Step(2, kDt);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(go->transform()->position(), Vec3(1, 1, 0));
    // 60 frames are 6 s, longer than the 5 s of the other move, so it would have recorded 99 had
    // it survived.
    h.Step(60, kDt);
    EXPECT_EQ(order, (std::vector<int>{1, 2})) << "the cancelled tween never completes";
}

TEST(Tween, ZeroSecondsArrivesAtTheNextStep) {
    Harness h;
    GameObject* go = h.world().CreateGameObject("Baby");
    int completions = 0;
    Tween::Move(go->transform(), {2, 0, 0}, 0, false, [&] { ++completions; });
    EXPECT_EQ(completions, 0) << "never inside the call";
    h.Step(1, kDt);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(go->transform()->position(), Vec3(2, 0, 0));
}

TEST(Tween, AMissingNodeIsRefused) {
    Harness h;
    // A refused move returns 0 in place of a tween id.
    EXPECT_EQ(Tween::Move(nullptr, {1, 0, 0}, 1, false, [] {}), 0);
    EXPECT_TRUE(h.log().Contains("Tween::Move: the node to move is missing"));
}

}  // namespace
