// Textures first drawn in a frame are decoded together and packed onto shared pages: each
// still shows its own picture, translucent colours still blend, and pages of labels that come
// and go do not pile up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/render/GLDevice.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "support/DrawHarness.h"

using namespace eng;
using testing_support::DrawFixture;
using testing_support::Rgb;
using testing_support::SquareSvg;

namespace {

std::string Hex(Rgb c) {
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", c.r, c.g, c.b);
    return s;
}

// A real window and GL device for the tests that drive the device directly; the device is shut
// down before the window closes, whatever the test's end.
struct DeviceWindow {
    std::unique_ptr<Window> window;
    GLDevice device;
    bool ready = false;
    ::testing::AssertionResult Open(const char* title, int width, int height) {
        std::string error;
        window = Window::Open(title, width, height, error);
        if (!window) return ::testing::AssertionFailure() << error;
        if (!device.Init(error)) return ::testing::AssertionFailure() << error;
        ready = true;
        return ::testing::AssertionSuccess();
    }
    ~DeviceWindow() {
        if (ready) device.Shutdown();
    }
};

// Twelve files never drawn before, shown in one frame on a 4 x 3 grid.
TEST_F(DrawFixture, ManyNewSpritesInOneFrameEachShowTheirOwnPicture) {
    std::vector<Rgb> colors;
    for (int i = 0; i < 12; ++i) colors.push_back({(i * 83) % 256, (i * 47 + 60) % 256, (i * 151 + 30) % 256});
    d->AddCamera();
    for (int i = 0; i < 12; ++i) {
        std::string file = "sprites/c" + std::to_string(i) + ".svg";
        d->content().Write(file, SquareSvg(20 + 7 * i, Hex(colors[size_t(i)])));  // sizes differ: shelves mix
        float x = -0.75f + 0.5f * float(i % 4), y = -0.66f + 0.66f * float(i / 4);
        SpriteRenderer* sr = d->AddSprite("S" + std::to_string(i), file, {x, y, 0});
        sr->transform()->SetLocalScale({40.f / float(20 + 7 * i), 40.f / float(20 + 7 * i), 1});
    }
    d->Frame();
    for (int i = 0; i < 12; ++i) {
        int px = int((0.25f + 0.5f * float(i % 4)) * 100), py = int((0.34f + 0.66f * float(i / 4)) * 100);
        EXPECT_TRUE(Near(d->At(px, py), colors[size_t(i)])) << "sprite " << i << " at " << px << ", " << py << ": "
                                                            << d->At(px, py) << " instead of " << colors[size_t(i)];
    }
    EXPECT_EQ(d->renderer().stats().drawCalls, 1) << "all on one page";
}

// An opaque picture drawn with a translucent colour still blends with what is under it.
TEST_F(DrawFixture, TranslucentColourOnAnOpaquePictureStillBlends) {
    d->content().Write("sprites/blue.svg", SquareSvg(100, "#0000ff"));
    d->content().Write("sprites/red.svg", SquareSvg(100, "#ff0000"));
    d->AddCamera();
    d->AddSprite("Under", "sprites/blue.svg", {0, 0, 0});
    SpriteRenderer* over = d->AddSprite("Over", "sprites/red.svg", {0.5f, 0, 0});
    over->sortingOrder = 1;
    over->color = {1, 1, 1, 0.5f};
    d->Frame();
    EXPECT_TRUE(Near(d->At(130, 100), {128, 0, 127}, 3)) << "half red over blue: " << d->At(130, 100);
    EXPECT_TRUE(Near(d->At(170, 100), {128, 0, 0}, 3)) << "half red over black: " << d->At(170, 100);
    EXPECT_TRUE(Near(d->At(70, 100), {0, 0, 255})) << d->At(70, 100);
}

// Labels are made anew whenever their text changes; a long run of them reuses the pages of
// those that are gone instead of adding pages.
TEST(AtlasPages, LabelsThatComeAndGoReuseTheirPages) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    DeviceWindow gl;
    ASSERT_TRUE(gl.Open("atlas test", 64, 64));
    GLDevice& device = gl.device;
    std::uint32_t white = SpriteBatch::Pack(Color::white());
    for (int i = 0; i < 200; ++i) {
        // 300 x 300 texels each: kept, 200 of them would need several full pages.
        std::uint8_t shade = std::uint8_t(i);
        Bitmap img{300, 300, {}};
        for (int p = 0; p < 300 * 300; ++p) img.rgba.insert(img.rgba.end(), {shade, 0, 255, 255});
        auto label = Texture::FromImage(std::move(img));
        SpriteBatch batch;
        Vertex* v = batch.AddQuads(DrawState{label.get()}, 1);
        v[0] = {-1, -1, 0, 0, 0, white};
        v[1] = {1, -1, 0, 1, 0, white};
        v[2] = {1, 1, 0, 1, 1, white};
        v[3] = {-1, 1, 0, 0, 1, white};
        RenderStats stats;
        device.BeginFrame(64, 64);
        device.Draw(batch, Mat4::Identity(), stats);
        Bitmap px = device.ReadPixels(32, 32, 1, 1);
        ASSERT_EQ(px.rgba[0], shade) << "label " << i;
        ASSERT_EQ(px.rgba[2], 255) << "label " << i;
        ASSERT_NE(label->atlasSlot(), nullptr) << "label " << i << " is on a page";
    }
    EXPECT_LE(device.atlas().pageCount(), 2);
}

