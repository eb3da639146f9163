// A whole throw as a phone sends it: SDL finger events (fractions of the window) go through the
// window's event handling into the input layer, and the real slingshot pulls and fires. A
// second finger that lands and lifts during the pull must neither steal nor end it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "core/Enums.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/DrawHarness.h"
#include "support/PlayScene.h"
#include "support/Subscription.h"

using Tovarn::SlingshootController;
using eng::Vec2;
using eng::Vec3;

namespace {

class FingerThrow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
        std::string error;
        window = eng::Window::Open("finger throw", 1280, 720, error);
        if (!window) GTEST_SKIP() << "no window: " << error;
        ASSERT_TRUE(play.RunUntilReady());
        window->UpdateGameArea();  // the scene's cameras convert against the window's game area
        // The window's own start (mapping, the desktop pointer entering it) is no part of the throw.
        // Under load the server's enter and motion events come late: let them all arrive, then drop
        // whatever pointer events are still queued.
        for (int i = 0; i < 15; ++i) {
            window->PumpEvents();
            SDL_Delay(20);
        }
        SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
        eng::Input::Reset();
        s = play.sling();
    }
    void TearDown() override { eng::Input::Reset(); }

    // Game-screen pixels to the window fractions a touch screen reports.
    Vec2 Fraction(Vec2 screen) const {
        Vec2 a = window->WindowToScreen({0, 0});
        Vec2 b = window->WindowToScreen({float(window->width()), float(window->height())});
        return {(screen.x - a.x) / (b.x - a.x), (screen.y - a.y) / (b.y - a.y)};
    }
    void Finger(Uint32 type, SDL_FingerID id, Vec3 world) {
        Vec2 f = Fraction(play.Screen(world));
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = f.x;
        e.tfinger.y = f.y;
        e.tfinger.pressure = type == SDL_FINGERUP ? 0.f : 1.f;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // One frame as the program runs it: the window's events, then the world.
    void Frame() {
        ASSERT_TRUE(window->PumpEvents());
        play.h().Step();
    }

    std::unique_ptr<eng::Window> window;
    testing_support::PlayScene play;
    SlingshootController* s = nullptr;
};

TEST_F(FingerThrow, DownMovesAndUpThrowAndASecondFingerDuringThePullChangesNothing) {
    std::vector<Vec3> fired;
    testing_support::Subscription<Vec3, float, float> onFire{SlingshootController::onBabyFire,
                                                             [&](Vec3 end, float, float) { fired.push_back(end); }};
    Vec3 m = s->slingshotMiddle();
    Vec3 start = s->baby->transform()->position();
    Vec3 pull = m + Vec3(-1.2f, -0.9f, 0);
    Vec3 elsewhere = m + Vec3(6, 3, 0);

    Finger(SDL_FINGERDOWN, 7, start);
    Frame();
    for (int i = 1; i <= 8; ++i) {
        Finger(SDL_FINGERMOTION, 7, start + (pull - start) * (float(i) / 8));
        if (i == 3) Finger(SDL_FINGERDOWN, 8, elsewhere);
        if (i == 5) Finger(SDL_FINGERMOTION, 8, elsewhere + Vec3(1, -2, 0));
        if (i == 6) Finger(SDL_FINGERUP, 8, elsewhere + Vec3(1, -2, 0));
        Frame();
        ASSERT_EQ(s->slingshotState, SlingshotState::UserPulling) << "frame " << i << " of the pull";
    }
    EXPECT_EQ(eng::Input::touchCount(), 1) << "the second finger has lifted";
    Vec3 at = s->baby->transform()->position();
    EXPECT_LT(Vec3::Distance(at, pull), 0.05f) << "the pouch follows the first finger, not the second";
    EXPECT_TRUE(fired.empty()) << "the second finger's lift is no release";

    Finger(SDL_FINGERUP, 7, pull);
    Frame();
    ASSERT_EQ(fired.size(), 1u) << "lifting the pulling finger throws";
    EXPECT_EQ(s->slingshotState, SlingshotState::BirdFlying);
    EXPECT_EQ(s->baby->body()->bodyType(), eng::RigidbodyType2D::Dynamic);
    EXPECT_GT(s->baby->body()->velocity().x, 1.f) << "thrown forwards, away from the pull";
}

}  // namespace
