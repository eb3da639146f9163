#include "platform/EngineTypes.h"

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Transform.h"
#include "platform/text/Font.h"

namespace eng {

void RegisterEngineTypes() {
    RegisterComponent<Transform>("Transform");
    RegisterComponent<Camera>("Camera");
    Font::RegisterLoader();
}

}  // namespace eng
