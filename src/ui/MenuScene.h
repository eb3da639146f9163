#pragma once
// Leaving play for the menu scene "Main". Content without that scene ends the program instead,
// with a line saying so, as finishing the last level does.
namespace menu_scene {

inline constexpr const char* kName = "Main";

/// Starts loading "Main" in the background, or quits when the content has no such scene.
void LoadMainMenu();

}  // namespace menu_scene
