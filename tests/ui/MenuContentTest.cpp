#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Harness.h"

namespace fs = std::filesystem;

namespace {

// The shipped content with the menu scene replaced by a copy `edit` has changed; every other
// entry links to the real one.
class EditedMenu {
public:
    explicit EditedMenu(const std::function<void(nlohmann::json&)>& edit) {
        fs::path src = testing_support::SourceAssets();
        for (const auto& e : fs::directory_iterator(src))
            if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), dir_.path() / e.path().filename());
        fs::create_directory(dir_.path() / "scenes");
        for (const auto& e : fs::directory_iterator(src / "scenes"))
            if (e.path().filename() != "Main.json") fs::create_symlink(e.path(), dir_.path() / "scenes" / e.path().filename());
        nlohmann::json j = nlohmann::json::parse(std::ifstream(src / "scenes" / "Main.json"));
        edit(j);
        dir_.Write("scenes/Main.json", j.dump(2));
    }
    std::string root() const { return dir_.str(); }

private:
    testing_support::TempDir dir_;
};

/// Calls `fn` on every component of type `type` in the scene.
void EachComponent(nlohmann::json& scene, const std::string& type, const std::function<void(nlohmann::json&)>& fn) {
    std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& o) {
        if (o.contains("components"))
            for (auto& c : o["components"])
                if (c.value("type", "") == type) fn(c);
        if (o.contains("children"))
            for (auto& child : o["children"]) walk(child);
    };
    for (auto& o : scene["objects"]) walk(o);
}

// A menu wired wrongly stops loading and names the scene file, the component and its field,
// instead of opening with a shop that sells the wrong pack or a label stuck in one language.
TEST(MenuContent, AWronglyWiredMenuStopsLoadingNamingTheField) {
    struct Case {
        const char* name;
        const char* type;
        std::function<void(nlohmann::json&)> edit;
        const char* named;
    };
    const Case cases[] = {
        {"packs out of their order", "CheckpointPurchasePanel",
         [](nlohmann::json& c) { std::swap(c["products"][0], c["products"][1]); }, "CheckpointPurchasePanel.products"},
        {"a label without its Arabic font", "AutoWordCorrect", [](nlohmann::json& c) { c.erase("arabic"); },
         "AutoWordCorrect.arabic"},
        {"a character beyond the eight", "Character", [](nlohmann::json& c) { c["id"] = 8; }, "Character.id"},
        {"a pack that adds no flags", "ProductCheckPoint", [](nlohmann::json& c) { c["amount"] = 0; },
         "ProductCheckPoint.amount"},
        {"a language pair missing its Arabic object", "AutoCoorrectGameObj",
         [](nlohmann::json& c) { c.erase("arabicGameObj"); }, "AutoCoorrectGameObj.arabicGameObj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool once = false;
        EditedMenu content([&](nlohmann::json& scene) {
            EachComponent(scene, c.type, [&](nlohmann::json& comp) {
                if (!once) c.edit(comp);
                once = true;
            });
        });
        ASSERT_TRUE(once) << "the shipped menu has a " << c.type;
        testing_support::Harness h(content.root());
        h.Load("Main");
        const std::string& why = h.world().fatalMessage();
        EXPECT_NE(why.find(c.named), std::string::npos) << why;
        EXPECT_NE(why.find("Main"), std::string::npos) << "names the scene file: " << why;
    }
}

}  // namespace
