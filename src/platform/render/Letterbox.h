#pragma once
// Where the game's screen sits in the window: the largest centred area of a chosen aspect
// (black bars fill the rest), and the conversion of window points into game-screen pixels.
#include "platform/Math.h"

namespace eng {

/// In framebuffer (drawable) pixels from the lower left.
struct GameArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const GameArea&) const = default;
};

class Letterbox {
public:
    /// `aspect` is width over height; 0 or less uses the whole framebuffer.
    static GameArea Fit(int framebufferWidth, int framebufferHeight, float aspect);
    /// The whole framebuffer while its aspect lies within [minAspect, maxAspect]; outside that,
    /// the largest centred area of the nearer bound. A bound of 0 or less leaves that side open.
    static GameArea FitWithin(int framebufferWidth, int framebufferHeight, float minAspect, float maxAspect);
    /// An SDL window point (origin top left, in window units, which differ from pixels on a
    /// high-DPI screen) to game-screen pixels (origin lower left of the game area).
    static Vec2 WindowToScreen(Vec2 windowPoint, int windowWidth, int windowHeight, int framebufferWidth,
                               int framebufferHeight, const GameArea& area);
};

}  // namespace eng
