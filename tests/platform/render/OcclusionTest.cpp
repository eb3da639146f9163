// Quads hidden behind opaque ones drawn later in the same pass are left out or cut down; what
// still shows of them must be the pixels they give when drawn alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/render/GLDevice.h"
#include "platform/render/Texture.h"
#include "support/DrawHarness.h"

using namespace eng;

namespace {

constexpr int kSize = 64;

struct Quad {
    float x0, y0, x1, y1;  // in the pass's units: the window spans -1..1 without a matrix
    float z = 0;
    float alpha = 1;
};

struct OcclusionCase {
    const char* name;
    std::vector<Quad> front;  // plain red, drawn after the back quad
    bool frontFirst;          // the back quad is drawn last instead
    bool perspective;         // a perspective pass, the back quad at z = 0
    int hidden, cut;
};
void PrintTo(const OcclusionCase& c, std::ostream* os) { *os << c.name; }

class Occlusion : public ::testing::TestWithParam<OcclusionCase> {};

TEST_P(Occlusion, WhatStillShowsIsDrawnAsBefore) {
    const OcclusionCase& c = GetParam();
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    std::string openError;
    auto window = Window::Open("occlusion test", kSize, kSize, openError);
    ASSERT_TRUE(window) << openError;
    GLDevice device;
    std::string error;
    ASSERT_TRUE(device.Init(error)) << error;
    // An opaque picture whose every texel differs, sampled bilinearly: a texture coordinate
    // moved by a cut would show.
    Bitmap img{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = std::uint8_t(x * 32), p[1] = std::uint8_t(y * 32), p[2] = std::uint8_t((x * 7 + y * 13) * 4);
        }
    auto picture = Texture::FromImage(img);
    std::uint32_t white = SpriteBatch::Pack(Color::white());
    auto put = [](SpriteBatch& b, const DrawState& s, const Quad& q, std::uint32_t color) {
        Vertex* v = b.AddQuads(s, 1);
        v[0] = {q.x0, q.y0, q.z, 0, 0, color};
        v[1] = {q.x1, q.y0, q.z, 1, 0, color};
        v[2] = {q.x1, q.y1, q.z, 1, 1, color};
        v[3] = {q.x0, q.y1, q.z, 0, 1, color};
    };
    // The back quad reaches past the window on the left and the bottom.
    const Quad back{-1.5f, -1.25f, 0.75f, 0.75f};
    // Perspective: the eye 1 unit before z = 0 sees the same -1..1 there.
    Mat4 vp = c.perspective ? Mat4::Perspective(90, 1, 0.1f, 10) * Mat4::Translate({0, 0, 1}) : Mat4::Identity();
    auto draw = [&](bool withFront, RenderStats& stats) {
        SpriteBatch batch;
        if (!c.frontFirst) put(batch, DrawState{picture.get()}, back, white);
        if (withFront)
            for (const Quad& f : c.front) put(batch, DrawState{}, f, SpriteBatch::Pack({1, 0, 0, f.alpha}));
        if (c.frontFirst) put(batch, DrawState{picture.get()}, back, white);
        device.BeginFrame(kSize, kSize);
        device.SetViewport(0, 0, kSize, kSize);
        device.Draw(batch, vp, stats);
        return device.ReadPixels(0, 0, kSize, kSize);
    };
    RenderStats first, alone, stats;
    draw(false, first);  // uploads the picture and learns that it is opaque
    Bitmap reference = draw(false, alone);
    Bitmap frame = draw(true, stats);
    EXPECT_EQ(stats.hiddenQuads, c.hidden);
    EXPECT_EQ(stats.cutQuads, c.cut);
    // Every pixel is the back quad as drawn alone with the front quads laid over it as drawn.
    int worst = 0, covered = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float cx = (float(x) + 0.5f) / kSize * 2 - 1, cy = (float(y) + 0.5f) / kSize * 2 - 1;
            const std::uint8_t* r = reference.at(x, y);
            float want[3] = {float(r[0]), float(r[1]), float(r[2])};
            bool onBack = cx < back.x1 && cy < back.y1;
            for (const Quad& f : c.front) {
                float scale = c.perspective ? 1.f / (1.f + f.z) : 1.f;  // farther looks smaller
                bool under = cx >= f.x0 * scale && cx < f.x1 * scale && cy >= f.y0 * scale && cy < f.y1 * scale;
                if (!under || (c.frontFirst && onBack)) continue;
                ++covered;
                for (int k = 0; k < 3; ++k) want[k] = (k == 0 ? 255 * f.alpha : 0) + want[k] * (1 - f.alpha);
            }
            const std::uint8_t* got = frame.at(x, y);
            for (int k = 0; k < 3; ++k) worst = std::max(worst, int(std::abs(want[k] - float(got[k])) + 0.5f));
        }
    EXPECT_GT(covered, 0) << "the front quads are drawn";
    EXPECT_LE(worst, 1) << "largest difference of a channel from the picture drawn alone with the front over it";
    device.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(
    Passes, Occlusion,
    ::testing::Values(
        OcclusionCase{"whole_screen_in_front", {{-1, -1, 1, 1}}, false, false, 1, 0},
        OcclusionCase{"bottom_band_across", {{-1, -1, 1, 0.25f}}, false, false, 0, 1},
        OcclusionCase{"left_band_up_the_screen", {{-1, -1, -0.5f, 1}}, false, false, 0, 1},
        OcclusionCase{"band_past_the_window_edge", {{-2, 0.5f, 2, 3}}, false, false, 0, 1},
        OcclusionCase{"hole_in_the_middle", {{-0.5f, -0.5f, 0.25f, 0.25f}}, false, false, 0, 0},
        OcclusionCase{"two_strips_side_by_side", {{-1, -1, 0, 1}, {0, -1, 1, 1}}, false, false, 1, 0},
        OcclusionCase{"translucent_front", {{-1, -1, 1, 1, 0, 0.5f}}, false, false, 0, 0},
        OcclusionCase{"front_drawn_first", {{-1, -1, 1, 1}}, true, false, 0, 0},
        OcclusionCase{"perspective_same_depth", {{-1, -1, 1, 0.25f}}, false, true, 0, 1},
        OcclusionCase{"perspective_other_depth", {{-1, -1, 1, 0.25f, 1}}, false, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