// Once every picture of a page is gone (the scene that showed them changed), the page goes
// too when new pictures come: its texels are not kept beside the new page's, though the new
// scene draws its pictures in other passes.
TEST(AtlasPages, APageWhosePicturesAreAllGoneIsLetGo) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    DeviceWindow gl;
    ASSERT_TRUE(gl.Open("page test", 64, 64));
    GLDevice& device = gl.device;
    std::uint32_t white = SpriteBatch::Pack(Color::white());
    auto draw = [&](std::vector<std::shared_ptr<Texture>>& scene, std::uint8_t shade, int pass) {
        for (int i = 0; i < 4; ++i) {
            Bitmap img{200, 200, {}};
            for (int p = 0; p < 200 * 200; ++p) img.rgba.insert(img.rgba.end(), {shade, std::uint8_t(i), 255, 255});
            scene.push_back(Texture::FromImage(std::move(img)));
        }
        SpriteBatch batch;
        for (auto& t : scene) {
            Vertex* v = batch.AddQuads(DrawState{t.get()}, 1);
            v[0] = {-1, -1, 0, 0, 0, white};
            v[1] = {1, -1, 0, 1, 0, white};
            v[2] = {1, 1, 0, 1, 1, white};
            v[3] = {-1, 1, 0, 0, 1, white};
        }
        RenderStats stats;
        device.BeginFrame(64, 64);
        device.Draw(batch, Mat4::Identity(), stats, pass);
        return device.ReadPixels(32, 32, 1, 1);
    };
    std::vector<std::shared_ptr<Texture>> first, second;
    draw(first, 10, 1);
    ASSERT_EQ(device.atlas().pageCount(), 1);
    long long onePage = device.atlas().pageTexels();
    std::weak_ptr<Texture> kept = first.back();
    first.clear();
    ASSERT_TRUE(kept.expired());
    Bitmap px = draw(second, 90, 2);
    EXPECT_EQ(px.rgba[0], 90) << "the new pictures show";
    EXPECT_EQ(device.atlas().pageCount(), 1);
    EXPECT_EQ(device.atlas().pageTexels(), onePage);
    // A page with a picture still alive is not let go under it.
    std::shared_ptr<Texture> survivor = second.front();
    second.clear();
    std::vector<std::shared_ptr<Texture>> third;
    draw(third, 170, 3);
    third.clear();
    SpriteBatch batch;
    Vertex* v = batch.AddQuads(DrawState{survivor.get()}, 1);
    v[0] = {-1, -1, 0, 0, 0, white};
    v[1] = {1, -1, 0, 1, 0, white};
    v[2] = {1, 1, 0, 1, 1, white};
    v[3] = {-1, 1, 0, 0, 1, white};
    RenderStats stats;
    device.BeginFrame(64, 64);
    device.Draw(batch, Mat4::Identity(), stats, 2);
    px = device.ReadPixels(32, 32, 1, 1);
    EXPECT_EQ(px.rgba[0], 90) << "the survivor still shows its picture";
    EXPECT_EQ(px.rgba[1], 0);
    EXPECT_LE(device.atlas().pageCount(), 2);
}

