// The batcher joins consecutive quads of one texture and state into one draw call, and splits
// exactly where texture, stencil or cutoff change (and where 16-bit indices run out).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Resources.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "support/DrawHarness.h"

using namespace eng;
using testing_support::DrawFixture;
using testing_support::SquareSvg;

namespace {

// ---- the run bookkeeping, without GL ----------------------------------------------------------

TEST(SpriteBatch, EqualStatesJoinAndChangesSplitInOrder) {
    auto a = Texture::FromImage(Bitmap{1, 1, {255, 0, 0, 255}});
    auto b = Texture::FromImage(Bitmap{1, 1, {0, 255, 0, 255}});
    DrawState sa{a.get()}, sb{b.get()}, masked{a.get(), StencilMode::Equal, 1};
    SpriteBatch batch;
    batch.AddQuads(sa, 2);
    batch.AddQuads(sa, 3);
    batch.AddQuads(sb, 1);
    batch.AddQuads(masked, 1);
    batch.AddQuads(masked, 1);
    batch.AddQuads(sa, 1);
    ASSERT_EQ(batch.runs().size(), 4u);
    std::vector<std::uint32_t> counts, firsts;
    for (auto& r : batch.runs()) {
        counts.push_back(r.vertexCount);
        firsts.push_back(r.firstVertex);
    }
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{20, 4, 8, 4}));
    EXPECT_EQ(firsts, (std::vector<std::uint32_t>{0, 20, 24, 32}));
    EXPECT_EQ(batch.runs()[2].state, masked);
    EXPECT_EQ(batch.quadCount(), 9);
}

TEST(SpriteBatch, RunPastTheIndexLimitIsSplitWithoutLosingQuads) {
    SpriteBatch batch;
    DrawState s;
    batch.AddQuads(s, SpriteBatch::kMaxQuadsPerRun - 10);
    batch.AddQuads(s, 30);
    batch.AddQuads(s, SpriteBatch::kMaxQuadsPerRun + 5);
    int total = 0;
    for (auto& r : batch.runs()) {
        EXPECT_LE(r.vertexCount, std::uint32_t(SpriteBatch::kMaxQuadsPerRun) * 4);
        EXPECT_EQ(r.firstVertex, std::uint32_t(total) * 4) << "runs are contiguous";
        total += int(r.vertexCount / 4);
    }
    EXPECT_EQ(total, 2 * SpriteBatch::kMaxQuadsPerRun + 25);
    EXPECT_EQ(batch.runs().size(), 3u);
}

TEST(SpriteBatch, ColoursArePremultiplied) {
    std::uint32_t packed = SpriteBatch::Pack({1, 0.5f, 0, 0.5f});
    auto* bytes = reinterpret_cast<const std::uint8_t*>(&packed);
    EXPECT_EQ(bytes[0], 128);
    EXPECT_EQ(bytes[1], 64);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 128);
}

TEST(SpriteBatch, CameraBatchIsBuiltHeadlessMasksFirstThenSorted) {
    testing_support::TempDir content;
    content.Write("sprites/a.svg", SquareSvg(10, "#ff0000"));
    content.Write("sprites/b.svg", SquareSvg(10, "#00ff00"));
    testing_support::Harness h(content.str());
    auto* cam = h.world().CreateGameObject("Camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    auto sprite = [&](const char* file, int order, float x) {
        auto* sr = h.world().CreateGameObject(file)->AddComponent<SpriteRenderer>();
        sr->sprite = Asset<Sprite>(file, Resources::Load<Sprite>(file));
        sr->sortingOrder = order;
        sr->transform()->SetPosition({x, 0, 0});
        return sr;
    };
    SpriteRenderer* b = sprite("sprites/b.svg", 2, 0);
    sprite("sprites/a.svg", 1, 0.5f);
    sprite("sprites/a.svg", 1, -0.5f);
    sprite("sprites/a.svg", 0, 50);  // outside the view
    auto* mask = h.world().CreateGameObject("Mask")->AddComponent<SpriteMask>();
    mask->sprite = Asset<Sprite>("sprites/b.svg", Resources::Load<Sprite>("sprites/b.svg"));

    SpriteBatch batch;
    RenderStats stats;
    h.world().service<Renderer>().BuildCameraBatch(*cam, batch, &stats);
    ASSERT_EQ(batch.runs().size(), 3u);
    EXPECT_EQ(batch.runs()[0].state.stencil, StencilMode::Write) << "the mask comes first";
    EXPECT_EQ(batch.runs()[1].vertexCount, 8u) << "both order-1 sprites of texture a join";
    EXPECT_EQ(batch.runs()[2].state.texture, b->sprite->texture().get()) << "order 2 last";
    EXPECT_EQ(stats.drawables, 3);
    EXPECT_EQ(stats.culled, 1);
    EXPECT_EQ(stats.masks, 1);
    // Placement in world units: the first a-sprite was enabled at x 0.5, 0.1 wide.
    const Vertex& v = batch.vertices()[batch.runs()[1].firstVertex];
    EXPECT_FLOAT_EQ(v.x, 0.45f);
    EXPECT_FLOAT_EQ(v.y, -0.05f);
}

