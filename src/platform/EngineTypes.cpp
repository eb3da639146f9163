#include "platform/EngineTypes.h"

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Transform.h"
#include "platform/ui/UiTypes.h"

namespace eng {

void RegisterEngineTypes() {
    RegisterComponent<Transform>("Transform");
    RegisterComponent<Camera>("Camera");
    RegisterUiTypes();
}

}  // namespace eng
