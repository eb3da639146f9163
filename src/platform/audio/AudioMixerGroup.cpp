/*
 * Keeps a group's level within the fader range and multiplies gains up the parent chain.
 */
#include "platform/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"

namespace eng {

void AudioMixerGroup::SetVolume(float dB) {
    // clamp would let NaN through, so the old level stays.
    if (std::isnan(dB)) return;
    volume_ = std::clamp(dB, kSilenceDb, kMaxDb);
}

float AudioMixerGroup::gain() const {
    float g = 1;
    for (const AudioMixerGroup* at = this; at; at = at->parent_) g *= AudioMixer::DecibelsToGain(at->volume_);
    return g;
}

}  // namespace eng
