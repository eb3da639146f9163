#include "platform/EngineTypes.h"

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Transform.h"
#include "platform/anim/AnimationTypes.h"

namespace eng {

void RegisterEngineTypes() {
    RegisterComponent<Transform>("Transform");
    RegisterComponent<Camera>("Camera");
    RegisterAnimationTypes();
}

}  // namespace eng
