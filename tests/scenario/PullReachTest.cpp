#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "app/PlayerBot.h"
#include "core/GameManager.h"
#include "platform/KeyValueStore.h"
#include "platform/Screen.h"
#include "support/Harness.h"

namespace {

// For each landing kind, the level whose area lies farthest from the ship.
std::map<std::string, int> FarthestLevelOfEachKind() {
    std::map<std::string, std::pair<float, int>> best;
    for (int n = 1; n <= 36; ++n) {
        std::ifstream in(std::filesystem::path(testing_support::SourceAssets()) / ("Levels/Level" + std::to_string(n) + ".json"));
        nlohmann::json rec = nlohmann::json::parse(in);
        std::string kind = rec.value("landType", std::string("Iceland"));
        float d = rec.value("distance", 0.f);
        if (!best.count(kind) || d > best[kind].first) best[kind] = {d, n};
    }
    std::map<std::string, int> out;
    for (auto& [kind, v] : best) out[kind] = v.second;
    return out;
}

// A person's finger stays on the screen: at phone and tablet shapes, the strongest pull that
// keeps inside the game area must carry a character to the far end of the farthest area of
// each kind, with the force slider not yet at its top.
TEST(PullReach, APullInsideTheGameAreaReachesTheFarthestLevelOfEachKind) {
    struct Screen {
        int w, h;
        const char* shape;
    };
    const Screen screens[] = {{1280, 720, "16:9"}, {1440, 720, "2:1"}, {960, 720, "4:3"}};
    auto levels = FarthestLevelOfEachKind();
    ASSERT_EQ(levels.size(), 4u) << "every landing kind has a level";
    for (const Screen& sc : screens) {
        for (auto& [kind, level] : levels) {
            testing_support::Harness h;
            h.world().store().SetInt("LevelCheckPoint", level - 1);
            h.ReopenStore();
            eng::Screen::SetSize(sc.w, sc.h);
            ASSERT_TRUE(h.Load("game")) << h.world().fatalMessage();
            eng::GameObject* go = h.world().CreateGameObject("PlayerBot");
            h.world().DontDestroyOnLoad(go);
            auto* bot = go->AddComponent<PlayerBot>();
            bot->untilLevel = level;
            float needed = 0, available = 0;
            bool measured = h.StepUntil([&] { return bot->PullReach(needed, available); }, 120);
            ASSERT_TRUE(measured) << sc.shape << ", level " << level << " (" << kind << "): never ready to throw";
            EXPECT_LE(needed, available) << sc.shape << ", level " << level << " (" << kind << "): a pull inside the "
                                         << sc.w << "x" << sc.h << " area gives at most " << available
                                         << " of the slider, the far end needs " << needed;
        }
    }
}

}  // namespace
