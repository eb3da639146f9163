#pragma once
// Sound through OpenAL Soft: one AL source per busy voice, taken from a pool made on demand and
// kept until the backend closes, and one AL buffer per clip, made on the clip's first play and
// dropped once the clip itself is gone. Sources are non-spatial: the game's sound is 2D.
#include <AL/alc.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace eng {

class OpenALAudioBackend : public AudioBackend {
public:
    explicit OpenALAudioBackend(int maxVoices = 32);
    ~OpenALAudioBackend() override;
    OpenALAudioBackend(const OpenALAudioBackend&) = delete;
    OpenALAudioBackend& operator=(const OpenALAudioBackend&) = delete;

    /// Opens the system's default output device. False, with the reason in `error`, when none.
    bool Open(std::string& error);
    /// Opens a device that plays into memory instead of a speaker (stereo float at `rate`), so
    /// the mixing can be checked without sound hardware; see Render.
    bool OpenLoopback(int rate, std::string& error);
    /// Mixes the next `frames` stereo frames of a loopback device into `out` (2 floats each).
    void Render(float* out, int frames);
    bool isOpen() const { return context_ != nullptr; }
    /// The device's name as OpenAL reports it.
    const std::string& deviceName() const { return deviceName_; }

    const char* name() const override { return "OpenAL"; }
    int Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
    void Release(int voice) override;
    void Apply(int voice, const VoiceParams& params) override;
    void SetPaused(int voice, bool paused) override;
    void Seek(int voice, float seconds) override;
    VoiceState State(int voice) const override;
    float Time(int voice) const override;
    VoiceParams Params(int voice) const override;
    void Advance(double) override {}
    int busyVoices() const override { return int(voices_.size() - free_.size()); }
    int maxVoices() const override { return max_; }

private:
    struct Voice {
        unsigned source = 0;
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        bool busy = false;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned id = 0;
    };
    bool FinishOpen(std::string& error);
    void Close();
    void MakeCurrent() const;
    const Voice* Get(int voice) const;
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void DropBuffersOfFreedClips();

    int max_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool loopback_ = false;
    std::string deviceName_;
    std::vector<Voice> voices_;
    std::vector<int> free_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
};

}  // namespace eng
