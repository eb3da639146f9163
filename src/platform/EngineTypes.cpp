/*
 * Ties the engine's built-in types to the names and loaders that content relies on.
 * RegisterEngineTypes is the entry point: it names the components, sets the resource loaders,
 * connects pointer handling between physics and the interface, and ends by registering the
 * properties that animation can drive. The strings are separate from the C++ identifiers, so a
 * class or field can be renamed in code while its string stays the same.
 */
#include "platform/EngineTypes.h"

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Resources.h"
#include "platform/Transform.h"
#include "platform/anim/AnimatedProperties.h"
#include "platform/anim/AnimationTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTypes.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextureScroller.h"

namespace eng {

void RegisterEngineTypes() {
    RegisterComponent<Transform>("Transform");
    RegisterComponent<Camera>("Camera");
    RegisterComponent<AudioSource>("AudioSource");
    Resources::RegisterLoader<AudioClip>(&AudioClip::Load);
    Resources::RegisterLoader<AudioMixer>(&AudioMixer::Load);
    // Mixer groups are a resource type of their own, but their loader belongs to AudioMixer.
    Resources::RegisterLoader<AudioMixerGroup>(&AudioMixer::LoadGroup);
    // Animation and interface types are registered by functions of their own, so they are not
    // listed here.
    RegisterAnimationTypes();
    RegisterUiTypes();
    // The interface takes presses before the scene does.
    Physics2D::pointerBlocked = [] { return EventSystem::PointerOverInterface(); };
    RegisterComponent<Rigidbody2D>("Rigidbody2D");
    // Named in its own right and also given as the base of the five shapes below. ComponentType's
    // lookups climb such base links, so what is registered on the base can serve every shape.
    RegisterComponent<Collider2D>("Collider2D");
    RegisterComponent<BoxCollider2D>("BoxCollider2D").Base<Collider2D>();
    RegisterComponent<CircleCollider2D>("CircleCollider2D").Base<Collider2D>();
    RegisterComponent<CapsuleCollider2D>("CapsuleCollider2D").Base<Collider2D>();
    RegisterComponent<PolygonCollider2D>("PolygonCollider2D").Base<Collider2D>();
    RegisterComponent<EdgeCollider2D>("EdgeCollider2D").Base<Collider2D>();
    // The sprite, mask and line renderers share Drawable as their base; this function gives
    // Drawable itself no scene name.
    RegisterComponent<SpriteRenderer>("SpriteRenderer").Base<Drawable>();
    RegisterComponent<SpriteMask>("SpriteMask").Base<Drawable>();
    RegisterComponent<LineRenderer>("LineRenderer").Base<Drawable>();
    RegisterComponent<TextureScroller>("TextureScroller");
    Sprite::RegisterLoader();
    Material::RegisterLoader();
    RegisterEngineAnimatedProperties();
}

void RegisterEngineAnimatedProperties() {
    using P = AnimatedProperties;
    // These four are bound straight to member fields. A property whose change must trigger other
    // work needs a setter and getter pair, as enabled has below.
    P::Register<SpriteRenderer>("SpriteRenderer", "sprite", &SpriteRenderer::sprite);
    P::Register<SpriteRenderer>("SpriteRenderer", "color", &SpriteRenderer::color);
    P::Register<SpriteRenderer>("SpriteRenderer", "flipX", &SpriteRenderer::flipX);
    P::Register<SpriteRenderer>("SpriteRenderer", "flipY", &SpriteRenderer::flipY);
    // Through SetEnabled, so the renderer leaves and rejoins the drawing as a scene change would.
    P::RegisterBool(
        "SpriteRenderer", "enabled", [](Component& c, bool on) { c.SetEnabled(on); },
        [](const Component& c) { return c.enabled(); });
    // Only the sprite is specific to Image; its color comes from the Graphic entry.
    P::Register<Image>("Image", "sprite", &Image::sprite);
    // On the base, so Image, Text and any later graphic share it.
    P::Register<Graphic>("Graphic", "color", &Graphic::color);
    P::Register<CanvasGroup>("CanvasGroup", "alpha", &CanvasGroup::alpha);
}

}  // namespace eng
