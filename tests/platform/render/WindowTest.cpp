// The window's part: the letterboxed game area and the conversion of SDL events into Input.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/render/Letterbox.h"
#include "support/DrawHarness.h"

using namespace eng;
using testing_support::DrawFixture;
using testing_support::Rgb;

namespace {

// The aspect is width divided by height, and 0 asks for no particular shape. The expected area is
// x, y, width and height in window pixels.
struct FitCase {
    int w, h;
    float aspect;
    GameArea expected;
};

class Fitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fitting, GameAreaIsTheLargestCentredAreaOfTheAspect) {
    const FitCase& c = GetParam();
    EXPECT_EQ(Letterbox::Fit(c.w, c.h, c.aspect), c.expected);
}

// For 4:3 the full height gives a width of 720 * 4 / 3 = 960, leaving (1280 - 960) / 2 = 160 on
// each side. In the tall window the width decides: 720 * 9 / 16 = 405 high, and (1280 - 405) / 2 =
// 437.5 is rounded down to 437. At 1 x 1 the height would be half a pixel and is held at 1.
INSTANTIATE_TEST_SUITE_P(
    Framings, Fitting,
    ::testing::Values(FitCase{1280, 720, 0, {0, 0, 1280, 720}},             // no aspect: the whole window
                      FitCase{1280, 720, 16.f / 9.f, {0, 0, 1280, 720}},    // already that shape
                      FitCase{1280, 720, 4.f / 3.f, {160, 0, 960, 720}},    // tablet: bars left and right
                      FitCase{1280, 720, 5.f / 4.f, {190, 0, 900, 720}},
                      FitCase{1280, 720, 3.f / 2.f, {100, 0, 1080, 720}},
                      FitCase{1280, 720, 2.f, {0, 40, 1280, 640}},          // long phone: bars above and below
                      FitCase{720, 1280, 16.f / 9.f, {0, 437, 720, 405}},   // a tall window
                      FitCase{1, 1, 2.f, {0, 0, 1, 1}}));                   // never empty

struct RangeCase {
    int w, h;
    GameArea expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// RangeCase. Without it a case would be printed as raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.w << "x" << c.h; }

class FittingWithin : public ::testing::TestWithParam<RangeCase> {};

// A landscape range of 5:4 to 2:1.
TEST_P(FittingWithin, TheWholeWindowInsideTheRangeAndBarsOutside) {
    const RangeCase& c = GetParam();
    EXPECT_EQ(Letterbox::FitWithin(c.w, c.h, 1.25f, 2.f), c.expected);
}

// Both limits belong to the range. Outside it the nearer limit is used: 600 x 900 is narrower than
// 1.25, so the height becomes 600 / 1.25 = 480 at y (900 - 480) / 2 = 210; 2000 x 500 is wider
// than 2, so the width becomes 500 * 2 = 1000 at x 500.
INSTANTIATE_TEST_SUITE_P(
    WindowSizes, FittingWithin,
    ::testing::Values(RangeCase{1280, 720, {0, 0, 1280, 720}},     // inside
                      RangeCase{1000, 800, {0, 0, 1000, 800}},     // on the narrow edge
                      RangeCase{1600, 800, {0, 0, 1600, 800}},     // on the wide edge
                      RangeCase{600, 900, {0, 210, 600, 480}},     // portrait: a 5:4 band
                      RangeCase{800, 800, {0, 80, 800, 640}},      // square
                      RangeCase{2000, 500, {500, 0, 1000, 500}},   // very long: 2:1 in the middle
                      RangeCase{1, 1, {0, 0, 1, 1}}));             // never empty

TEST(Letterbox, OpenBoundsLeaveThatSideFree) {
    // A bound of 0 is no bound: 4:1 would get side bars under a limit of 2, and the 2:3 window
    // below would get bars under a limit of 1.25.
    EXPECT_EQ(Letterbox::FitWithin(2000, 500, 1.25f, 0), (GameArea{0, 0, 2000, 500}));
    EXPECT_EQ(Letterbox::FitWithin(600, 900, 0, 2.f), (GameArea{0, 0, 600, 900}));
}

TEST(Letterbox, WindowPointsBecomeGameScreenPixels) {
    GameArea area = Letterbox::Fit(400, 200, 1);  // 200 x 200 at x 100
    // High-DPI: the window is 200 x 100 units over 400 x 200 pixels.
    Vec2 p = Letterbox::WindowToScreen({50, 0}, 200, 100, 400, 200, area);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 200);
    p = Letterbox::WindowToScreen({150, 100}, 200, 100, 400, 200, area);
    EXPECT_FLOAT_EQ(p.x, 200);
    EXPECT_FLOAT_EQ(p.y, 0);
}

