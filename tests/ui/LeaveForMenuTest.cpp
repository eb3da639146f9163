/*
 * Presses the button that leaves for the menu on two panels of a small play scene, once with a
 * menu scene on disk and once without. Content writes the settings and scene files to a temporary
 * folder, and a Harness rooted there loads "game" from it. Three steps after the press the test
 * reads the active scene and the quit state.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/SceneManager.h"
#include "support/Harness.h"
#include "ui/GameExitPanel.h"
#include "ui/GameOverPanelController.h"

namespace {

// A play scene holding only the two panels that leave for the menu, with or without a menu scene.
struct Content {
    testing_support::TempDir dir;
    // The project settings are copied from the source assets, while the scenes are written here,
    // so withMenu alone decides whether a scene "Main" exists.
    explicit Content(bool withMenu) {
        std::ifstream settings(testing_support::SourceAssets() + "/settings/project.json");
        dir.Write("settings/project.json", std::string(std::istreambuf_iterator<char>(settings), {}));
        dir.Write("scenes/game.json", R"({"objects": [
            {"name": "Panels", "components": [{"type": "GameExitPanel", "gameExitPanel": "Panels/ExitPanel"},
                                              {"type": "GameOverPanelController"}],
             "children": [{"name": "ExitPanel"}]}]})");
        if (withMenu) dir.Write("scenes/Main.json", R"({"objects": [{"name": "Menu"}]})");
    }
};

TEST(LeaveForMenu, BothPanelsLoadTheMenuSceneOrEndTheGameWhenThereIsNone) {
    struct Case {
        const char* what;
        std::function<void(eng::GameObject&)> press;
    };
    const Case presses[] = {
        {"the exit panel's yes", [](eng::GameObject& go) { go.GetComponent<Tovarn::GameExitPanel>()->OnYesButtonClilck(); }},
        {"the game-over panel's menu button",
         [](eng::GameObject& go) { go.GetComponent<GameOverPanelController>()->OnExitButtonClick(); }},
    };
    for (const Case& p : presses) {
        for (bool withMenu : {true, false}) {
            // Each run gets its own folder and world, because a press ends in a scene change or a
            // quit request that would carry over. The folder is declared first and so outlives the
            // harness that reads it.
            Content content(withMenu);
            testing_support::Harness h(content.dir.str());
            ASSERT_TRUE(h.Load("game")) << h.world().fatalMessage();
            eng::GameObject* panels = h.world().Find("Panels");
            EXPECT_FALSE(panels->GetComponent<Tovarn::GameExitPanel>()->gameExitPanel->activeSelf()) << "hidden when the scene starts";
            p.press(*panels);
            h.Step(3);
            if (withMenu) {
                EXPECT_EQ(h.world().scenes().activeSceneName(), "Main") << p.what;
                EXPECT_FALSE(h.world().quitRequested()) << p.what;
            } else {
                EXPECT_EQ(h.world().scenes().activeSceneName(), "game") << p.what;
                EXPECT_TRUE(h.world().quitRequested()) << p.what;
                // Exit code 0 tells this planned end from one caused by an error.
                EXPECT_EQ(h.world().exitCode(), 0) << p.what << ": " << h.world().fatalMessage();
                EXPECT_TRUE(h.log().Contains("There is no menu scene to open")) << p.what;
            }
        }
    }
}

}  // namespace
