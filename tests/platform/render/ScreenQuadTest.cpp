// The screen-space entry points the interface draws with: quads in game-screen pixels, their
// textures (text arrives as SDL surfaces), stencil clipping and passes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/render/Texture.h"
#include "support/DrawHarness.h"

using namespace eng;
using testing_support::DrawFixture;
using testing_support::Rgb;

namespace {

// Queues coloured or textured quads, directly or from a screen pass callback, runs a frame of the
// 200 x 200 window and compares single pixels read back from it. Positions count from the lower
// left, for the quads and for the pixels read. The queue is emptied by each frame, so a test that
// draws twice submits its quad again. Submission order matters where quads overlap or where one
// writes the stencil that later ones test.
const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

// A surface as SDL_ttf hands one over: top row first.
SDL_Surface* TwoByTwo(Uint32 topLeft, Uint32 topRight, Uint32 bottomLeft, Uint32 bottomRight) {
    // The caller owns the surface and frees it. In ARGB8888 the top byte is alpha, so 0xFFFF0000
    // is opaque red.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    // The pitch is in bytes and may include padding, so the second row starts pitch / 4 four-byte
    // pixels on, not necessarily at index 2.
    int stride = s->pitch / 4;
    px[0] = topLeft;
    px[1] = topRight;
    px[stride] = bottomLeft;
    px[stride + 1] = bottomRight;
    return s;
}

// The rectangle is x, y, width, height: it covers x 10 to 60 and y 20 to 50. Two samples lie 2
// pixels inside opposite corners, the other two 2 pixels past the right and top edges.
TEST_F(DrawFixture, QuadLandsOnScreenPixelsFromTheLowerLeft) {
    d->renderer().SubmitQuad(ScreenQuad::FromRect({10, 20, 50, 30}, {1, 0, 0, 1}));
    d->Frame();
    EXPECT_TRUE(Near(d->At(12, 22), kRed)) << d->At(12, 22);
    EXPECT_TRUE(Near(d->At(58, 48), kRed)) << d->At(58, 48);
    EXPECT_TRUE(Near(d->At(62, 30), kBlack)) << d->At(62, 30);
    EXPECT_TRUE(Near(d->At(30, 52), kBlack)) << d->At(30, 52);
    EXPECT_EQ(d->renderer().stats().screenQuads, 1);
    d->Frame();  // the queue is for one frame only
    EXPECT_TRUE(Near(d->At(30, 30), kBlack)) << d->At(30, 30);
    EXPECT_EQ(d->renderer().stats().screenQuads, 0);
}

TEST_F(DrawFixture, SurfaceBecomesATextureTheRightWayUp) {
    SDL_Surface* s = TwoByTwo(0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00);
    std::string error;
    auto texture = Texture::FromSurface(s, error);
    // Freed before the first draw, so the texture must not depend on the surface's memory any
    // more.
    SDL_FreeSurface(s);
    ASSERT_TRUE(texture) << error;
    // Point sampling makes each texel a flat block of 100 x 100 pixels, and the samples read the
    // four block centres.
    texture->SetFilterMode(FilterMode::Point);
    EXPECT_EQ(texture->width(), 2);
    d->renderer().SubmitQuad(ScreenQuad::FromRect({0, 0, 200, 200}, Color::white(), texture.get()));
    d->Frame();
    EXPECT_TRUE(Near(d->At(50, 150), kRed)) << d->At(50, 150);
    EXPECT_TRUE(Near(d->At(150, 150), kGreen)) << d->At(150, 150);
    EXPECT_TRUE(Near(d->At(50, 50), kBlue)) << d->At(50, 50);
    EXPECT_TRUE(Near(d->At(150, 50), kYellow)) << d->At(150, 50);

    // A label whose text changed: same texture object, new pixels and size.
    SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 4, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(green, nullptr, 0xFF00FF00);
    ASSERT_TRUE(texture->SetPixels(green, error)) << error;
    SDL_FreeSurface(green);
    EXPECT_EQ(texture->width(), 4);
    d->renderer().SubmitQuad(ScreenQuad::FromRect({0, 0, 200, 200}, Color::white(), texture.get()));
    d->Frame();
    EXPECT_TRUE(Near(d->At(50, 50), kGreen)) << d->At(50, 50);
}

TEST_F(DrawFixture, UvRectSelectsPartOfATexture) {
    SDL_Surface* s = TwoByTwo(0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00);
    std::string error;
    auto texture = Texture::FromSurface(s, error);
    SDL_FreeSurface(s);
    // Pixel 10 of the 100 samples u at about 0.55; a bilinear filter would mix in some 40% of the
    // texel to its left there.
    texture->SetFilterMode(FilterMode::Point);
    // The upper right texel alone.
    d->renderer().SubmitQuad(ScreenQuad::FromRect({0, 0, 100, 100}, Color::white(), texture.get(), {0.5f, 0.5f, 0.5f, 0.5f}));
    d->Frame();
    EXPECT_TRUE(Near(d->At(10, 10), kGreen)) << d->At(10, 10);
    EXPECT_TRUE(Near(d->At(90, 90), kGreen)) << d->At(90, 90);
}

TEST_F(DrawFixture, StencilWriteClipsLaterQuads) {
    Renderer& r = d->renderer();
    ScreenQuad mask = ScreenQuad::FromRect({0, 0, 100, 200});
    mask.stencil = StencilMode::Write;
    mask.stencilRef = 3;
    // Goes first, because the next two quads test the value it leaves: 3 where x is below 100,
    // something else to the right.
    r.SubmitQuad(mask);
    ScreenQuad inside = ScreenQuad::FromRect({0, 0, 200, 100}, {0, 0, 1, 1});
    inside.stencil = StencilMode::Equal;
    inside.stencilRef = 3;
    r.SubmitQuad(inside);
    ScreenQuad outside = ScreenQuad::FromRect({0, 100, 200, 100}, {1, 0, 0, 1});
    outside.stencil = StencilMode::NotEqual;
    outside.stencilRef = 3;
    r.SubmitQuad(outside);
    d->Frame();
    EXPECT_TRUE(Near(d->At(50, 50), kBlue)) << "inside the written area";
    EXPECT_TRUE(Near(d->At(150, 50), kBlack)) << "clipped away";
    EXPECT_TRUE(Near(d->At(50, 150), kBlack)) << "the mask draws no colour";
    EXPECT_TRUE(Near(d->At(150, 150), kRed)) << "outside the written area";
}

TEST_F(DrawFixture, ScreenPassesRunInOrderAfterTheCameras) {
    d->AddCamera(1, {0, 0, 1, 1});
    std::vector<int> calls;
    Renderer& r = d->renderer();
    // Registered first but with the higher order, so the call list {1, 2} shows that passes are
    // sorted by order and not by registration.
    int late = r.AddScreenPass([&] {
        calls.push_back(2);
        r.SubmitQuad(ScreenQuad::FromRect({0, 0, 100, 100}, {0, 1, 0, 1}));
    }, 10);
    r.AddScreenPass([&] {
        calls.push_back(1);
        r.SubmitQuad(ScreenQuad::FromRect({0, 0, 200, 200}, {1, 0, 0, 1}));
    }, -5);
    d->Frame();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_TRUE(Near(d->At(50, 50), kGreen)) << "the later pass is drawn over the earlier";
    EXPECT_TRUE(Near(d->At(150, 150), kRed)) << "over the camera's clear colour";
    r.RemoveScreenPass(late);
    d->Frame();
    // Two calls from the first frame and one from the second, where only the pass of order -5 is
    // left.
    EXPECT_EQ(calls.size(), 3u);
}

}  // namespace
