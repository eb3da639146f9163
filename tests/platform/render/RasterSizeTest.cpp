#include <algorithm>
// SVG rasters are made no finer than the screen shows them: a step of the raster ladder above
// the drawn size (twice it for small pictures), made again finer when the sprite is shown larger, never coarser again and
// never past the file's raster scale; the picture stays the same through every change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/ImageFile.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "support/DrawHarness.h"

using namespace eng;
using testing_support::DrawFixture;
using testing_support::Near;
using testing_support::Rgb;

namespace {

TEST(RasterStep, TheCoarsestQuarterPowerOfTwoThatHoldsTheView) {
    struct Case {
        float need, step;
    };
    const float q = std::exp2(-0.25f);
    for (const Case& c : {Case{1, 1}, Case{3, 1}, Case{0.99f, 1}, Case{q, q}, Case{0.5f, 0.5f}, Case{0.51f, q * q * q},
                          Case{0.3f, q * q * q * q * q * q}, Case{0.125f, 0.125f}, Case{0.001f, 1.f / 64},
                          Case{0, 1.f / 64}})
        EXPECT_NEAR(Texture::RasterStep(c.need), c.step, 1e-5f) << "need " << c.need;
}

// The rasterizer rounds its size up from a scale; a size it misses by a texel would neither
// go on an atlas page nor be found again in the raster cache.
TEST(RasterStep, ARasterIsExactlyTheSizeAskedFor) {
    for (int px : {166, 83, 7, 300}) {
        std::string text = testing_support::SquareSvg(px, "#ff0000");
        for (int side : {42, 21, 5, 1, 333}) {
            Bitmap out;
            std::string problem;
            ASSERT_TRUE(ImageFile::RasterizeSvgText(text, side, side, out, problem)) << problem;
            EXPECT_EQ(out.width, side) << px << " px at " << side;
            EXPECT_EQ(out.height, side) << px << " px at " << side;
            // The whole square is still there: red up to the corners (edges filtered a little).
            EXPECT_GE(int(out.at(0, 0)[0]), 240) << px << " px at " << side;
            EXPECT_GE(int(out.at(side - 1, side - 1)[3]), 240) << px << " px at " << side;
        }
    }
}

// Tiles laid side by side (the sea, the sky strips) meet without a seam only if the picture
// fills its raster to every edge: at a size that is not an exact multiple of the document's, a
// scale fitted to the tighter side left the other side's last texels half covered.
TEST(RasterStep, AnOpaquePictureFillsItsRasterToEveryEdge) {
    struct Case { int w, h, side_w, side_h; };
    for (const Case& c : {Case{300, 100, 97, 32}, Case{300, 100, 98, 33}, Case{128, 2048, 7, 109}, Case{4096, 256, 1111, 70},
                          Case{512, 512, 333, 334}, Case{1200, 3824, 301, 959}}) {
        std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(c.w) + "\" height=\"" +
                           std::to_string(c.h) + "\"><rect width=\"" + std::to_string(c.w) + "\" height=\"" +
                           std::to_string(c.h) + "\" fill=\"#2050a0\"/></svg>";
        Bitmap out;
        std::string problem;
        ASSERT_TRUE(ImageFile::RasterizeSvgText(text, c.side_w, c.side_h, out, problem)) << problem;
        ASSERT_EQ(out.width, c.side_w);
        ASSERT_EQ(out.height, c.side_h);
        int thin = 255;
        for (int x = 0; x < out.width; ++x) thin = std::min({thin, int(out.at(x, 0)[3]), int(out.at(x, out.height - 1)[3])});
        for (int y = 0; y < out.height; ++y) thin = std::min({thin, int(out.at(0, y)[3]), int(out.at(out.width - 1, y)[3])});
        EXPECT_GE(thin, 250) << c.w << "x" << c.h << " at " << c.side_w << "x" << c.side_h;
    }
}

// Left half red, right half blue, 400 x 200 px: 800 x 400 texels at the raster scale.
std::string HalvesSvg() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"200\">"
           "<rect width=\"200\" height=\"200\" fill=\"#ff0000\"/>"
           "<rect x=\"200\" width=\"200\" height=\"200\" fill=\"#0000ff\"/></svg>";
}

