#pragma once
// Runs the program: settings, the world, the first scene, then frames in a window or headless.
#include "app/Options.h"

/// Returns the process exit code.
int RunProgram(const Options& options);
/// The content folder: --assets, else the one next to the program, else the source tree's.
std::string FindAssetsDir(const Options& options, const char* argv0);
