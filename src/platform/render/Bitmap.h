#pragma once
// Pixels in memory: RGBA, 8 bits a channel, rows from the bottom up (the engine's screen and
// texture convention, origin lower left).
#include <cstdint>
#include <vector>

namespace eng {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4

    bool empty() const { return width <= 0 || height <= 0; }
    /// Pixel (x, y) from the lower left; no bounds check beyond an assert.
    const std::uint8_t* at(int x, int y) const { return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    std::uint8_t* at(int x, int y) { return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
};

}  // namespace eng
