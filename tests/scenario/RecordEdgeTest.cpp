/*
 * Plays level 1 to its end with record values at the limits the Level class declares. Each case
 * writes its changes into a temporary copy of the level records, opens the harness on that folder
 * and lets the bot play until the game quits. A pass needs a zero exit code and the bot's
 * completion line in the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/Level.h"
#include "app/PlayerBot.h"
#include "platform/KeyValueStore.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "support/Harness.h"

namespace fs = std::filesystem;

namespace {

// The shipped content with level 1's record changed: the other folders are linked, not copied.
struct EdgeContent {
    testing_support::TempDir dir;
    explicit EdgeContent(const nlohmann::json& level1) {
        fs::path shipped = testing_support::SourceAssets();
        // Levels is left out because writing through a link would change the shipped Level1.json.
        for (auto& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "Levels") fs::create_directory_symlink(entry.path(), dir.path() / entry.path().filename());
        fs::copy(shipped / "Levels", dir.path() / "Levels");
        std::ifstream in(shipped / "Levels/Level1.json");
        nlohmann::json rec = nlohmann::json::parse(in);
        // Replaces only the keys the case names: the first case changes distance and icelandScale
        // and keeps the record's other fields.
        rec.update(level1);
        dir.Write("Levels/Level1.json", rec.dump(2));
    }
};

struct EdgeCase {
    const char* name;
    nlohmann::json level1;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class RecordEdge : public ::testing::TestWithParam<EdgeCase> {};

// A value at the edge of its range still plays: the bot frames, throws and lands.
TEST_P(RecordEdge, LevelOneIsCompletedByTheBot) {
    // Declared before the harness, so it is destroyed after it: the harness is opened on this
    // folder.
    EdgeContent content(GetParam().level1);
    testing_support::Harness h(content.dir.str());
    for (int id = 1; id < 8; ++id) h.world().store().SetInt("CharacterPurchased" + std::to_string(id), 1);
    eng::Screen::SetSize(1280, 720);
    h.world().random().Seed(11);
    ASSERT_TRUE(h.Load("game")) << h.world().fatalMessage();
    eng::GameObject* go = h.world().CreateGameObject("PlayerBot");
    h.world().DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<PlayerBot>();
    bot->untilLevel = 1;
    h.StepUntil([&] { return h.world().quitRequested(); }, 300);
    // The result of StepUntil is dropped above, so a run that hits the limit of 300 without
    // quitting fails here.
    ASSERT_TRUE(h.world().quitRequested()) << "no end after " << bot->throws() << " throws";
    EXPECT_EQ(h.world().exitCode(), 0) << h.world().fatalMessage();
    EXPECT_TRUE(h.log().Contains("Autoplay: level 1 completed"));
}

// The limits come from Level's constants, so changing a range there moves these cases with it.
const EdgeCase kEdges[] = {
    {"farthest distance, smallest island", {{"distance", Level::kMaxDistance}, {"icelandScale", Level::kMinIcelandScale}}},
    {"farthest distance, largest island", {{"distance", Level::kMaxDistance}, {"icelandScale", Level::kMaxIcelandScale}}},
    {"fastest sinking", {{"allowIcelandSink", true}, {"icelandEffectSpeed", Level::kMaxIcelandEffectSpeed}}},
    {"fastest drift", {{"allowIcelandMove", true}, {"icelandEffectSpeed", Level::kMaxIcelandEffectSpeed}}},
};

INSTANTIATE_TEST_SUITE_P(Table, RecordEdge, ::testing::ValuesIn(kEdges));

}  // namespace
