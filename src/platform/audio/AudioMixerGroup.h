#pragma once
// One group of a mixer: a volume in decibels applied to every source routed to it and to the
// groups below it. Owned by its AudioMixer; a scene refers to it as "<mixer path>#<group name>".
#include <string>

namespace eng {

class AudioMixer;

class AudioMixerGroup {
public:
    AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent, float volumeDb)
        : mixer_(&mixer), name_(std::move(name)), parent_(parent), volume_(volumeDb), designVolume_(volumeDb) {}

    const std::string& name() const { return name_; }
    AudioMixer* audioMixer() const { return mixer_; }
    /// Null for the mixer's root group.
    AudioMixerGroup* parent() const { return parent_; }

    /// Own level in decibels; -80 and below is silence.
    float volume() const { return volume_; }
    /// Clamped to [-80, 20] dB, the range of a mixer fader.
    void SetVolume(float dB);
    /// The level the mixer file gives this group.
    float designVolume() const { return designVolume_; }

    /// Linear gain of this group and every group above it (the product of their gains).
    float gain() const;

    static constexpr float kSilenceDb = -80.f;
    static constexpr float kMaxDb = 20.f;

private:
    AudioMixer* mixer_;
    std::string name_;
    AudioMixerGroup* parent_;
    float volume_;
    float designVolume_;
};

}  // namespace eng
