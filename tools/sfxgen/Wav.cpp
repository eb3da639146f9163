/*
 * Turns a mono buffer of doubles into a complete WAV file in memory: a 44-byte header, then the
 * samples as 16-bit integers, all appended low byte first by small helpers.
 */
#include "Wav.h"

#include <algorithm>

namespace sfx {

namespace {
void Put32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& o, uint16_t v) {
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}
void Tag(std::vector<uint8_t>& o, const char* t) { o.insert(o.end(), t, t + 4); }
}  // namespace

std::vector<uint8_t> EncodeWav(const Buffer& b, int rate) {
    std::vector<uint8_t> o;
    uint32_t dataBytes = uint32_t(b.size() * 2);
    o.reserve(44 + dataBytes);
    Tag(o, "RIFF");
    Put32(o, 36 + dataBytes);
    Tag(o, "WAVE");
    Tag(o, "fmt ");
    Put32(o, 16);
    Put16(o, 1);  // PCM
    Put16(o, 1);  // mono
    Put32(o, uint32_t(rate));
    Put32(o, uint32_t(rate) * 2);
    Put16(o, 2);
    Put16(o, 16);
    Tag(o, "data");
    Put32(o, dataBytes);
    for (double x : b) {
        // Scaling by 32767 keeps both ends inside int16_t: 1.0 gives 32767 and -1.0 gives -32767.
        long s = std::lround(std::clamp(x, -1.0, 1.0) * 32767.0);
        Put16(o, uint16_t(int16_t(s)));
    }
    return o;
}

}  // namespace sfx
