#pragma once
// Sound data held in memory: 16-bit PCM, mono or stereo, read from a WAV file. Clips are shared
// assets; the sound backend makes its own buffer from the samples on first play.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
public:
    /// Interleaved 16-bit samples (`channels` per frame) at `frequency` frames per second.
    AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples);

    /// The file name without folder and extension ("babyDunk").
    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    /// Frames per second.
    int frequency() const { return frequency_; }
    /// Frames (one sample per channel each).
    size_t samples() const { return frames_; }
    /// Seconds at pitch 1.
    float length() const { return frequency_ > 0 ? float(double(frames_) / frequency_) : 0.f; }
    const std::vector<int16_t>& data() const { return data_; }

    /// Reads a WAV file (PCM, 8 or 16 bits, 1 or 2 channels). On failure returns null and sets
    /// `error` to a line naming `assetPath` and what is wrong with it.
    static std::shared_ptr<AudioClip> Load(const std::string& fullPath, const std::string& assetPath,
                                           std::string& error);
    /// The same from bytes already in memory; `displayName` names the file in errors.
    static std::shared_ptr<AudioClip> FromWavBytes(const std::vector<uint8_t>& bytes, const std::string& displayName,
                                                   std::string& error);

private:
    std::string name_;
    int channels_;
    int frequency_;
    size_t frames_;
    std::vector<int16_t> data_;
};

}  // namespace eng