// Pictures of very different shapes first drawn together (the ship's, as the play scene shows
// them) share one page hardly larger than they are: each still shows its own picture.
TEST(AtlasPages, APassOfMixedShapesFillsOnePageSizedToThem) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    DeviceWindow gl;
    ASSERT_TRUE(gl.Open("packing test", 120, 120));
    GLDevice& device = gl.device;
    struct Shape {
        int w, h;
    };
    const Shape shapes[] = {{91, 362}, {57, 269}, {467, 191}, {467, 191}, {212, 163}, {71, 99},
                            {71, 99},  {71, 99},  {71, 85},   {78, 54},   {362, 31}, {120, 120}};
    std::vector<std::shared_ptr<Texture>> textures;
    std::uint32_t white = SpriteBatch::Pack(Color::white());
    SpriteBatch batch;
    long long area = 0;
    for (size_t i = 0; i < std::size(shapes); ++i) {
        const Shape& s = shapes[i];
        Bitmap img{s.w, s.h, {}};
        img.rgba.reserve(size_t(s.w) * size_t(s.h) * 4);
        for (int p = 0; p < s.w * s.h; ++p) img.rgba.insert(img.rgba.end(), {std::uint8_t(20 * i), 255, 0, 255});
        textures.push_back(Texture::FromImage(std::move(img)));
        area += (long long)(s.w + 2 * TextureAtlas::kGutter) * (s.h + 2 * TextureAtlas::kGutter);
        // A 4 x 3 grid of cells, 30 px each.
        float x0 = -1 + 0.5f * float(i % 4), y0 = -1 + 2.f / 3 * float(i / 4);
        Vertex* v = batch.AddQuads(DrawState{textures.back().get()}, 1);
        v[0] = {x0, y0, 0, 0, 0, white};
        v[1] = {x0 + 0.5f, y0, 0, 1, 0, white};
        v[2] = {x0 + 0.5f, y0 + 2.f / 3, 0, 1, 1, white};
        v[3] = {x0, y0 + 2.f / 3, 0, 0, 1, white};
    }
    RenderStats stats;
    device.BeginFrame(120, 120);
    device.Draw(batch, Mat4::Identity(), stats);
    for (size_t i = 0; i < std::size(shapes); ++i) {
        ASSERT_NE(textures[i]->atlasSlot(), nullptr) << "picture " << i;
        Bitmap px = device.ReadPixels(int(30 * (i % 4) + 15), int(40 * (i / 4) + 20), 1, 1);
        EXPECT_EQ(px.rgba[0], 20 * i) << "picture " << i;
        EXPECT_EQ(px.rgba[1], 255) << "picture " << i;
    }
    EXPECT_EQ(device.atlas().pageCount(), 1);
    EXPECT_LE(device.atlas().pageTexels(), area * 3 / 2) << "texels of pictures and gutters: " << area;
    EXPECT_EQ(stats.drawCalls, 1);
}

// A picture with clear margins is drawn cut down to what is not clear; the cut must leave
// every pixel as the whole quad gives it, the bilinear fringe of the visible texels included.
// A repeating copy of the same picture is never cut and so draws the reference.
TEST(AtlasPages, QuadCutToItsPictureDrawsTheSamePixelsAsTheWholeQuad) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    DeviceWindow gl;
    ASSERT_TRUE(gl.Open("trim test", 64, 64));
    GLDevice& device = gl.device;
    // 8 x 8 texels, clear but for a red one and a half-clear green one: 8 pixels a texel.
    Bitmap img{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 0)};
    auto set = [&](int x, int y, std::initializer_list<std::uint8_t> rgba) { std::copy(rgba.begin(), rgba.end(), img.at(x, y)); };
    set(4, 4, {255, 0, 0, 255});
    set(2, 5, {0, 255, 0, 128});
    auto cut = Texture::FromImage(img);
    auto whole = Texture::FromImage(img);
    whole->SetWrapMode(TextureWrapMode::Repeat);
    std::uint32_t white = SpriteBatch::Pack(Color::white());
    auto draw = [&](const Texture* t) {
        SpriteBatch batch;
        Vertex* v = batch.AddQuads(DrawState{t}, 1);
        v[0] = {-1, -1, 0, 0, 0, white};
        v[1] = {1, -1, 0, 1, 0, white};
        v[2] = {1, 1, 0, 1, 1, white};
        v[3] = {-1, 1, 0, 0, 1, white};
        RenderStats stats;
        device.BeginFrame(64, 64);
        device.Draw(batch, Mat4::Identity(), stats);
        device.Draw(batch, Mat4::Identity(), stats);  // the second time with what the first learnt
        device.BeginFrame(64, 64);
        device.Draw(batch, Mat4::Identity(), stats);
        return device.ReadPixels(0, 0, 64, 64);
    };
    Bitmap reference = draw(whole.get());
    Bitmap trimmed = draw(cut.get());
    ASSERT_EQ(cut->contentUv(), (Rect{1.f / 8, 3.f / 8, 5.f / 8, 4.f / 8})) << "texels 1..5 by 3..6, a texel of fringe each side";
    int lit = 0, worst = 0;
    for (size_t i = 0; i < reference.rgba.size(); ++i) {
        worst = std::max(worst, std::abs(int(reference.rgba[i]) - int(trimmed.rgba[i])));
        if (i % 4 == 0 && reference.rgba[i] > 0) ++lit;
    }
    EXPECT_GT(lit, 100) << "the red texel and its fringe are drawn";
    EXPECT_LE(worst, 1) << "largest difference of a channel";
}

}  // namespace

