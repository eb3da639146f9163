#pragma once
// A small play scene for level-flow tests: game state, ship, camera rig, one landing area and
// the level flow, with 36 level records whose fields a test may override.
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Harness.h"

namespace testing_support {

struct PlayContent {
    TempDir dir;
    /// Level number → record fields (merged over {"distance": 12}).
    std::map<int, nlohmann::json> levels;
    nlohmann::json extraObjects = nlohmann::json::array();
    std::string gameControllerExtra;  // JSON fields appended to the GameController component

    /// Writes settings, templates, the scene "game" and Levels/Level1..36.
    void Write() const;
};

}  // namespace testing_support
