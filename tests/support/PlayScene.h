#pragma once
// The shipped play scene, headless, with helpers to reach a level that is ready to play and to
// drive the slingshot with injected pointer input.
#include <functional>
#include <memory>
#include <string>

#include "support/Harness.h"

namespace Tovarn {
class SlingshootController;
}
class CharacterConotroller;
class GameController;
class GameManager;
class Pirate;

namespace testing_support {

class PlayScene {
public:
    /// `prepare` may write saved values before the scene starts; `assetsRoot` empty: the
    /// shipped content.
    explicit PlayScene(std::function<void(eng::KeyValueStore&)> prepare = {}, std::string assetsRoot = {});
    ~PlayScene();

    Harness& h() { return *h_; }
    eng::World& world() { return h_->world(); }
    Tovarn::SlingshootController* sling();
    CharacterConotroller* queue();
    GameController* gc();
    GameManager* gm();
    /// Steps until the level in play is framed and a character waits in the pouch.
    bool RunUntilReady(float maxSeconds = 20);
    /// Screen point of a world point through the main camera.
    eng::Vec2 Screen(eng::Vec3 world) const;
    /// Presses on the character in the pouch and drags the pointer to `world` over `frames`.
    void PressAndDragTo(eng::Vec3 world, int frames = 8);
    void Release();

private:
    std::unique_ptr<Harness> h_;
    int readyCount_ = 0;
};

}  // namespace testing_support
