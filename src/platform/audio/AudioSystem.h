#pragma once
// The world's sound: picks the backend (a device in window mode, silence headless or when no
// device opens), keeps the list of sources that hold a voice, and once per frame moves the
// clocks on by real time, frees the voices of finished clips and hands every voice its
// source's current gain, pitch and loop.
#include <memory>
#include <vector>

#include "platform/World.h"
#include "platform/audio/AudioBackend.h"

namespace eng {

class AudioSource;

class AudioSystem : public WorldService {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }
    /// True when nothing reaches a speaker (headless, no device, or a silent backend given).
    bool silent() const { return silent_; }
    /// Swaps the backend; every playing source stops first.
    void UseBackend(std::unique_ptr<AudioBackend> backend, bool silent);

    /// Sources that hold a voice now (playing or paused).
    const std::vector<AudioSource*>& activeSources() const { return active_; }

    // Used by AudioSource only.
    void Attach(AudioSource* source);
    void Detach(AudioSource* source);

private:
    void Update();

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    bool silent_ = true;
    int hook_ = 0;
    std::vector<AudioSource*> active_;
};

}  // namespace eng