// ---- draw calls of real frames ----------------------------------------------------------------

struct BatchCase {
    const char* name;
    // One letter per sprite in enabling order: A and B are two textures, a is A drawn inside
    // masks, L a line, W a picture shown too large to share an atlas page. Sorting orders are the
    // position in the string unless `sameOrder`.
    const char* sprites;
    bool sameOrder;
    int batches;    // runs of one texture and state
    int drawCalls;  // after runs of textures on one atlas page are joined
};
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class Batching : public DrawFixture, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(Batching, DrawCallsFollowTextureRuns) {
    const BatchCase& c = GetParam();
    d->content().Write("sprites/a.svg", SquareSvg(10, "#ff0000"));
    d->content().Write("sprites/b.svg", SquareSvg(10, "#00ff00"));
    d->content().Write("sprites/w.svg", SquareSvg(600, "#0000ff"));  // 1200 x 1200 texels
    d->AddCamera();
    std::string s = c.sprites;
    int quads = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        Vec3 at{-0.9f + 0.05f * float(i % 36), -0.9f + 0.05f * float(i / 36), 0};
        Drawable* drawn = nullptr;
        if (s[i] == 'L') {
            auto* line = d->world().CreateGameObject("L")->AddComponent<LineRenderer>();
            line->positions = {at, at + Vec3{0.1f, 0.1f, 0}};
            drawn = line;
        } else {
            const char* file = s[i] == 'B' ? "sprites/b.svg" : s[i] == 'W' ? "sprites/w.svg" : "sprites/a.svg";
            SpriteRenderer* sr = d->AddSprite("S", file, at);
            // 1200 px across the window: its raster stays 1200 x 1200 texels.
            if (s[i] == 'W') sr->transform()->SetLocalScale({2, 2, 1});
            if (s[i] == 'a') sr->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
            drawn = sr;
        }
        drawn->sortingOrder = c.sameOrder ? 0 : int(i);
        ++quads;
    }
    d->Frame();
    const RenderStats& st = d->renderer().stats();
    EXPECT_EQ(st.drawCalls, c.drawCalls);
    EXPECT_EQ(st.batches, c.batches);
    EXPECT_EQ(st.vertices, 4 * quads);
    EXPECT_EQ(st.drawables, quads);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Batching,
    ::testing::Values(BatchCase{"one texture", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", false, 1, 1},
                      BatchCase{"two textures on one page", "AAAAABBBBB", false, 2, 1},
                      BatchCase{"alternating textures on one page", "ABABAB", false, 6, 1},
                      BatchCase{"a stencil change splits a run", "AAaaAA", false, 3, 3},
                      BatchCase{"a line between sprites", "AALAA", false, 3, 3},
                      BatchCase{"lines together", "LLLL", false, 1, 1},
                      BatchCase{"equal order keeps enabling order", "AABBAA", true, 3, 1},
                      BatchCase{"a picture of its own splits the page's run", "ABWAB", false, 5, 3}));

// Two tiny pictures side by side on a page: the first drawn 100 times its size across the view.
// Its edge texels are sampled half outside the picture; without a gutter of its own edge they
// would mix in the neighbour's green.
TEST_F(DrawFixture, AtlasNeighboursDoNotBleedIntoAMagnifiedEdge) {
    d->content().Write("sprites/red.svg", SquareSvg(2, "#ff0000"));
    d->content().Write("sprites/green.svg", SquareSvg(2, "#00ff00"));
    d->AddCamera();
    SpriteRenderer* red = d->AddSprite("Red", "sprites/red.svg", {0, 0, 0});
    red->transform()->SetLocalScale({100, 100, 1});
    SpriteRenderer* green = d->AddSprite("Green", "sprites/green.svg", {-0.95f, -0.95f, 0});
    green->sortingOrder = 1;
    d->Frame();
    EXPECT_EQ(d->renderer().stats().drawCalls, 1) << "both on one page";
    const testing_support::Rgb kRed{255, 0, 0};
    for (auto [x, y] : {std::pair{199, 100}, {100, 199}, {100, 0}, {199, 199}})
        EXPECT_TRUE(testing_support::Near(d->At(x, y), kRed, 2)) << x << ", " << y << ": " << d->At(x, y);
}

}  // namespace
