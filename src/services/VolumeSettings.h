#pragma once
// The two player volumes: how a slider's value becomes a stored mixer level, and the one place
// the stored levels reach the mixer. The settings page stores through here; the sound manager
// calls ApplyMixerVolumes with its levels whenever they change or it is enabled.
#include <string>

namespace eng {
class AudioMixer;
}

namespace Tovarn {

class VolumeSettings {
public:
    /// Levels below this are heard as silence, so they are stored as kSilent.
    static constexpr int kQuietest = -51;
    static constexpr int kSilent = -80;
    /// The mixer the game's sources are routed to, and its two exposed volumes.
    static constexpr const char* kMixerPath = "sounds/Main.mixer.json";
    static constexpr const char* kSfxParameter = "SFXVolume";
    static constexpr const char* kMusicParameter = "MusicVolume";

    /// A slider's value as a stored level: cut toward zero to whole decibels, and kSilent below
    /// kQuietest.
    static int ToLevel(float sliderValue);
    /// Stores the effects level (flushed at once) and returns what was stored.
    static int StoreSfx(float sliderValue);
    static int StoreMusic(float sliderValue);
    /// Sets both exposed volumes of the game's mixer. False (logged) when the mixer is missing.
    static bool ApplyMixerVolumes(int sfx, int music);
    /// The mixer ApplyMixerVolumes sets, loaded on first use.
    static eng::AudioMixer* Mixer();
};

}  // namespace Tovarn
