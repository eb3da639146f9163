#pragma once
// Stand-ins shared by the animation tests for what other modules provide.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/Resources.h"
#include "support/Harness.h"

namespace anim_fixtures {

/// Plays the part of the sprite type: an asset type with its own loader (a text file).
struct Picture {
    std::string text;
};

inline void RegisterPictureLoader() {
    eng::Resources::RegisterLoader<Picture>([](const std::string& full, const std::string& asset, std::string& error) {
        std::ifstream in(full);
        if (!in) {
            error = asset + ": the file is missing";
            return std::shared_ptr<Picture>();
        }
        std::stringstream s;
        s << in.rdbuf();
        return std::make_shared<Picture>(Picture{s.str()});
    });
}

/// The checked-in example content (anims/Buoy/...).
inline std::string DataFolder() { return testing_support::SourceAssets() + "/../tests/data"; }

}  // namespace anim_fixtures
