/*
 * Writes a reduced content folder in which the level flow can run: the shipped settings, bare
 * templates, 36 level records and one scene. The scene is assembled as JSON, with the fixed
 * objects first, then the test's extra ones, and the GameController last.
 */
#include "support/PlayContent.h"

#include <fstream>

namespace testing_support {

void PlayContent::Write() const {
    std::ifstream settings(SourceAssets() + "/settings/project.json");
    std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    dir.Write("settings/project.json", text);
    dir.Write("prefabs/JumpShark.json", R"({"name": "JumpShark"})");
    dir.Write("prefabs/Shark.json", R"({"name": "Shark"})");
    dir.Write("prefabs/Birds.json", R"({"name": "Birds"})");
    dir.Write("prefabs/Octopus.json", R"({"name": "Octopus"})");
    for (int n = 1; n <= 36; ++n) {
        nlohmann::json rec = {{"levelName", "L" + std::to_string(n)}, {"distance", 12}};
        // The test's fields replace whole values: {"distance": 20} changes the distance and keeps
        // levelName, while a nested object is replaced, not merged.
        if (auto it = levels.find(n); it != levels.end()) rec.update(it->second);
        dir.Write("Levels/Level" + std::to_string(n) + ".json", rec.dump(2));
    }
    // Components refer to objects by path, so renaming Ship/Anchor, CameraRig/GameCamera or an
    // object under Areas means changing each reference too. Only the orthographic camera carries
    // the MainCamera tag.
    nlohmann::json objects = nlohmann::json::parse(R"([
      {"name": "GameManager", "components": [{"type": "GameManager", "gameSpeed": 1, "showLine": true, "_dontDestroyOnLoad": true}]},
      {"name": "Ship", "components": [{"type": "ShipController"}],
       "children": [{"name": "Anchor", "transform": {"position": [0, 0, 0]}}]},
      {"name": "CameraRig", "transform": {"position": [0, 3, -10]},
       "components": [{"type": "Camera", "orthographic": false, "fieldOfView": 60, "depth": 0},
                      {"type": "CameraController", "orthoCamera": "CameraRig/GameCamera#Camera", "targets": ["Ship/Anchor"]}],
       "children": [{"name": "GameCamera", "tag": "MainCamera",
                     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 6.5, "depth": 1}]}]},
      {"name": "Areas", "children": [
        {"name": "Island", "children": [{"name": "Body"}]},
        {"name": "Pillar", "active": false, "children": [{"name": "Body"}]}]}
    ])");
    for (auto& o : extraObjects) objects.push_back(o);
    // The extra text is spliced in straight after the last field, so it must begin with a comma,
    // as in , "x": 1. Left empty, the object closes as it stands; malformed text makes the parse
    // throw.
    std::string gc = R"({"name": "GameController", "components": [{"type": "GameController",
        "icelandObj": "Areas/Island", "pillarObj": "Areas/Pillar",
        "jumpShark": {"template": "prefabs/JumpShark"}, "sharkController": {"template": "prefabs/Shark"},
        "birdController": {"template": "prefabs/Birds"}, "octopusController": {"template": "prefabs/Octopus"})" +
                     gameControllerExtra + "}]}";
    objects.push_back(nlohmann::json::parse(gc));
    dir.Write("scenes/game.json", nlohmann::json{{"objects", objects}}.dump(2));
}

}  // namespace testing_support
