/*
 * Plugs animation into the engine's registries in one call: the component with three methods
 * callable by name, a loader for each of its two asset types, and the camera fields that clips can
 * key.
 */
#include "platform/anim/AnimationTypes.h"

#include "platform/Camera.h"
#include "platform/Resources.h"
#include "platform/anim/AnimatedProperties.h"
#include "platform/anim/Animator.h"

namespace eng {

void RegisterAnimationTypes() {
    auto animator = RegisterComponent<Animator>("Animator");
    // Scene wiring (a button's click) can drive an animator without code.
    auto& methods = animator.type().methods;
    // The cast is unchecked, so these entries must be called on an Animator, and the argument must
    // hold a string because std::get throws on another type.
    methods["SetTrigger"] = {4, [](Component& c, const CallArg& a) { static_cast<Animator&>(c).SetTrigger(std::get<std::string>(a)); }};
    methods["ResetTrigger"] = {4, [](Component& c, const CallArg& a) { static_cast<Animator&>(c).ResetTrigger(std::get<std::string>(a)); }};
    methods["Play"] = {4, [](Component& c, const CallArg& a) { static_cast<Animator&>(c).Play(std::get<std::string>(a)); }};

    Resources::RegisterLoader<AnimationClip>(&AnimationClip::Load);
    Resources::RegisterLoader<AnimatorController>(&AnimatorController::Load);

    AnimatedProperties::Register<Camera>("Camera", "orthographicSize", &Camera::orthographicSize);
    AnimatedProperties::Register<Camera>("Camera", "fieldOfView", &Camera::fieldOfView);
    AnimatedProperties::Register<Camera>("Camera", "backgroundColor", &Camera::backgroundColor);
}

}  // namespace eng
