#pragma once
namespace eng {
/// Gives the interface components their scene names and registers the loaders of fonts and
/// pictures. Part of RegisterEngineTypes; safe to call more than once.
void RegisterUiTypes();
}  // namespace eng
