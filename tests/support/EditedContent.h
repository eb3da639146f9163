#pragma once
// The shipped content in a temporary folder, with some level records (and, if asked, the play
// scene) changed: the tests of one landing kind or hazard play the real scene with their own
// records.
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "support/Harness.h"

namespace testing_support {

struct EditedContent {
    TempDir dir;
    /// Level number → fields merged over the shipped record.
    std::map<int, nlohmann::json> levels;
    std::function<void(nlohmann::json&)> editScene;  // applied to scenes/game.json

    /// Links every content folder but Levels and scenes, which are copied and edited.
    void Write() const;
};

}  // namespace testing_support
