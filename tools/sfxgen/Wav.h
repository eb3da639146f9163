#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Dsp.h"

namespace sfx {

/// 16-bit PCM mono WAV bytes of `b` (clipped to [-1, 1], rounded to the nearest step).
std::vector<uint8_t> EncodeWav(const Buffer& b, int rate);

}  // namespace sfx
