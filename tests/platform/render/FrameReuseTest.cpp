// A frame the same as the one on screen is not drawn again, and the window does not present
// it again; any change of what would be drawn, and a window that lost its picture, draw anew.
// Reading the pixels of a frame that was not drawn still gives the frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Camera.h"
#include "platform/Transform.h"
#include "platform/render/GLDevice.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "support/DrawHarness.h"

using namespace eng;
using testing_support::DrawFixture;
using testing_support::DrawHarness;
using testing_support::Rgb;
using testing_support::SquareSvg;

namespace {

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

Bitmap OnePixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Bitmap{1, 1, {r, g, b, 255}}; }

Rgb Pixel(const Bitmap& frame, int x, int y) {
    const std::uint8_t* p = frame.at(x, y);
    return {p[0], p[1], p[2]};
}

// A camera over black showing a red square in the middle (pixels 50 to 150), and an
// interface quad of a one-texel picture at the lower left (pixels 0 to 20).
struct Scene {
    Camera* camera;
    SpriteRenderer* square;
    std::shared_ptr<Texture> badge = Texture::FromImage(OnePixel(0, 0, 255));
};

struct ReuseCase {
    const char* name;
    std::function<void(DrawHarness&, Scene&)> change;
    int x, y;  // a pixel that shows the change
    Rgb after;
};
void PrintTo(const ReuseCase& c, std::ostream* os) { *os << c.name; }

class FrameReuse : public DrawFixture, public ::testing::WithParamInterface<ReuseCase> {};

TEST_P(FrameReuse, UnchangedFrameIsNotDrawnAgainAndAChangeIs) {
    const ReuseCase& c = GetParam();
    d->content().Write("sprites/red.svg", SquareSvg(100, "#ff0000"));
    Scene scene{d->AddCamera(), d->AddSprite("Square", "sprites/red.svg", {0, 0, 0})};
    Renderer& r = d->renderer();
    r.AddScreenPass([&] { r.SubmitQuad(ScreenQuad::FromRect({0, 0, 20, 20}, Color::white(), scene.badge.get())); });
    World& w = d->world();
    w.Frame(1.f / 60.f);
    ASSERT_FALSE(r.stats().reused);
    EXPECT_GT(r.stats().drawCalls, 0);
    Bitmap first = r.ReadFramebuffer();

    unsigned begun = GLDevice::framesBegun();
    w.Frame(1.f / 60.f);
    EXPECT_TRUE(r.stats().reused) << "nothing changed";
    EXPECT_EQ(r.stats().drawCalls, 0);
    EXPECT_EQ(GLDevice::framesBegun(), begun) << "no frame begun, so the window would not present";
    Bitmap again = r.ReadFramebuffer();  // drawn for the reading: the back buffer was not
    ASSERT_EQ(again.rgba.size(), first.rgba.size());
    EXPECT_TRUE(again.rgba == first.rgba) << "the frame read is the frame shown";
    EXPECT_EQ(Pixel(again, 100, 100), kRed);
    EXPECT_EQ(Pixel(again, 10, 10), kBlue);

    c.change(*d, scene);
    w.Frame(1.f / 60.f);
    EXPECT_FALSE(r.stats().reused) << "after the change";
    EXPECT_GT(r.stats().drawCalls, 0);
    Bitmap changed = r.ReadFramebuffer();
    EXPECT_TRUE(Near(Pixel(changed, c.x, c.y), c.after)) << Pixel(changed, c.x, c.y) << " instead of " << c.after;

    w.Frame(1.f / 60.f);
    EXPECT_TRUE(r.stats().reused) << "still again once the change is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FrameReuse,
    ::testing::Values(
        ReuseCase{"sprite_moved", [](DrawHarness&, Scene& s) { s.square->transform()->SetPosition({0.6f, 0, 0}); },
                  60, 100, kBlack},
        ReuseCase{"sprite_tinted", [](DrawHarness&, Scene& s) { s.square->color = {0, 0, 0, 1}; }, 100, 100, kBlack},
        ReuseCase{"camera_background", [](DrawHarness&, Scene& s) { s.camera->backgroundColor = Color::white(); },
                  30, 180, kWhite},
        ReuseCase{"picture_replaced", [](DrawHarness&, Scene& s) { s.badge->SetImage(OnePixel(0, 255, 0)); }, 10, 10,
                  kGreen},
        ReuseCase{"repaint_asked", [](DrawHarness&, Scene&) { GLDevice::RequestRepaint(); }, 100, 100, kRed},
        ReuseCase{"window_exposed",
                  [](DrawHarness& h, Scene&) {
                      SDL_Event e{};
                      e.type = SDL_WINDOWEVENT;
                      e.window.event = SDL_WINDOWEVENT_EXPOSED;
                      e.window.windowID = SDL_GetWindowID(h.window()->sdl());
                      h.window()->HandleEvent(e);
                  },
                  100, 100, kRed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
