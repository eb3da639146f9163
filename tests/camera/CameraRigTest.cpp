#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraController.h"
#include "core/GameManager.h"
#include "landing/ShipController.h"
#include "platform/Camera.h"
#include "support/PlayScene.h"

using eng::Vec3;

namespace {

// Removes its handler when it goes out of scope, even when an assertion ends the test early.
struct OnArrival {
    std::function<void()> fn;
    explicit OnArrival(std::function<void()> f) : fn(std::move(f)) {
        ShipController::DestinationReach += {this, 1, [this] { fn(); }};
    }
    ~OnArrival() { ShipController::DestinationReach -= {this, 1, nullptr}; }
};

struct View {
    Vec3 rig;
    float orthoSize = 0, fieldOfView = 0;
};

struct Framing {
    View midLeg, arrival, ready;
    float shipLead = 0;  // how far the rig trails the ship at mid-leg
};

View Look(eng::World& w) {
    auto* rig = w.Find("CameraRig");
    auto* ortho = w.Find("CameraRig/GameCamera")->GetComponent<eng::Camera>();
    return {rig->transform()->position(), ortho->orthographicSize, rig->GetComponent<eng::Camera>()->fieldOfView};
}

// Plays the shipped first level's leg to its stop at one frame rate.
Framing FrameFirstStop(float hz) {
    testing_support::PlayScene play;
    Framing f;
    bool arrived = false;
    OnArrival hook([&] {
        arrived = true;
        f.arrival = Look(play.world());
    });
    float dt = 1.f / hz;
    play.h().Step(int(std::lround(2 * hz)), dt);  // two seconds out: the ship is under way
    f.midLeg = Look(play.world());
    f.shipLead = play.world().Find("Ship")->transform()->position().x - f.midLeg.rig.x;
    EXPECT_TRUE(play.h().StepUntil([&] { return arrived; }, 10, dt)) << hz << " Hz";
    EXPECT_TRUE(play.h().StepUntil([&] { return play.gm()->isGameRunning; }, 10, dt)) << hz << " Hz";
    f.ready = Look(play.world());
    return f;
}

TEST(CameraRig, TheSameLevelIsFramedAlikeAtEveryFrameRate) {
    const Framing at60 = FrameFirstStop(60);
    // The follow zooms out while the ship sails, past the size the first stop needs.
    EXPECT_GT(at60.arrival.orthoSize, 9);
    for (float hz : {20.f, 144.f}) {
        const Framing f = FrameFirstStop(hz);
        // The ship's own start is rounded to a frame, so compare how far the rig trails it.
        EXPECT_NEAR(f.shipLead, at60.shipLead, 0.25f) << hz << " Hz: the rig trails the ship alike";
        EXPECT_NEAR(f.midLeg.orthoSize, at60.midLeg.orthoSize, 0.1f) << hz << " Hz";
        EXPECT_NEAR(f.arrival.orthoSize, at60.arrival.orthoSize, 0.1f) << hz << " Hz";
        EXPECT_NEAR(f.ready.rig.x, at60.ready.rig.x, 0.01f) << hz << " Hz";
        EXPECT_NEAR(f.ready.rig.y, at60.ready.rig.y, 0.06f) << hz << " Hz";
        EXPECT_NEAR(f.ready.orthoSize, at60.ready.orthoSize, 0.1f) << hz << " Hz";
    }
}

TEST(CameraRig, TheRigsFieldOfViewMatchesTheGameCameraWheneverItsSizeChanges) {
    for (float hz : {20.f, 60.f, 144.f}) {
        const Framing f = FrameFirstStop(hz);
        for (const View& v : {f.midLeg, f.arrival, f.ready})
            EXPECT_NEAR(v.fieldOfView, CameraController::FieldOfViewFor(v.orthoSize), 0.01f)
                << hz << " Hz, size " << v.orthoSize;
    }
}

}  // namespace
