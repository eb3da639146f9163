/*
 * Looks the mixer up by its resource path and returns a plain pointer.
 */
#include "services/VolumeSettings.h"

#include "platform/Resources.h"
#include "platform/audio/AudioMixer.h"

namespace Tovarn {

eng::AudioMixer* VolumeSettings::Mixer() { return eng::Resources::Load<eng::AudioMixer>(kMixerPath).get(); }

}  // namespace Tovarn
