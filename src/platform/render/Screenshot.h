#pragma once
// Saving what was drawn: the last frame's framebuffer as a PNG file (read before the frame is
// presented, since a swapped back buffer holds nothing defined).
#include <string>

#include "platform/render/Bitmap.h"

namespace eng {

class Renderer;

class Screenshot {
public:
    /// The whole window as drawn in the last frame (letterbox bars included).
    static bool Save(const Renderer& renderer, const std::string& path, std::string& error);
    /// Writes `image` (rows bottom up) as an opaque PNG.
    static bool SavePng(const Bitmap& image, const std::string& path, std::string& error);
};

}  // namespace eng
