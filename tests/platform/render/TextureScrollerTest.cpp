/*
 * Loads a small scene with a scrolling water material and checks how the shared material's texture
 * offset moves with the steps. The fixture writes the tile, the material and the scene into a
 * temporary folder, and a Harness built on that folder loads them, so the writing has to come
 * first. The offset is read from the material held by the SpriteRenderer, and the error log shows
 * what the scroller complains about.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Time.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "support/Harness.h"

using namespace eng;
using testing_support::Harness;
using testing_support::TempDir;

namespace {

const char* kTile = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32"><rect width="64" height="32" fill="#2080ff"/></svg>)";

struct TextureScrollerTest : ::testing::Test {
    TempDir content;
    void Write(const std::string& components) {
        content.Write("sprites/tile.svg", kTile);
        content.Write("materials/Water.json", R"({"texture": "sprites/tile.svg", "wrap": "Repeat"})");
        content.Write("scenes/S.json", R"({"objects": [{"name": "Water", "components": [)" + components + "]}]}");
    }
};

TEST_F(TextureScrollerTest, ScrollsTheSharedMaterialByGameTimeAndKeepsTheOffsetSmall) {
    Write(R"({"type": "SpriteRenderer", "material": "materials/Water.json", "size": [4, 1]},
             {"type": "TextureScroller", "speed": [0.25, -0.5]})");
    Harness h(content.str());
    ASSERT_TRUE(h.Load("S")) << testing::PrintToString(h.log().errors());
    Material* mat = h.world().Find("Water")->GetComponent<SpriteRenderer>()->material.get();
    ASSERT_NE(mat, nullptr);
    h.Step(1);
    Vec2 start = mat->mainTextureOffset;
    h.Step(60);  // one second
    // Floor rather than truncation, so a negative value wraps upward: -0.5 - (-1) = 0.5.
    auto frac = [](float v) { return v - std::floor(v); };
    EXPECT_NEAR(mat->mainTextureOffset.x, frac(start.x + 0.25f), 1e-3f);
    EXPECT_NEAR(mat->mainTextureOffset.y, frac(start.y - 0.5f), 1e-3f) << "-0.5 a second, held in 0..1";
    // Five more seconds move x by 1.25 and y by -2.5, enough for both to pass the ends of the
    // range.
    for (int i = 0; i < 5; ++i) {
        h.Step(60);
        EXPECT_GE(mat->mainTextureOffset.x, 0.f);
        EXPECT_LT(mat->mainTextureOffset.x, 1.f);
        EXPECT_GE(mat->mainTextureOffset.y, 0.f);
        EXPECT_LT(mat->mainTextureOffset.y, 1.f);
    }
    Vec2 paused = mat->mainTextureOffset;
    // The scale is static state, so it goes back to 1 before the checks.
    Time::SetTimeScale(0);
    h.Step(30);
    Time::SetTimeScale(1);
    EXPECT_EQ(mat->mainTextureOffset, paused) << "game time, so a paused game's water stops";
    EXPECT_TRUE(h.log().errors().empty()) << testing::PrintToString(h.log().errors());
}

TEST_F(TextureScrollerTest, WithoutAMaterialItSaysSoOnce) {
    Write(R"({"type": "TextureScroller"})");
    Harness h(content.str());
    ASSERT_TRUE(h.Load("S"));
    h.Step(10);
    EXPECT_EQ(h.log().Count("TextureScroller on 'Water' needs a SpriteRenderer with a material"), 1)
        << testing::PrintToString(h.log().errors());
}

}  // namespace
