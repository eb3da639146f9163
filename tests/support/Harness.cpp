/*
 * Gives each test a world with its own store file inside a temporary folder. The constructor
 * registers the engine and game types before any scene can be loaded, and Load and Step then drive
 * the world by hand.
 */
#include "support/Harness.h"

#include <fstream>
#include <random>

#include "app/GameTypes.h"
#include "platform/EngineTypes.h"
#include "platform/KeyValueStore.h"
#include "platform/SceneManager.h"

namespace testing_support {

std::string SourceAssets() { return SLINGAHOY_SOURCE_ASSETS; }

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("slingahoy-test-" + std::to_string(rd()));
        // create_directory returns false when the name is taken, so the loop draws another number;
        // other failures throw.
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    // The error code overload reports a failed removal without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& text) const {
    auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

Harness::Harness(std::string assetsRoot) {
    eng::Debug::SetEchoToStderr(false);
    eng::RegisterEngineTypes();
    RegisterGameTypes();
    world_ = std::make_unique<eng::World>();
    world_->SetHeadless(true);
    world_->SetAssetsRoot(assetsRoot.empty() ? SourceAssets() : assetsRoot);
    storePath_ = (data_.path() / "progress.db").string();
    world_->SetStore(eng::KeyValueStore::Open(storePath_));
}

Harness::~Harness() {
    // The world goes while echo is still off, so its teardown logs stay off stderr.
    world_.reset();
    eng::Debug::SetEchoToStderr(true);
}

bool Harness::Load(const std::string& scene) { return world_->scenes().LoadFirstScene(scene); }

void Harness::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) world_->Frame(dt);
}

void Harness::ReopenStore() {
    // The old store is released before the same file is opened again.
    world_->SetStore(nullptr);
    world_->SetStore(eng::KeyValueStore::Open(storePath_));
}

}  // namespace testing_support
