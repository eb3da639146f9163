#pragma once
namespace eng {
/// The Animator component, the clip and controller loaders, and the engine's own animated
/// properties. Part of RegisterEngineTypes; safe to call more than once.
void RegisterAnimationTypes();
}  // namespace eng