class WideWindow : public DrawFixture {
protected:
    WideWindow() {
        width = 200;
        height = 100;
    }
    // Takes window coordinates from the upper left, as SDL does. SDL_Event is a union, so only the
    // member belonging to the type is filled; the rest stays zero, including the mouse id that
    // would mark a touch echo.
    SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    SDL_Event Key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        // Only the keycode is set and the scancode stays 0, so the tests using this depend on the
        // mapping by keycode.
        e.key.keysym.sym = k;
        return e;
    }
};

TEST_F(WideWindow, AspectLetterboxesTheGameAreaWithBlackBars) {
    // The new area applies at once, before any frame: 100 x 100 in the middle of 200 x 100.
    d->window()->SetAspect(1);
    EXPECT_EQ(Screen::width(), 100);
    EXPECT_EQ(Screen::height(), 100);
    EXPECT_EQ(Screen::offsetX(), 50);
    EXPECT_EQ(Screen::offsetY(), 0);
    Camera* cam = d->AddCamera(1, {1, 0, 0, 1});
    EXPECT_FLOAT_EQ(cam->aspect(), 1);
    // Given in game pixels, so 0..10 should land at window x 50..60.
    d->renderer().SubmitQuad(ScreenQuad::FromRect({0, 0, 10, 10}, {0, 1, 0, 1}));
    d->Frame();
    // This bitmap is the whole window, bars included, so the points below are window pixels with y
    // counted up.
    const Bitmap& frame = d->lastFrame();
    ASSERT_EQ(frame.width, 200);
    auto px = [&](int x, int y) { return Rgb{frame.at(x, y)[0], frame.at(x, y)[1], frame.at(x, y)[2]}; };
    EXPECT_EQ(px(25, 50), (Rgb{0, 0, 0})) << "left bar";
    EXPECT_EQ(px(175, 50), (Rgb{0, 0, 0})) << "right bar";
    EXPECT_EQ(px(51, 50), (Rgb{255, 0, 0})) << "game area";
    EXPECT_EQ(px(148, 50), (Rgb{255, 0, 0})) << "game area";
    EXPECT_EQ(px(55, 5), (Rgb{0, 255, 0})) << "screen-space quads start at the game area's corner";
    EXPECT_EQ(px(45, 5), (Rgb{0, 0, 0})) << "and stay out of the bars";
}

TEST_F(WideWindow, PointerArrivesInGameScreenPixelsFromTheLowerLeft) {
    // Input is static and outlives the test, so it is reset on the way in and on the way out.
    Input::Reset();
    d->window()->SetAspect(1);  // game area x 50..150 of the window
    // Window x 60 less the bar of 50 is 10, and y 10 from the top is 100 - 10 = 90 from the
    // bottom.
    EXPECT_TRUE(d->window()->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 60, 10)));
    d->Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 10);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 90);
    // The position is current as soon as the event is handled. The button edges, by contrast, are
    // read after a Frame.
    d->window()->HandleEvent(Mouse(SDL_MOUSEMOTION, 150, 100));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 100);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 0);
    d->window()->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 150, 100));
    d->Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // SDL numbers the right button 3 and Input numbers it 1; the left one is 1 in SDL and 0 in
    // Input.
    d->window()->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_BUTTON_RIGHT));
    d->Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Input::Reset();
}

