/*
 * Turns a WAV file into 16-bit samples in memory. Load reads the whole file and hands the bytes to
 * FromWavBytes, which walks the RIFF chunks, has ReadFormat check the format and lets Decode
 * convert the samples. A failure returns null and sets an error that begins with the asset's
 * displayed name.
 */
#include "platform/audio/AudioClip.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace eng {

namespace {

// WAV numbers are little-endian. Building them byte by byte works on any host order and at
// unaligned addresses: 44 AC 00 00 in hex gives 44100.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

struct WavFormat {
    uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
};

// Reads the "fmt " chunk; "" when usable, else what is wrong.
std::string ReadFormat(const uint8_t* p, uint32_t size, WavFormat& f) {
    // The fields read below end at byte 16, so a shorter chunk would be read past its end.
    if (size < 16) return "the 'fmt ' chunk is too short (" + std::to_string(size) + " bytes)";
    f.tag = U16(p);
    f.channels = U16(p + 2);
    f.rate = int(U32(p + 4));
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    // The extensible header carries the real format in its sub-format GUID.
    if (f.tag == kFormatExtensible && size >= 26) f.tag = U16(p + 24);
    if (f.tag != kFormatPcm) return "unsupported sample format " + std::to_string(f.tag) + " (only integer PCM)";
    if (f.bits != 8 && f.bits != 16) return "unsupported " + std::to_string(f.bits) + "-bit samples (only 8 or 16)";
    if (f.channels != 1 && f.channels != 2)
        return "unsupported channel count " + std::to_string(f.channels) + " (only mono or stereo)";
    if (f.rate < 1000 || f.rate > 192000) return "implausible sample rate " + std::to_string(f.rate);
    // For 16-bit stereo this must be 4. Passing the check also means blockAlign is not zero, which
    // the remainder in FromWavBytes depends on.
    if (f.blockAlign != f.channels * f.bits / 8) return "inconsistent block size " + std::to_string(f.blockAlign);
    return "";
}

std::vector<int16_t> Decode(const uint8_t* p, size_t bytes, const WavFormat& f) {
    // Counts single samples over all channels, not frames: 8 bytes of 16-bit stereo give 4
    // samples, or 2 frames.
    size_t count = bytes / (f.bits / 8);
    std::vector<int16_t> out(count);
    if (f.bits == 16) {
        for (size_t i = 0; i < count; ++i) out[i] = int16_t(U16(p + 2 * i));
    } else {
        // Eight-bit WAV samples are unsigned with silence at 128, so 128 becomes 0, 0 becomes
        // -32768 and 255 becomes 32512.
        for (size_t i = 0; i < count; ++i) out[i] = int16_t((int(p[i]) - 128) << 8);
    }
    return out;
}

}  // namespace

// A frame holds one sample per channel. Members initialise in declaration order, so frames_ has to
// be declared before data_, or the size would be taken after samples was moved away.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples)
    : name_(std::move(name)), channels_(channels), frequency_(frequency),
      frames_(channels > 0 ? samples.size() / size_t(channels) : 0), data_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(const std::vector<uint8_t>& bytes, const std::string& displayName,
                                                   std::string& error) {
    auto fail = [&](const std::string& why) {
        error = displayName + ": " + why;
        return nullptr;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (no RIFF/WAVE header)");
    WavFormat fmt;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    size_t pos = 12;
    // Needs 8 bytes for a chunk's id and size; fewer left at the end are ignored. Unknown chunks
    // are skipped by their size, and one that claims more than the file holds just ends the walk.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = U32(chunk + 4);
        size_t avail = bytes.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > avail) return fail("the 'fmt ' chunk is cut off");
            if (std::string e = ReadFormat(chunk + 8, size, fmt); !e.empty()) return fail(e);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (size > avail) return fail("the sample data is cut off (" + std::to_string(avail) + " of " +
                                          std::to_string(size) + " bytes)");
            // Only remembered here and decoded after the loop, so the format chunk may come later
            // in the file. With several data chunks the last one counts.
            data = chunk + 8;
            dataBytes = size;
        }
        pos += 8 + size_t(size) + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) return fail("no 'fmt ' chunk");
    if (!data) return fail("no 'data' chunk");
    // Drops an incomplete last frame: with 4-byte blocks, 1003 bytes become 1000.
    dataBytes -= dataBytes % size_t(fmt.blockAlign);
    if (dataBytes == 0) return fail("no samples");
    std::string name = std::filesystem::path(displayName).stem().string();
    return std::make_shared<AudioClip>(std::move(name), fmt.channels, fmt.rate, Decode(data, dataBytes, fmt));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& fullPath, const std::string& assetPath,
                                           std::string& error) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        error = assetPath + ": cannot open the file";
        return nullptr;
    }
    // Read in one piece at its size: growing the buffer as it is read held up to twice the
    // file at once, and the decoded samples come on top of it.
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(fullPath, ec);
    std::vector<uint8_t> bytes;
    // When the size is unknown or is 2 GiB or more, the file is read through iterators instead. In
    // the sized branch, gcount trims the buffer to what was really read, so a short read leaves no
    // zero bytes at the end.
    if (!ec && size < (std::uintmax_t(1) << 31)) {
        bytes.resize(size_t(size));
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
        bytes.resize(size_t(in.gcount()));
    } else {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return FromWavBytes(bytes, assetPath, error);
}

}  // namespace eng
