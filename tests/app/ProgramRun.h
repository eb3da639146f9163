#pragma once
// Runs the real program binary with a scratch content and data folder, as a player's shell would.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Harness.h"

namespace testing_support {

struct ProgramRun {
    int code;
    std::string err;
};

/// `env` goes before the command (for example "SDL_VIDEODRIVER=dummy"); `args` after the
/// program's --assets and --data-dir, which point at `dir` unless `args` names its own.
inline ProgramRun RunProgramIn(const TempDir& dir, const std::string& args, const std::string& env = "") {
    std::string errFile = (dir.path() / "stderr.txt").string();
    std::string cmd = (env.empty() ? "" : "env " + env + " ") + "\"" + SLINGAHOY_PROGRAM + "\"";
    if (args.find("--assets") == std::string::npos) cmd += " --assets \"" + dir.str() + "\"";
    if (args.find("--data-dir") == std::string::npos) cmd += " --data-dir \"" + dir.str() + "\"";
    cmd += " " + args + " >/dev/null 2>\"" + errFile + "\"";
    int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
}

/// A scene "Shot": a camera two units high over a blue background, a red square in its upper
/// right quarter.
inline void WriteShotScene(const TempDir& dir) {
    dir.Write("settings/project.json", R"({"sortingLayers": ["Default"]})");
    dir.Write("sprites/red.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#ff0000"/></svg>)");
    dir.Write("scenes/Shot.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera", "orthographicSize": 1, "backgroundColor": [0, 0, 1, 1]}]},
      {"name": "Red", "transform": {"position": [0.5, 0.5, 0]},
       "components": [{"type": "SpriteRenderer", "sprite": "sprites/red.svg"}]}]})");
}

}  // namespace testing_support