TEST_F(WideWindow, TouchesArriveAsTouchesOnly) {
    Input::Reset();
    // With this hint at 0 SDL does not make mouse events out of touches.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window. No aspect is set here, so 0.25
    // becomes x 200 * 0.25 = 50 and y 100 - 100 * 0.25 = 75.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;
    d->window()->HandleEvent(e);
    // A touch SDL also reports as a mouse click must not press a second time.
    SDL_Event echo = Mouse(SDL_MOUSEBUTTONDOWN, 120, 10);
    echo.button.which = SDL_TOUCH_MOUSEID;
    d->window()->HandleEvent(echo);
    d->Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 7);
    EXPECT_FLOAT_EQ(t.position.x, 50);
    EXPECT_FLOAT_EQ(t.position.y, 75);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    // The pointer follows the touch itself. Had the echo at y 10 been taken, this would be 90.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 75) << "the echo did not move the pointer";
    // The same event is reused so that the finger id matches the touch being ended.
    e.type = SDL_FINGERUP;
    d->window()->HandleEvent(e);
    d->Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::Reset();
}

TEST_F(WideWindow, BackKeyAndEscapeAreTheSameKey) {
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        // Cleared for each key, so the second one cannot pass on what the first left behind.
        Input::Reset();
        d->window()->HandleEvent(Key(SDL_KEYDOWN, k));
        d->Frame();
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << SDL_GetKeyName(k);
        d->window()->HandleEvent(Key(SDL_KEYUP, k));
        // The release is seen without another Frame.
        EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    }
    Input::Reset();
}

TEST_F(WideWindow, ResizeMovesTheGameArea) {
    d->window()->SetAspect(1);
    SDL_SetWindowSize(d->window()->sdl(), 300, 100);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // The event carries no size, so the window has to ask SDL for the new one. With 300 x 100 and
    // aspect 1 the area is 100 wide at x (300 - 100) / 2 = 100.
    d->window()->HandleEvent(e);
    EXPECT_EQ(d->window()->drawableWidth(), 300);
    EXPECT_EQ(Screen::width(), 100);
    EXPECT_EQ(Screen::offsetX(), 100);
}

TEST_F(WideWindow, AspectRangeLetterboxesAWindowOutsideIt) {
    d->window()->SetAspectRange(1.25f, 2.f);
    EXPECT_EQ(Screen::width(), 200) << "2:1 is inside the range";
    SDL_SetWindowSize(d->window()->sdl(), 100, 200);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    d->window()->HandleEvent(e);
    // 100 x 200 is narrower than 1.25, so the height is 100 / 1.25 = 80 and y is (200 - 80) / 2 =
    // 60.
    EXPECT_EQ(d->window()->gameArea(), (GameArea{0, 60, 100, 80}));
    EXPECT_EQ(Screen::height(), 80);
    EXPECT_EQ(Screen::offsetY(), 60);
    // 0.5 is exactly the window's shape, so the bars go, although the range alone would keep them.
    d->window()->SetAspect(0.5f);
    EXPECT_EQ(d->window()->gameArea(), (GameArea{0, 0, 100, 200})) << "a chosen aspect wins over the range";
}

TEST_F(WideWindow, LowMemoryNoticeReachesTheGame) {
    int notices = 0;
    Application::lowMemory() += Delegate<>(this, 1, [&] { ++notices; });
    SDL_Event e{};
    e.type = SDL_APP_LOWMEMORY;
    EXPECT_TRUE(d->window()->HandleEvent(e));
    EXPECT_EQ(notices, 1);
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_TRUE(d->window()->PumpEvents());
    EXPECT_EQ(notices, 2) << "through the window's own event loop";
    // A lambda cannot be compared, so the delegate is identified by its owner and number, and the
    // function is left null.
    Application::lowMemory() -= Delegate<>(this, 1, nullptr);
}

