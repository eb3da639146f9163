/*
 * Looks the scene up before asking for it, so that content without it leads to a logged, orderly
 * quit instead of a load request that nothing can meet.
 */
#include "ui/MenuScene.h"

#include "platform/Application.h"
#include "platform/Debug.h"
#include "platform/SceneManager.h"
#include "platform/World.h"

namespace menu_scene {

void LoadMainMenu() {
    if (!eng::World::Current().scenes().SceneExists(kName)) {
        eng::Debug::Log("There is no menu scene to open (scenes/Main.json is not in the content), so the game ends here");
        eng::Application::Quit(0);
        return;
    }
    eng::SceneManager::LoadAsync(kName);
}

}  // namespace menu_scene
