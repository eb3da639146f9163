#pragma once
// A mixer asset: a tree of groups (Master > Music, SFX, ...) with volumes in decibels, and
// exposed parameters that name a group's volume so game code can set it ("SFXVolume").
//
// The file (JSON) lists groups parent first; the first one is the root:
//   {"groups": [{"name": "Master", "volume": 0},
//               {"name": "SFX", "parent": "Master", "volume": -3}],
//    "exposedParameters": [{"name": "SFXVolume", "group": "SFX"}]}
//
// Like the mainstream engine's mixer, the values set at run time live on the loaded asset:
// every source routed to the mixer hears them, in every scene, until the asset is unloaded.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioMixerGroup.h"

namespace eng {

class AudioMixer {
public:
    explicit AudioMixer(std::string name) : name_(std::move(name)) {}
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// The file name without folder and the ".mixer.json" ending ("Main").
    const std::string& name() const { return name_; }

    /// Adds a group under `parent` (null: the root, which must come first).
    AudioMixerGroup& AddGroup(std::string name, AudioMixerGroup* parent, float volumeDb);
    /// Makes `parameter` the volume of `group`.
    void Expose(std::string parameter, AudioMixerGroup& group);

    AudioMixerGroup* FindGroup(std::string_view name) const;
    AudioMixerGroup* root() const { return groups_.empty() ? nullptr : groups_.front().get(); }
    const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }
    std::vector<std::string> exposedParameters() const;

    /// Sets an exposed parameter in decibels (clamped to [-80, 20]). False, with an error in
    /// the log, when the mixer exposes no parameter of that name.
    bool SetFloat(std::string_view parameter, float dB);
    /// The parameter's current value; false when the mixer exposes no parameter of that name.
    bool GetFloat(std::string_view parameter, float& dB) const;
    /// Puts the parameter's group back to the level the file gives it.
    bool ClearFloat(std::string_view parameter);

    /// 10^(dB/20), and exactly 0 at -80 dB and below.
    static float DecibelsToGain(float dB);

    /// Reads a mixer file. On failure returns null and sets `error` naming the file and field.
    static std::shared_ptr<AudioMixer> Load(const std::string& fullPath, const std::string& assetPath,
                                            std::string& error);
    /// Resolves "<mixer path>#<group>" (the form a scene uses for a source's output group).
    static std::shared_ptr<AudioMixerGroup> LoadGroup(const std::string& fullPath, const std::string& assetPath,
                                                      std::string& error);

private:
    struct Exposed {
        std::string name;
        AudioMixerGroup* group;
    };
    const Exposed* FindExposed(std::string_view parameter) const;

    std::string name_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<Exposed> exposed_;
};

}  // namespace eng
