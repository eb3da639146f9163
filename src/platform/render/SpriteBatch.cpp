/*
 * Appends quads to one vertex array in drawing order while keeping the list of runs in step with
 * it, so the runs cover the array end to end without gaps.
 */
#include "platform/render/SpriteBatch.h"

#include <algorithm>
#include <cstring>

namespace eng {

SpriteBatch::SpriteBatch() {
    vertices_.reserve(4 * 4096);
    runs_.reserve(256);
}

void SpriteBatch::Clear() {
    vertices_.clear();
    runs_.clear();
}

Vertex* SpriteBatch::AddQuads(const DrawState& state, int quads) {
    if (quads <= 0) return nullptr;
    auto first = std::uint32_t(vertices_.size());
    std::uint32_t count = std::uint32_t(quads) * 4;
    DrawRun* last = runs_.empty() ? nullptr : &runs_.back();
    if (last && last->state == state && last->vertexCount + count <= std::uint32_t(kMaxQuadsPerRun) * 4) {
        last->vertexCount += count;
    } else {
        // A long run is split where its indices would overflow; the split keeps the order.
        std::uint32_t left = count;
        // A run of 65000 vertices given 200 more quads (800 vertices) has room for 536; the other
        // 264 start a new run. Counts are multiples of 4, so no quad is split.
        if (last && last->state == state) {
            std::uint32_t room = std::uint32_t(kMaxQuadsPerRun) * 4 - last->vertexCount;
            last->vertexCount += room;
            left -= room;
        }
        std::uint32_t at = first + (count - left);
        while (left > 0) {
            std::uint32_t n = std::min(left, std::uint32_t(kMaxQuadsPerRun) * 4);
            runs_.push_back({state, at, n});
            at += n;
            left -= n;
        }
    }
    vertices_.resize(vertices_.size() + count);
    return vertices_.data() + first;
}

std::uint32_t SpriteBatch::Pack(Color c) {
    auto byte = [](float v) { return std::uint32_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    // Red 1, green 0.5, blue 0 at alpha 0.5 packs to 128, 64, 0, 128.
    float a = std::clamp(c.a, 0.f, 1.f);
    std::uint8_t bytes[4] = {std::uint8_t(byte(c.r * a)), std::uint8_t(byte(c.g * a)), std::uint8_t(byte(c.b * a)),
                             std::uint8_t(byte(a))};
    std::uint32_t packed;
    // Copying the bytes keeps RGBA order in memory whatever the machine's byte order.
    std::memcpy(&packed, bytes, 4);
    return packed;
}

}  // namespace eng
