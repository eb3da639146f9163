/*
 * Places a picture of a given aspect centred in the framebuffer and maps window points into it.
 * FitWithin only picks the bound to pass on; Fit does the arithmetic.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng {

GameArea Letterbox::Fit(int fw, int fh, float aspect) {
    fw = std::max(1, fw);
    fh = std::max(1, fh);
    if (!(aspect > 0)) return {0, 0, fw, fh};
    if (float(fw) / float(fh) > aspect) {
        // A 1920 x 1080 framebuffer at aspect 4:3 gives width 1440 and x 240.
        int w = std::clamp(int(std::lround(float(fh) * aspect)), 1, fw);
        return {(fw - w) / 2, 0, w, fh};
    }
    int h = std::clamp(int(std::lround(float(fw) / aspect)), 1, fh);
    return {0, (fh - h) / 2, fw, h};
}

GameArea Letterbox::FitWithin(int fw, int fh, float minAspect, float maxAspect) {
    float a = float(std::max(1, fw)) / float(std::max(1, fh));
    if (minAspect > 0 && a < minAspect) return Fit(fw, fh, minAspect);
    if (maxAspect > 0 && a > maxAspect) return Fit(fw, fh, maxAspect);
    return Fit(fw, fh, 0);
}

Vec2 Letterbox::WindowToScreen(Vec2 p, int ww, int wh, int fw, int fh, const GameArea& area) {
    float sx = ww > 0 ? float(fw) / float(ww) : 1.f, sy = wh > 0 ? float(fh) / float(wh) : 1.f;
    // A point on a black bar is not clamped: it comes out negative or past the area's size.
    return {p.x * sx - float(area.x), (float(wh) - p.y) * sy - float(area.y)};
}

}  // namespace eng
