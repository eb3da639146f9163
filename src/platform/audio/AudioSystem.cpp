/*
 * Chooses the sound backend and drives the sources that hold a voice. Sources add themselves
 * through Attach and leave through Detach, and Update visits them at each frame start. Each source
 * stores its own slot in active_, so leaving takes no search.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/Debug.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/audio/SilentAudioBackend.h"

namespace eng {

AudioSystem::AudioSystem(World& world) : world_(world) {
    active_.reserve(64);
    if (!world.headless()) {
        auto device = std::make_unique<OpenALAudioBackend>();
        std::string error;
        if (device->Open(error)) {
            backend_ = std::move(device);
            silent_ = false;
        } else {
            Debug::Log("Sound: " + error + "; the game runs silent");
        }
    }
    if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
    // At the start of a frame: the frame's real time is what the voices played since the last.
    hook_ = world.AddHook(FramePhase::FrameStart, [this] { Update(); });
}

AudioSystem::~AudioSystem() {
    // The hook's lambda holds `this`, so it goes first. Stopping a source detaches it, which is
    // what ends the loop below.
    world_.RemoveHook(hook_);
    while (!active_.empty()) active_.back()->Stop();
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend, bool silent) {
    while (!active_.empty()) active_.back()->Stop();
    backend_ = std::move(backend);
    silent_ = silent;
}

void AudioSystem::Attach(AudioSource* source) {
    source->activeSlot_ = int(active_.size());
    active_.push_back(source);
}

void AudioSystem::Detach(AudioSource* source) {
    int slot = source->activeSlot_;
    if (slot < 0 || slot >= int(active_.size()) || active_[size_t(slot)] != source) return;
    // The last source fills the gap, so order is not kept. If the leaving source is itself the
    // last, it briefly gets its slot back, which is why -1 is written at the end.
    active_[size_t(slot)] = active_.back();
    active_[size_t(slot)]->activeSlot_ = slot;
    active_.pop_back();
    source->activeSlot_ = -1;
}

void AudioSystem::Update() {
    // The backend moves on first, so SyncVoice sees clips that ended within this step.
    backend_->Advance(world_.clock().unscaledDeltaTime);
    // Backwards, as a finished source leaves the list by swapping with the last one.
    for (size_t i = active_.size(); i-- > 0;) {
        if (i >= active_.size()) continue;
        active_[i]->SyncVoice();
    }
}

}  // namespace eng
