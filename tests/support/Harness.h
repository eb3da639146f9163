#pragma once
// Test harness: a headless world over a content folder, a temporary store, frame stepping and
// the log. Scene files for a test can be written into a scratch content folder.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Debug.h"
#include "platform/World.h"

namespace testing_support {

/// A folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    /// Writes `text` to `relative` inside the folder (creating folders).
    void Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

class Harness {
public:
    /// `assetsRoot` empty: the game's shipped content.
    explicit Harness(std::string assetsRoot = {});
    ~Harness();

    eng::World& world() { return *world_; }
    eng::LogCapture& log() { return log_; }
    /// Loads a scene by name; false (with the error in the log) if it fails.
    bool Load(const std::string& scene);
    void Step(int frames = 1, float dt = 1.f / 60.f);
    /// Steps until `done()` or `maxSeconds` of real (unscaled) time passed; true if done.
    template <typename F>
    bool StepUntil(F done, float maxSeconds, float dt = 1.f / 60.f) {
        int frames = int(maxSeconds / dt) + 1;
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            world_->Frame(dt);
        }
        return done();
    }
    /// Reopens the persistent store from its file (as a restart would).
    void ReopenStore();
    const std::string& storePath() const { return storePath_; }

private:
    TempDir data_;
    std::string storePath_;
    eng::LogCapture log_;
    std::unique_ptr<eng::World> world_;
};

std::string SourceAssets();

}  // namespace testing_support