namespace {

// A picture whose every texel differs from its neighbours, so a copy off by a texel shows.
std::shared_ptr<Texture> Patterned(int w, int h, std::uint8_t seed, TextureWrapMode wrap = TextureWrapMode::Clamp) {
    Bitmap img{w, h, {}};
    img.rgba.reserve(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.rgba.insert(img.rgba.end(), {std::uint8_t(x * 7 + y * 3), std::uint8_t(x * y), seed, 255});
    auto t = Texture::FromImage(std::move(img));
    t->SetWrapMode(wrap);
    return t;
}

// Quads in a row across the viewport, in the order given, each showing the inside of its
// picture magnified by a fraction, so bilinear weights fall between texels.
SpriteBatch Row(const std::vector<const Texture*>& textures) {
    SpriteBatch batch;
    std::uint32_t white = SpriteBatch::Pack(Color::white());
    float step = 2.f / float(textures.size());
    for (size_t i = 0; i < textures.size(); ++i) {
        float x0 = -1 + step * float(i), x1 = x0 + step;
        Vertex* v = batch.AddQuads(DrawState{textures[i]}, 1);
        v[0] = {x0, -1, 0, 0.05f, 0.07f, white};
        v[1] = {x1, -1, 0, 0.93f, 0.07f, white};
        v[2] = {x1, 1, 0, 0.93f, 0.91f, white};
        v[3] = {x0, 1, 0, 0.05f, 0.91f, white};
    }
    return batch;
}

}  // namespace

// Pictures first drawn at different times land on different pages; a pass drawing them side
// by side is copied onto one page, draws with one call and shows the very same pixels, and
// the old pages go. A page count that creeps up again waits out the interval.
TEST(AtlasPages, APassSpreadOverPagesIsCopiedOntoOnePageWithTheSamePixels) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    DeviceWindow gl;
    ASSERT_TRUE(gl.Open("compaction test", 96, 64));
    GLDevice& device = gl.device;
    auto draw = [&](const std::vector<const Texture*>& textures, RenderStats& stats) {
        SpriteBatch batch = Row(textures);
        device.BeginFrame(96, 64);
        device.SetViewport(0, 0, 96, 64);
        device.Draw(batch, Mat4::Identity(), stats, 1);
        return device.ReadPixels(0, 0, 96, 64);
    };
    // What standalone textures show (repeating ones never go on a page), inside each picture.
    auto a0 = Patterned(300, 260, 10, TextureWrapMode::Repeat), b0 = Patterned(420, 380, 20, TextureWrapMode::Repeat);
    RenderStats stats;
    Bitmap reference = draw({a0.get(), b0.get(), a0.get(), b0.get()}, stats);
    a0.reset(), b0.reset();

    auto a = Patterned(300, 260, 10), b = Patterned(420, 380, 20), c = Patterned(500, 200, 30);
    draw({a.get()}, stats);
    ASSERT_EQ(device.atlas().pageCount(), 1);
    stats = {};
    Bitmap compacted = draw({a.get(), b.get(), a.get(), b.get()}, stats);
    EXPECT_EQ(device.atlas().compactedCount(), 1);
    EXPECT_EQ(device.atlas().pageCount(), 1) << "the old pages are let go";
    EXPECT_EQ(a->atlasSlot()->page, b->atlasSlot()->page);
    EXPECT_EQ(stats.drawCalls, 1);
    int differing = 0;
    for (size_t i = 0; i < reference.rgba.size(); ++i) differing += reference.rgba[i] != compacted.rgba[i];
    EXPECT_EQ(differing, 0) << "channels that differ from the standalone pictures";

    // A third picture too large for the room left: a page of its own, and no copy before the
    // interval is over.
    auto spread = [&] { return a->atlasSlot()->page != c->atlasSlot()->page; };
    for (int i = 0; i < 3; ++i) draw({a.get(), c.get()}, stats);
    ASSERT_TRUE(spread()) << "the third picture did not go on a page of its own";
    int frames = 3;
    while (spread() && frames < 2 * TextureAtlas::kCompactFrames) {
        draw({a.get(), c.get()}, stats);
        ++frames;
    }
    EXPECT_FALSE(spread());
    EXPECT_GE(frames, TextureAtlas::kCompactFrames - 1) << "compacted again too soon";
    EXPECT_EQ(device.atlas().compactedCount(), 2);
    stats = {};
    Bitmap again = draw({a.get(), b.get(), a.get(), b.get()}, stats);
    EXPECT_EQ(stats.drawCalls, 1) << "the picture not drawn in the last frames moved with its page";
    differing = 0;
    for (size_t i = 0; i < reference.rgba.size(); ++i) differing += reference.rgba[i] != again.rgba[i];
    EXPECT_EQ(differing, 0) << "after a second copy";
}
