#pragma once
// Drawing tests: a real window (under Xvfb when there is no screen) with a world that draws,
// a scratch content folder with the project's sorting layers, and reads of the drawn pixels.
// Tests that use it skip when no display is set.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Window.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Renderer.h"
#include "support/Harness.h"

namespace eng {
class Camera;
class SpriteRenderer;
}  // namespace eng

namespace testing_support {

/// True when tests may open windows; otherwise they skip.
bool HasDisplay();

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);
/// Within a few steps per channel (edges are filtered).
bool Near(Rgb a, Rgb b, int tolerance = 4);

/// A square SVG of `px` px filled with `fill` ("#ff0000").
std::string SquareSvg(int px, const std::string& fill);

class DrawHarness {
public:
    /// Opens a window of `width` x `height`; check `window()` before use.
    explicit DrawHarness(int width = 200, int height = 200);
    ~DrawHarness();

    eng::Window* window() const { return window_.get(); }
    const std::string& openError() const { return error_; }
    eng::World& world() { return harness_->world(); }
    Harness& harness() { return *harness_; }
    const TempDir& content() const { return content_; }
    eng::Renderer& renderer() { return world().service<eng::Renderer>(); }

    /// An orthographic camera at (0, 0, -10) whose view is `orthoSize` units high.
    eng::Camera* AddCamera(float orthoSize = 1, eng::Color background = eng::Color::black(), const char* name = "Camera");
    /// An object with a SpriteRenderer showing `spritePath` (loaded from the content folder).
    eng::SpriteRenderer* AddSprite(const std::string& name, const std::string& spritePath, eng::Vec3 position);

    /// One frame drawn (not presented, so the back buffer can be read).
    void Frame();
    /// A drawn pixel, in game-screen pixels from the lower left.
    Rgb At(int x, int y);
    const eng::Bitmap& lastFrame() const { return last_; }

private:
    TempDir content_;
    std::unique_ptr<eng::Window> window_;  // outlives the world, whose renderer holds GL objects
    std::unique_ptr<Harness> harness_;
    std::string error_;
    eng::Bitmap last_;
};

/// Base of drawing tests: skips without a display, fails when one is set but no window opens.
class DrawFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run, as ./test does)";
        d = std::make_unique<DrawHarness>(width, height);
        ASSERT_NE(d->window(), nullptr) << d->openError();
    }
    void TearDown() override { d.reset(); }
    int width = 200, height = 200;
    std::unique_ptr<DrawHarness> d;
};

}  // namespace testing_support
