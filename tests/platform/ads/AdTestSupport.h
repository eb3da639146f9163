#pragma once
// Shared by the advertising tests: frames stepped against the wall clock (the test network's
// load delays are wall time), a test network with chosen settings, and presses on page buttons
// through the injected pointer.
#include <chrono>
#include <thread>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "platform/ads/TestAdNetwork.h"
#include "platform/ads/TestAdPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace testing_support {

/// Steps 1/60 s frames, pausing a millisecond of wall time between them, until `done()` or
/// `wallSeconds` have passed; true if done.
template <typename F>
bool StepRealUntil(eng::World& world, F done, double wallSeconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        world.Frame(1.f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Settings for fast tests: always fills, no delay, never fails, a 2-second countdown.
inline eng::ads::TestNetworkSettings QuickNetwork() {
    eng::ads::TestNetworkSettings s;
    s.fill = 1;
    s.delay = 0;
    s.failShow = 0;
    s.countdown = 2;
    s.font.clear();  // the pages work the same without text; no font loading in every test
    return s;
}

inline eng::ads::TestAdNetwork& UseNetwork(eng::World& world, const eng::ads::TestNetworkSettings& s) {
    auto& n = world.service<eng::ads::TestAdNetwork>();
    n.SetSettings(s);
    return n;
}

/// Screen position of the middle of a widget.
inline eng::Vec2 CenterOf(eng::Component* c) {
    auto* rt = static_cast<eng::RectTransform*>(c->transform());
    rt->EnsureLayout();
    auto k = rt->worldCorners();
    return {(k[0].x + k[2].x) / 2, (k[0].y + k[2].y) / 2};
}

/// A press and release at `p`, one frame each.
inline void Tap(eng::World& world, eng::Vec2 p) {
    eng::Input::PointerDown(p);
    world.Frame(1.f / 60);
    eng::Input::PointerUp(p);
    world.Frame(1.f / 60);
}

/// Presses the close button of the page on screen through the pointer.
inline void PressClose(eng::World& world, eng::ads::TestAdNetwork& n) {
    eng::ads::TestAdPage* page = n.page();
    if (!page || !page->closeButton()) return;
    Tap(world, CenterOf(page->closeButton()));
}

}  // namespace testing_support
