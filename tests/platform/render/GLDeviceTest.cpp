// The device on both context kinds the window may get (ES 2.0 and desktop GL 2.1), and the
// texture paths a weaker device takes: power-of-two resampling for repeating textures and
// shrinking past the largest texture size.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/Window.h"
#include "platform/render/GLDevice.h"
#include "platform/render/Texture.h"
#include "support/DrawHarness.h"

using namespace eng;

namespace {

// A quad over the whole 64 x 64 view with texture coordinates 0..`repeats`.
void FullQuad(SpriteBatch& batch, const Texture* texture, float repeats) {
    // The positions run from -1 to 1 and the tests draw with an identity matrix, so they are
    // already clip coordinates. Only the horizontal texture coordinate takes `repeats`; the
    // vertical one stays 0 to 1. White vertices leave the texel colours unchanged.
    Vertex* v = batch.AddQuads(DrawState{texture}, 1);
    std::uint32_t white = SpriteBatch::Pack(Color::white());
    v[0] = {-1, -1, 0, 0, 0, white};
    v[1] = {1, -1, 0, repeats, 0, white};
    v[2] = {1, 1, 0, repeats, 1, white};
    v[3] = {-1, 1, 0, 0, 1, white};
}

testing_support::Rgb Pixel(const GLDevice& d, int x, int y) {
    Bitmap px = d.ReadPixels(x, y, 1, 1);
    return {px.rgba[0], px.rgba[1], px.rgba[2]};
}

// 6 x 2 texels: three red, three green; not a power of two on purpose.
Bitmap Stripes() {
    // Both rows are alike, so the checks do not depend on which row a pixel samples.
    Bitmap img{6, 2, {}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) img.rgba.insert(img.rgba.end(), {std::uint8_t(x < 3 ? 255 : 0), std::uint8_t(x < 3 ? 0 : 255), 0, 255});
    return img;
}

// The parameter picks the context: true for ES 2.0, false for desktop GL 2.1.
class Device : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // A skip or a failed ASSERT in SetUp leaves out the test body, but TearDown still runs, so
        // it must cope with a device that was never initialised.
        if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
        std::string openError;
        window = Window::Open("device test", 64, 64, openError, GetParam() ? GLContextKind::ES2 : GLContextKind::Desktop21);
        ASSERT_TRUE(window) << openError;
        std::string error;
        ASSERT_TRUE(device.Init(error)) << error;
        EXPECT_EQ(device.isES(), GetParam());
    }
    void TearDown() override {
        // The device shuts down before the window goes, while there is still a GL context for its
        // calls.
        if (device.ready()) device.Shutdown();
        window.reset();
    }
    std::unique_ptr<Window> window;
    GLDevice device;
};

TEST_P(Device, DrawsATexturedQuad) {
    auto texture = Texture::FromImage(Stripes());
    // Point sampling keeps the stripes from blending. Pixel 10 samples at 10.5 / 64 * 6 = 0.98, in
    // the first red texel; pixel 54 samples at 5.1, in the last green one.
    texture->SetFilterMode(FilterMode::Point);
    SpriteBatch batch;
    FullQuad(batch, texture.get(), 1);
    RenderStats stats;
    device.BeginFrame(64, 64);
    device.Draw(batch, Mat4::Identity(), stats);
    EXPECT_EQ(Pixel(device, 10, 32), (testing_support::Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(device, 54, 32), (testing_support::Rgb{0, 255, 0}));
    EXPECT_EQ(stats.drawCalls, 1);
}

TEST_P(Device, RepeatingTextureStillRepeatsWhenTheDeviceNeedsPowerOfTwoSides) {
    // As a bare ES 2.0 device: repeating textures must be resampled to 8 x 2 first.
    Texture::BeginContext(2048, false);
    auto texture = Texture::FromImage(Stripes());
    texture->SetFilterMode(FilterMode::Point);
    texture->SetWrapMode(TextureWrapMode::Repeat);
    SpriteBatch batch;
    // Two repeats over 64 pixels make each 32 wide: red 0..15, green 16..31, red 32..47, green
    // 48..63. The four checks sit well inside these bands, away from edges that resampling may
    // blend.
    FullQuad(batch, texture.get(), 2);
    RenderStats stats;
    device.BeginFrame(64, 64);
    device.Draw(batch, Mat4::Identity(), stats);
    EXPECT_EQ(Pixel(device, 10, 32), (testing_support::Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(device, 26, 32), (testing_support::Rgb{0, 255, 0}));
    EXPECT_EQ(Pixel(device, 42, 32), (testing_support::Rgb{255, 0, 0})) << "the second repeat";
    EXPECT_EQ(Pixel(device, 58, 32), (testing_support::Rgb{0, 255, 0}));
}

TEST_P(Device, TextureLargerThanTheDeviceTakesIsShrunkNotLost) {
    // With a limit of 64, the 256 texel wide picture must shrink to at most a quarter of its
    // width.
    Texture::BeginContext(64, true);
    Bitmap big{256, 4, {}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 256; ++x) big.rgba.insert(big.rgba.end(), {std::uint8_t(x < 128 ? 255 : 0), 0, std::uint8_t(x < 128 ? 0 : 255), 255});
    auto texture = Texture::FromImage(big);
    SpriteBatch batch;
    FullQuad(batch, texture.get(), 1);
    RenderStats stats;
    device.BeginFrame(64, 64);
    device.Draw(batch, Mat4::Identity(), stats);
    // Red and blue meet at pixel 32, where shrinking may mix them, so the checks stay near the
    // outer edges.
    EXPECT_EQ(Pixel(device, 8, 32), (testing_support::Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(device, 56, 32), (testing_support::Rgb{0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(Contexts, Device, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "GLES2" : "DesktopGL21"; });

}  // namespace
