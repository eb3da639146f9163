// The game's folders form layers: a folder includes only folders below it, so the source
// reads from the bottom up and no two folders include each other. These tests read the
// source tree itself; a new include that points up or sideways fails here with its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bottom first. Folders on one rung (camera, ui) do not include each other either.
const std::vector<std::pair<std::string, int>> kLayers = {
    {"platform", 0}, {"core/base", 1}, {"services", 2}, {"core", 3}, {"landing", 4},
    {"launch", 5},   {"camera", 6},    {"ui", 6},       {"scenery", 6}, {"hazards", 6}, {"app", 7},
};

/// The layered folder a path under src/ (or an include path) belongs to; the longest match
/// wins, so "core/base/Singleton.h" is in core/base, not in core.
std::optional<std::string> FolderOf(const std::string& path) {
    std::optional<std::string> best;
    for (const auto& [folder, rung] : kLayers)
        if (path.rfind(folder + "/", 0) == 0 && (!best || folder.size() > best->size())) best = folder;
    return best;
}

int RungOf(const std::string& folder) {
    for (const auto& [f, rung] : kLayers)
        if (f == folder) return rung;
    return -1;
}

/// Why `from` (a path under src/) may not include `included`, or empty when it may.
std::string Refusal(const std::string& from, const std::string& included) {
    std::optional<std::string> mine = FolderOf(from);
    if (!mine) return "its folder has no place in the layering (add it to kLayers and to the README)";
    if (included.find('/') == std::string::npos) return {};  // a file beside it
    std::optional<std::string> theirs = FolderOf(included);
    if (!theirs) {
        // A quoted include that names no game folder is a library's or a test's, not ours.
        std::string first = included.substr(0, included.find('/'));
        return fs::is_directory(fs::path(SLINGAHOY_SOURCE_ASSETS).parent_path() / "src" / first)
                   ? "folder src/" + first + " has no place in the layering (add it to kLayers and to the README)"
                   : std::string();
    }
    if (*theirs == *mine || RungOf(*theirs) < RungOf(*mine)) return {};
    return *mine + " may include only folders below it, and " + *theirs + " is not";
}

struct Include {
    std::string file;  // relative to src/
    int line;
    std::string path;
};

std::vector<Include> IncludesUnder(const fs::path& src) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (std::regex_search(text, m, kInclude))
                out.push_back({fs::relative(entry.path(), src).generic_string(), n, m[1].str()});
        }
    }
    return out;
}

struct RuleCase {
    const char* from;
    const char* included;
    bool allowed;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.from << " -> " << c.included; }

class LayeringRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(LayeringRule, AllowsOnlyFoldersBelow) {
    const RuleCase& c = GetParam();
    std::string why = Refusal(c.from, c.included);
    EXPECT_EQ(why.empty(), c.allowed) << c.from << " -> " << c.included << ": " << why;
}

INSTANTIATE_TEST_SUITE_P(Cases, LayeringRule,
                         ::testing::Values(RuleCase{"core/GameController.cpp", "ui/HUDPanelController.h", false},
                                           RuleCase{"core/GameController.cpp", "services/DataManager.h", true},
                                           RuleCase{"core/GameController.cpp", "core/Level.h", true},
                                           RuleCase{"services/DataManager.h", "core/Enums.h", false},
                                           RuleCase{"services/DatabaseManager.h", "core/base/Singleton.h", true},
                                           RuleCase{"core/base/Singleton.h", "services/DataManager.h", false},
                                           RuleCase{"landing/LandingController.cpp", "launch/Pirate.h", false},
                                           RuleCase{"launch/Pirate.cpp", "landing/LandingController.h", true},
                                           RuleCase{"ui/HUDPanelController.cpp", "camera/CameraController.h", false},
                                           RuleCase{"camera/CameraController.cpp", "ui/HUDPanelController.h", false},
                                           RuleCase{"platform/World.cpp", "core/base/Singleton.h", false},
                                           RuleCase{"app/App.cpp", "ui/SaveNotice.h", true},
                                           RuleCase{"hazards/Shark.cpp", "core/Level.h", true},
                                           RuleCase{"hazards/SharkController.cpp", "launch/Pirate.h", true},
                                           RuleCase{"launch/Pirate.cpp", "hazards/Shark.h", false},
                                           RuleCase{"core/GameController.cpp", "hazards/BirdController.h", false},
                                           RuleCase{"hazards/Octopus.cpp", "ui/HUDPanelController.h", false}));

TEST(Layering, NoGameFolderIncludesOneAboveOrBesideIt) {
    fs::path src = fs::path(SLINGAHOY_SOURCE_ASSETS).parent_path() / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    std::vector<Include> includes = IncludesUnder(src);
    ASSERT_FALSE(includes.empty()) << "no includes read under " << src;
    for (const Include& inc : includes) {
        std::string why = Refusal(inc.file, inc.path);
        EXPECT_TRUE(why.empty()) << "src/" << inc.file << ":" << inc.line << " includes \"" << inc.path << "\": " << why;
    }
}

}  // namespace
