#pragma once
namespace eng {
/// Gives the engine's own component types their scene names. Safe to call more than once.
void RegisterEngineTypes();
/// The values of drawing and interface components that animation clips may key (called by
/// RegisterEngineTypes): SpriteRenderer sprite, color, flipX, flipY, enabled; Image sprite;
/// color of every Graphic (Image, Text); CanvasGroup alpha.
void RegisterEngineAnimatedProperties();
}  // namespace eng
