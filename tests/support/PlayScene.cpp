/*
 * Loads the play scene and drives the slingshot through injected pointer input. A test waits with
 * RunUntilReady, then calls PressAndDragTo and Release, each of which steps frames itself.
 * Readiness comes from a static event that the object counts for as long as it lives.
 */
#include "support/PlayScene.h"

#include <gtest/gtest.h>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "launch/CharacterConotroller.h"
#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/Screen.h"

namespace testing_support {

PlayScene::PlayScene(std::function<void(eng::KeyValueStore&)> prepare, std::string assetsRoot) {
    eng::Screen::SetSize(1280, 720);
    eng::Input::Reset();
    h_ = std::make_unique<Harness>(std::move(assetsRoot));
    if (prepare) {
        prepare(h_->world().store());
        h_->world().store().Flush();
    }
    // Subscribed before the load, so a level completed during it is counted too.
    GameController::OnLevelLoadComplete += {this, 1, [this] { ++readyCount_; }};
    // A component that finds a reference missing when it wakes stops the load as well.
    if (!h_->Load("game") || !h_->world().fatalMessage().empty()) ADD_FAILURE() << h_->world().fatalMessage();
}

PlayScene::~PlayScene() {
    // The owner and number identify the handler to remove. It captures this, so it must not
    // outlive the object.
    GameController::OnLevelLoadComplete -= {this, 1, nullptr};
    eng::Input::Reset();
    h_.reset();
}

Tovarn::SlingshootController* PlayScene::sling() { return world().FindObjectOfType<Tovarn::SlingshootController>(); }
CharacterConotroller* PlayScene::queue() { return world().FindObjectOfType<CharacterConotroller>(); }
GameController* PlayScene::gc() { return GameController::Instance(); }
GameManager* PlayScene::gm() { return GameManager::Instance(); }

bool PlayScene::RunUntilReady(float maxSeconds) {
    // Only a signal raised after this call counts: if the count is 1 on entry, the wait lasts
    // until it is 2.
    int before = readyCount_;
    bool ok = h_->StepUntil([&] { return readyCount_ > before; }, maxSeconds);
    // and the character is in the pouch, the slingshot idle
    return ok && h_->StepUntil([&] { return sling()->baby && sling()->slingshotState == SlingshotState::Idle; }, 2);
}

eng::Vec2 PlayScene::Screen(eng::Vec3 world) const {
    eng::Vec3 s = eng::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

void PlayScene::PressAndDragTo(eng::Vec3 target, int frames) {
    // There must be a character in the pouch, so RunUntilReady has to succeed first.
    eng::Vec3 start = sling()->baby->transform()->position();
    eng::Input::PointerDown(Screen(start));
    h_->Step();
    for (int i = 1; i <= frames; ++i) {
        // With 8 frames the pointer moves an eighth of the way each frame and ends exactly on the
        // target.
        eng::Input::PointerMove(Screen(start + (target - start) * (float(i) / float(frames))));
        h_->Step();
    }
}

void PlayScene::Release() {
    // Letting go where the pointer already is adds no further drag to the shot.
    eng::Input::PointerUp({eng::Input::mousePosition().x, eng::Input::mousePosition().y});
    h_->Step();
}

}  // namespace testing_support
