/*
 * Builds WAV files as byte strings: little-endian numbers form the format and data chunks, and
 * Riff wraps the joined chunks in the file header. ToneWav runs the whole path, from computed
 * samples to a finished file.
 */
#pragma once
// Small WAV files made in the test, so each case shows exactly the bytes it is about.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

inline void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}
inline void Put16(std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}

// One channel at 8000 Hz and 16 bits gives 16000 bytes per second and 2 bytes per frame.
inline std::string FmtChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string c = "fmt ";
    Put32(c, 16);
    Put16(c, tag);
    Put16(c, channels);
    Put32(c, rate);
    Put32(c, rate * channels * bits / 8);
    Put16(c, uint16_t(channels * bits / 8));
    Put16(c, bits);
    return c;
}

// `declared` lets a case claim a size that differs from the bytes present; 0xFFFFFFFF stands for
// the real size, so it cannot itself be claimed.
inline std::string DataChunk(const std::string& bytes, uint32_t declared = 0xFFFFFFFF) {
    std::string c = "data";
    Put32(c, declared == 0xFFFFFFFF ? uint32_t(bytes.size()) : declared);
    return c + bytes;
}

inline std::string Riff(const std::string& chunks) {
    std::string s = "RIFF";
    // The size counts "WAVE" and the chunks, not the 8 bytes before them.
    Put32(s, uint32_t(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

inline std::string Samples16(const std::vector<int16_t>& v) {
    std::string s;
    for (int16_t x : v) Put16(s, uint16_t(x));
    return s;
}

/// `seconds` of a quiet 440 Hz tone, 16-bit.
inline std::string ToneWav(double seconds, int rate = 8000, int channels = 1, double amplitude = 0.25) {
    std::vector<int16_t> v;
    int frames = int(std::lround(seconds * rate));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            v.push_back(int16_t(std::lround(32767 * amplitude * std::sin(2 * M_PI * 440.0 * i / rate))));
    return Riff(FmtChunk(1, uint16_t(channels), uint32_t(rate), 16) + DataChunk(Samples16(v)));
}

}  // namespace audio_test
