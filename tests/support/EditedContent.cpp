/*
 * Builds a content folder out of links to the shipped one, then patches its own copies of the
 * level records and the play scene. The copies must exist before the edits, which read each file,
 * change it and write it back.
 */
#include "support/EditedContent.h"

#include <filesystem>
#include <fstream>

namespace testing_support {

namespace fs = std::filesystem;

void EditedContent::Write() const {
    fs::path src = SLINGAHOY_SOURCE_ASSETS;
    for (const auto& e : fs::directory_iterator(src)) {
        std::string name = e.path().filename().string();
        if (name == "Levels" || name == "scenes") continue;
        fs::create_directory_symlink(e.path(), dir.path() / name);
    }
    fs::copy(src / "Levels", dir.path() / "Levels");
    fs::copy(src / "scenes", dir.path() / "scenes");
    for (const auto& [n, fields] : levels) {
        fs::path p = dir.path() / "Levels" / ("Level" + std::to_string(n) + ".json");
        nlohmann::json rec = nlohmann::json::parse(std::ifstream(p));
        // A merge patch goes into nested objects, and a null removes the field: {"distance": null}
        // drops distance from the record.
        rec.merge_patch(fields);
        std::ofstream(p) << rec.dump(2);
    }
    if (editScene) {
        fs::path p = dir.path() / "scenes" / "game.json";
        nlohmann::json scene = nlohmann::json::parse(std::ifstream(p));
        editScene(scene);
        fs::remove(p);  // the copy may be a link into the shipped content
        std::ofstream(p) << scene.dump(2);
    }
}

}  // namespace testing_support
