#pragma once
namespace eng {
/// Gives the engine's own component types their scene names. Safe to call more than once.
void RegisterEngineTypes();
}  // namespace eng
