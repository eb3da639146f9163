/*
 * Looks up menu elements by path, turns them into screen points and injects input there, with a
 * frame stepped after each change so the scene can react to it. Input, screen size and time scale
 * are static state outside the harness, so they are set around each test.
 */
#pragma once
// The shipped menu scene, headless, driven through injected pointer and key input.
#include <gtest/gtest.h>

#include <string>

#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"
#include "ui/ScreenManager.h"

namespace testing_support {

class MenuScene : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Input::Reset();
        UINavigationSystem::ScreenManager::Flush();
        eng::Screen::SetSize(1280, 720);
        ASSERT_TRUE(h.Load("Main")) << h.world().fatalMessage();
        h.Step(2);
    }
    void TearDown() override {
        eng::Input::Reset();
        // A test may end with time slowed or stopped, and that would otherwise carry over within
        // the process.
        eng::Time::SetTimeScale(1);
    }
    /// Loads the menu again, as a new start of the scene does.
    void Reload() {
        ASSERT_TRUE(h.Load("Main")) << h.world().fatalMessage();
        h.Step(2);
    }

    // A missing canvas or path records a test failure and gives null, but the test goes on, so
    // callers check the result.
    eng::GameObject* Element(const std::string& canvas, const std::string& path) {
        eng::GameObject* root = h.world().Find(canvas);
        eng::Transform* t = root ? root->transform()->Find(path) : nullptr;
        EXPECT_TRUE(t) << canvas << "/" << path;
        return t ? t->gameObject() : nullptr;
    }
    /// The centre of the element at `path` under the menu canvas, in screen pixels.
    eng::Vec2 Centre(const std::string& path, const std::string& canvas = "Menu") {
        eng::GameObject* go = Element(canvas, path);
        auto* rt = go ? dynamic_cast<eng::RectTransform*>(go->transform()) : nullptr;
        if (!rt) return {};
        auto c = rt->worldCorners();
        // Corners 0 and 2 are opposite, so their mean is the centre: (100, 50) and (300, 150) give
        // (200, 100).
        return (c[0] + c[2]) * 0.5f;
    }
    bool Shown(const std::string& path, const std::string& canvas = "Menu") {
        eng::GameObject* go = Element(canvas, path);
        // An element under an inactive parent counts as hidden even if it is active itself.
        return go && go->activeInHierarchy();
    }
    void Tap(eng::Vec2 at) {
        // Press and release fall in separate frames, so the scene sees the pointer held before it
        // is let go.
        eng::Input::PointerDown(at);
        h.Step();
        eng::Input::PointerUp(at);
        h.Step();
    }
    void Tap(const std::string& path, const std::string& canvas = "Menu") { Tap(Centre(path, canvas)); }
    void PressBack() {
        eng::Input::KeyDown(eng::KeyCode::Escape);
        h.Step();
        eng::Input::KeyUp(eng::KeyCode::Escape);
        h.Step();
    }

    Harness h;
};

}  // namespace testing_support
