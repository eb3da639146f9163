#include "platform/EngineTypes.h"

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Resources.h"
#include "platform/Transform.h"
#include "platform/anim/AnimationTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/UiTypes.h"

namespace eng {

void RegisterEngineTypes() {
    RegisterComponent<Transform>("Transform");
    RegisterComponent<Camera>("Camera");
    RegisterComponent<AudioSource>("AudioSource");
    Resources::RegisterLoader<AudioClip>(&AudioClip::Load);
    Resources::RegisterLoader<AudioMixer>(&AudioMixer::Load);
    Resources::RegisterLoader<AudioMixerGroup>(&AudioMixer::LoadGroup);
    RegisterAnimationTypes();
    RegisterUiTypes();
}

}  // namespace eng
