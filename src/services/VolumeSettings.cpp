#include "services/VolumeSettings.h"

#include <cmath>

#include "platform/Debug.h"
#include "platform/Resources.h"
#include "platform/audio/AudioMixer.h"
#include "services/DataManager.h"
#include "services/SoundManager.h"

namespace Tovarn {

int VolumeSettings::ToLevel(float sliderValue) {
    if (!std::isfinite(sliderValue)) return kSilent;
    int level = int(std::trunc(std::fmax(sliderValue, float(kSilent))));
    if (level < kQuietest) return kSilent;
    return std::min(level, DataManager::kMaxVolume);
}

int VolumeSettings::StoreSfx(float sliderValue) { return DataManager::SetSFXMode(ToLevel(sliderValue)); }
int VolumeSettings::StoreMusic(float sliderValue) { return DataManager::SetMusicMode(ToLevel(sliderValue)); }

eng::AudioMixer* VolumeSettings::Mixer() { return eng::Resources::Load<eng::AudioMixer>(kMixerPath).get(); }

bool VolumeSettings::ApplyMixerVolumes(int sfx, int music) {
    eng::AudioMixer* mixer = Mixer();
    if (!mixer) {
        eng::Debug::Log(std::string("No mixer at ") + kMixerPath + " to set the volumes on");
        return false;
    }
    // The manager keeps the levels it applies at start; it must not bring back old ones.
    if (auto* sound = SoundManager::Active()) {
        sound->isSFX = sfx;
        sound->isMusic = music;
    }
    bool ok = mixer->SetFloat(kSfxParameter, float(sfx));
    return mixer->SetFloat(kMusicParameter, float(music)) && ok;
}

}  // namespace Tovarn
