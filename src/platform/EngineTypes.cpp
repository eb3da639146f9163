#include "platform/EngineTypes.h"

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"

namespace eng {

void RegisterEngineTypes() {
    RegisterComponent<Transform>("Transform");
    RegisterComponent<Camera>("Camera");
    RegisterComponent<SpriteRenderer>("SpriteRenderer").Base<Drawable>();
    RegisterComponent<SpriteMask>("SpriteMask").Base<Drawable>();
    RegisterComponent<LineRenderer>("LineRenderer").Base<Drawable>();
    Sprite::RegisterLoader();
    Material::RegisterLoader();
}

}  // namespace eng
