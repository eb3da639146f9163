#pragma once
// Where the game's two player volumes are heard: the mixer every source is routed to and its
// two exposed parameters. The levels themselves follow SoundManager::LevelFor and reach the
// mixer only through SoundManager::SetMixerVolumes.
#include <string>

namespace eng {
class AudioMixer;
}

namespace Tovarn {

class VolumeSettings {
public:
    static constexpr const char* kMixerPath = "sounds/Main.mixer.json";
    static constexpr const char* kSfxParameter = "SFXVolume";
    static constexpr const char* kMusicParameter = "MusicVolume";

    /// The game's mixer, loaded on first use.
    static eng::AudioMixer* Mixer();
};

}  // namespace Tovarn
