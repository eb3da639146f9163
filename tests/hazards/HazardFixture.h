#pragma once
// The shipped play scene with level records a test sets, played headless, and what the
// hazard tests share: waiting for the level to be ready and setting a character loose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/GameController.h"
#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/EditedContent.h"
#include "support/Harness.h"

namespace hazard_test {

namespace fs = std::filesystem;

using Content = testing_support::EditedContent;

/// An island level with no hazard, no sinking and no drift; `extra` turns hazards on.
inline nlohmann::json IslandLevel(nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json l = {{"landType", "Iceland"},  {"distance", 20},         {"allowIcelandSink", false},
                        {"allowIcelandMove", false}, {"icelandScale", 1},   {"allowShark", false},
                        {"allowJumpShark", false}, {"jumpSharkCount", 1},  {"allowBird", false},
                        {"allowAttackBird", false}, {"birdCount", 1},      {"birdSpawnTime", 0},
                        {"birdFlyTime", 5},        {"allowOctopus", false}, {"speed", 1},
                        {"handSize", 1}};
    l.merge_patch(extra);
    return l;
}

class HazardTest : public ::testing::Test {
protected:
    std::unique_ptr<Content> content;
    std::unique_ptr<testing_support::Harness> h;
    int ready = 0, deaths = 0;

    void TearDown() override {
        GameController::OnLevelLoadComplete -= {this, 1, nullptr};
        GameController::OnPirateDead -= {this, 2, nullptr};
        h.reset();
    }
    /// Content files a test adds (path in the content folder → JSON), written by Start.
    std::map<std::string, nlohmann::json> files;

    /// Plays from level 1, whose record the test sets, in fresh content (a second call starts
    /// over); false when the scene does not load.
    bool Start(nlohmann::json level1, std::function<void(nlohmann::json&)> editScene = {}) {
        h.reset();
        ready = deaths = 0;
        content = std::make_unique<Content>();
        content->levels[1] = std::move(level1);
        content->editScene = std::move(editScene);
        content->Write();
        for (const auto& [path, json] : files) content->dir.Write(path, json.dump(2));
        h = std::make_unique<testing_support::Harness>(content->dir.str());
        GameController::OnLevelLoadComplete -= {this, 1, nullptr};
        GameController::OnPirateDead -= {this, 2, nullptr};
        GameController::OnLevelLoadComplete += {this, 1, [this] { ++ready; }};
        GameController::OnPirateDead += {this, 2, [this] { ++deaths; }};
        return h->Load("game");
    }
    GameController* gc() { return GameController::Instance(); }
    /// A shipped content file, read as JSON.
    static nlohmann::json Shipped(const std::string& path) {
        return nlohmann::json::parse(std::ifstream(fs::path(SLINGAHOY_SOURCE_ASSETS) / path));
    }
    eng::World& world() { return h->world(); }
    Tovarn::SlingshootController* sling() { return world().FindObjectOfType<Tovarn::SlingshootController>(); }
    /// Steps until the camera has framed the level and the slingshot holds a character.
    bool RunUntilReady() {
        return h->StepUntil([&] { return ready > 0; }, 30) &&
               h->StepUntil([&] { return sling()->baby && sling()->slingshotState == SlingshotState::Idle; }, 3);
    }
    /// A character set loose at `at` with `velocity`, carried by physics alone, as a thrown one is.
    Pirate* Loose(eng::Vec3 at, eng::Vec2 velocity) {
        eng::GameObject* tmpl = world().LoadTemplate("prefabs/Pirates/Pirate0");
        auto* p = world().Instantiate(tmpl, at, 0, nullptr)->GetComponent<Pirate>();
        p->MyPrivateEnable();
        p->body()->SetBodyType(eng::RigidbodyType2D::Dynamic);
        p->body()->SetVelocity(velocity);
        return p;
    }
    template <typename T>
    int Count() {
        return int(world().FindObjectsOfType<T>(true).size());
    }
};

}  // namespace hazard_test
