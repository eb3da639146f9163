#pragma once
// Builds interface trees in code for tests: a headless world, a screen of a chosen size, canvases
// and elements placed with anchors, and pointer gestures stepped through real frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"

namespace testing_support {

class UiFixture : public ::testing::Test {
public:
    UiFixture();
    ~UiFixture() override;

    eng::World& world() { return h_->world(); }
    Harness& harness() { return *h_; }
    void SetScreen(int w, int h) { eng::Screen::SetSize(w, h); }

    /// A root canvas (scale 1 unless a scaler is added) with the given sorting order.
    eng::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);
    /// An element under `parent`, placed with anchors, pivot, anchored position and size delta.
    eng::GameObject* MakeRect(eng::GameObject* parent, const std::string& name, eng::Vec2 anchorMin = {0.5f, 0.5f},
                              eng::Vec2 anchorMax = {0.5f, 0.5f}, eng::Vec2 position = {}, eng::Vec2 size = {100, 100},
                              eng::Vec2 pivot = {0.5f, 0.5f});
    static eng::RectTransform* Rt(eng::GameObject* go) { return static_cast<eng::RectTransform*>(go->transform()); }

    void Step(int frames = 1) { h_->Step(frames); }
    /// Press at `a`, move through `via` (one frame each), release at `b`.
    void Gesture(eng::Vec2 a, std::initializer_list<eng::Vec2> via, eng::Vec2 b);
    void Tap(eng::Vec2 p) { Gesture(p, {}, p); }
    eng::CanvasSystem& canvases() { return world().service<eng::CanvasSystem>(); }

private:
    int savedW_, savedH_;
    std::unique_ptr<Harness> h_;
};

}  // namespace testing_support
