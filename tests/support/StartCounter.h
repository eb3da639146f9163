#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SilentAudioBackend.h"

namespace testing_support {

/// A silent audio backend that counts the voices started, by clip name: what a player would
/// hear, without a sound device.
class StartCounter : public eng::SilentAudioBackend {
public:
    std::map<std::string, int> starts;
    int Start(std::shared_ptr<const eng::AudioClip> clip, const eng::VoiceParams& params) override {
        if (clip) ++starts[clip->name()];
        return SilentAudioBackend::Start(std::move(clip), params);
    }
};

}  // namespace testing_support