TEST_F(DrawFixture, ASpriteIsRasterizedAtTheSizeItIsShownAndAgainWhenShownLarger) {
    d->content().Write("sprites/halves.svg", HalvesSvg());
    d->AddCamera(1);  // 100 px a world unit in the 200 x 200 window
    SpriteRenderer* sr = d->AddSprite("Halves", "sprites/halves.svg", {0, 0, 0});
    Texture& t = *sr->sprite->texture();
    ASSERT_EQ(t.fullWidth(), 800);
    struct Step {
        float scale;        // of the 4 x 2 unit sprite
        int width, height;  // texels it is made at
        const char* why;
    };
    for (const Step& s : {Step{0.25f, 200, 100, "100 px on screen: a small picture gets twice that"},
                          Step{0.3f, 283, 141, "120 px: the step above 240"},
                          Step{0.1f, 283, 141, "shown smaller again: kept as it is"},
                          Step{1, 566, 283, "400 x 200 px: made again finer, the step above 528 across"},
                          Step{5, 800, 400, "2000 px: no finer than the raster scale"}}) {
        sr->transform()->SetLocalScale({s.scale, s.scale, 1});
        d->Frame();
        EXPECT_EQ(t.width(), s.width) << s.why;
        EXPECT_EQ(t.height(), s.height) << s.why;
        // A quarter of the sprite's width either side of its middle: red, then blue.
        int q = std::max(1, int(std::lround(100 * s.scale)));
        int left = std::max(0, 100 - q), right = std::min(199, 100 + q);
        EXPECT_TRUE(Near(d->At(left, 100), {255, 0, 0})) << s.why << ": " << d->At(left, 100);
        EXPECT_TRUE(Near(d->At(right, 100), {0, 0, 255})) << s.why << ": " << d->At(right, 100);
    }
}

// A small picture that grows (an effect scaling up) is made again once, at its full raster,
// not at every step it passes.
TEST_F(DrawFixture, ASmallPictureThatGrowsGoesToItsFullRasterAtOnce) {
    d->content().Write("sprites/burst.svg", testing_support::SquareSvg(200, "#ffcc00"));  // 400 x 400 texels
    d->AddCamera(1);
    SpriteRenderer* sr = d->AddSprite("Burst", "sprites/burst.svg", {0, 0, 0});
    Texture& t = *sr->sprite->texture();
    sr->transform()->SetLocalScale({0.05f, 0.05f, 1});  // 10 px
    d->Frame();
    EXPECT_EQ(t.width(), 21) << "the step above twice 10 px";
    sr->transform()->SetLocalScale({0.1f, 0.1f, 1});
    d->Frame();
    EXPECT_EQ(t.width(), 400) << "grown: its whole raster";
    EXPECT_TRUE(Near(d->At(100, 100), {255, 204, 0})) << d->At(100, 100);
}

// Two sprites of one file: the larger view decides.
TEST_F(DrawFixture, TheLargestViewOfAFileInAFrameDecidesItsRaster) {
    d->content().Write("sprites/halves.svg", HalvesSvg());
    d->AddCamera(1);
    SpriteRenderer* small = d->AddSprite("Small", "sprites/halves.svg", {0, 0.5f, 0});
    SpriteRenderer* large = d->AddSprite("Large", "sprites/halves.svg", {0, -0.5f, 0});
    small->transform()->SetLocalScale({0.1f, 0.1f, 1});
    large->transform()->SetLocalScale({0.45f, 0.45f, 1});
    d->Frame();
    EXPECT_EQ(small->sprite->texture()->width(), 336) << "180 x 90 px: the step above 308 texels across";
    EXPECT_TRUE(Near(d->At(90, 50), {255, 0, 0})) << d->At(90, 50);
    EXPECT_TRUE(Near(d->At(110, 150), {0, 0, 255})) << d->At(110, 150);
}

}  // namespace
