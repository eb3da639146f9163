/*
 * Draws frames into a real window and reads them back, so that tests can compare single pixels.
 * The constructor writes the layer settings before it builds the world over the same folder. Frame
 * must run before At, because At reads the bitmap kept from the last frame.
 */
#include "support/DrawHarness.h"

#include <cstdlib>
#include <ostream>

#include "platform/Camera.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/render/SpriteRenderer.h"

namespace testing_support {

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    // A DISPLAY that is set but empty counts as no display.
    return d && *d;
}

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The limit is inclusive and holds for each channel: with t = 4, 251 is near 255 and 250 is not.
bool Near(Rgb a, Rgb b, int t) {
    return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t;
}

std::string SquareSvg(int px, const std::string& fill) {
    std::string s = std::to_string(px);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s + "\"><rect width=\"" + s +
           "\" height=\"" + s + "\" fill=\"" + fill + "\"/></svg>";
}

DrawHarness::DrawHarness(int width, int height) {
    content_.Write("settings/project.json", R"({"sortingLayers": ["Background", "Default", "Foreground", "UI"]})");
    window_ = eng::Window::Open("drawing test", width, height, error_);
    harness_ = std::make_unique<Harness>(content_.str());
    // Harness makes its world headless, so drawing is switched on here, and only if a window
    // opened.
    world().SetHeadless(!window_);
    world().service<eng::Renderer>();  // cameras draw even before any renderer exists
}

DrawHarness::~DrawHarness() {
    harness_.reset();
    window_.reset();
}

eng::Camera* DrawHarness::AddCamera(float orthoSize, eng::Color background, const char* name) {
    auto* go = world().CreateGameObject(name);
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<eng::Camera>();
    cam->orthographicSize = orthoSize;
    cam->backgroundColor = background;
    return cam;
}

eng::SpriteRenderer* DrawHarness::AddSprite(const std::string& name, const std::string& spritePath, eng::Vec3 position) {
    auto* go = world().CreateGameObject(name);
    go->transform()->SetPosition(position);
    auto* sr = go->AddComponent<eng::SpriteRenderer>();
    if (!spritePath.empty()) sr->sprite = eng::Asset<eng::Sprite>(spritePath, eng::Resources::Load<eng::Sprite>(spritePath));
    return sr;
}

void DrawHarness::Frame() {
    world().Frame(1.f / 60.f);
    last_ = renderer().ReadFramebuffer();
}



Rgb DrawHarness::At(int x, int y) {
    // The framebuffer covers the whole window, so game coordinates are shifted first: with an
    // offset of 20, x = 5 reads column 25. Outside the bitmap, or before the first frame, the
    // channels are -1, which differs from drawn black.
    int fx = x + eng::Screen::offsetX(), fy = y + eng::Screen::offsetY();
    if (last_.empty() || fx < 0 || fy < 0 || fx >= last_.width || fy >= last_.height) return {-1, -1, -1};
    const auto* p = last_.at(fx, fy);
    return {p[0], p[1], p[2]};
}

}  // namespace testing_support