TEST_F(WideWindow, QuitEventEndsTheLoop) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    // False tells the caller to stop; an ordinary key press must return true.
    EXPECT_FALSE(d->window()->HandleEvent(e));
    EXPECT_TRUE(d->window()->HandleEvent(Key(SDL_KEYDOWN, SDLK_SPACE)));
    Input::Reset();
}

}  // namespace

namespace {

// F11 without a window manager (as under a bare X server): the request for fullscreen is never
// granted there, so the window must cover the display some other way, and SDL's sizes, the
// game area and the pointer conversion must all follow what the surface really is.
class SmallWindow : public DrawFixture {
protected:
    SmallWindow() {
        width = 320;
        height = 180;
    }
    // Checks one state of the window from the surface down to a drawn pixel. It assumes there are
    // no bars, since it expects the window's corner to be the game area's corner, and it renders a
    // frame, so the caller adds a camera first.
    void ExpectInStep(const char* when) {
        Window* w = d->window();
        int sw = 0, sh = 0;
        // Where the system cannot tell the surface size, only this comparison is left out and the
        // rest still runs.
        if (w->SystemDrawableSize(sw, sh)) {
            EXPECT_EQ(sw, w->drawableWidth()) << when << ": the real surface and the drawable";
            EXPECT_EQ(sh, w->drawableHeight()) << when;
        }
        GameArea area = Letterbox::Fit(w->drawableWidth(), w->drawableHeight(), w->aspect());
        EXPECT_EQ(w->gameArea(), area) << when;
        EXPECT_EQ(Screen::width(), area.width) << when;
        EXPECT_EQ(Screen::height(), area.height) << when;
        // The window's top right pixel is the game area's top right.
        Vec2 p = w->WindowToScreen({float(w->width()), 0});
        EXPECT_FLOAT_EQ(p.x, float(area.width)) << when;
        EXPECT_FLOAT_EQ(p.y, float(area.height)) << when;
        // What is drawn at the game area's top right lands in the surface's top right pixel.
        d->renderer().SubmitQuad(ScreenQuad::FromRect({float(area.width) - 8, float(area.height) - 8, 8, 8}, {0, 1, 0, 1}));
        d->Frame();
        const Bitmap& frame = d->lastFrame();
        ASSERT_EQ(frame.width, w->drawableWidth()) << when;
        // Two pixels in from the corner, well inside the 8 px quad. At 320 x 180 the quad covers x
        // 312..320 and y 172..180, and the sample is (318, 178).
        const unsigned char* px = frame.at(frame.width - 2, frame.height - 2);
        EXPECT_EQ((Rgb{px[0], px[1], px[2]}), (Rgb{0, 255, 0})) << when << ": top right of the drawn frame";
    }
};

TEST_F(SmallWindow, FullscreenKeepsSurfaceGameAreaAndPointerInStep) {
    // Blue behind the green quad, so a missed corner cannot pass by chance.
    d->AddCamera(1, {0, 0, 1, 1});
    int sw = 0, sh = 0;
    if (!d->window()->SystemDrawableSize(sw, sh)) GTEST_SKIP() << "the windowing system cannot tell the surface size";
    SDL_Rect display{};
    // Taken before the switch, from the display the window is on, as the size that fullscreen has
    // to reach.
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(d->window()->sdl()), &display), 0);
    ExpectInStep("windowed");
    d->window()->SetFullscreen(true);
    EXPECT_TRUE(d->window()->fullscreen());
    EXPECT_EQ(d->window()->drawableWidth(), display.w);
    EXPECT_EQ(d->window()->drawableHeight(), display.h);
    ExpectInStep("fullscreen");
    d->window()->SetFullscreen(false);
    EXPECT_FALSE(d->window()->fullscreen());
    // Leaving fullscreen must bring back the size the fixture asked for, not just any windowed
    // size.
    EXPECT_EQ(d->window()->drawableWidth(), 320);
    EXPECT_EQ(d->window()->drawableHeight(), 180);
    ExpectInStep("back in a window");
}

}  // namespace
