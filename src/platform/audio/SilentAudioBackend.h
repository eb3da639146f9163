#pragma once
// Plays nothing and keeps time: a voice advances by real seconds times its pitch and finishes
// at the clip's end unless it loops. Used headless and when no audio device opens.
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace eng {

class SilentAudioBackend : public AudioBackend {
public:
    explicit SilentAudioBackend(int maxVoices = 64);
    const char* name() const override { return "silent"; }
    int Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
    void Release(int voice) override;
    void Apply(int voice, const VoiceParams& params) override;
    void SetPaused(int voice, bool paused) override;
    void Seek(int voice, float seconds) override;
    VoiceState State(int voice) const override;
    float Time(int voice) const override;
    VoiceParams Params(int voice) const override;
    void Advance(double realSeconds) override;
    int busyVoices() const override { return int(voices_.size() - free_.size()); }
    int maxVoices() const override { return max_; }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        double time = 0;
        VoiceState state = VoiceState::Free;
    };
    Voice* Get(int voice);
    const Voice* Get(int voice) const;

    int max_;
    std::vector<Voice> voices_;
    std::vector<int> free_;
};

}  // namespace eng
