/*
 * Plays a clip through a voice taken from the AudioSystem's backend. Play starts the voice and
 * attaches the source to the system, which then calls SyncVoice each frame to pass on changed
 * settings or free the voice. ReleaseVoice is the one way to give a voice back. system_ is set
 * before a voice is taken, so testing voice_ >= 0 is enough before using it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"

namespace eng {

void AudioSource::Visit(FieldVisitor& v) {
    Component::Visit(v);
    v("clip", clip);
    v("outputAudioMixerGroup", outputAudioMixerGroup);
    v("playOnAwake", playOnAwake);
    v("loop", loop);
    v("mute", mute);
    v("volume", volume);
    v("pitch", pitch);
}

AudioSource::~AudioSource() { ReleaseVoice(); }

AudioSystem& AudioSource::System() {
    if (!system_) system_ = &gameObject()->world().service<AudioSystem>();
    return *system_;
}

// playOnAwake counts for the first enable only, even if no clip was set by then.
void AudioSource::OnEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    if (playOnAwake && clip) Play();
}

// As in the mainstream engine, a disabled source falls silent and does not resume by itself.
void AudioSource::OnDisable() { Stop(); }

float AudioSource::effectiveGain() const {
    if (mute) return 0;
    float g = std::clamp(volume, 0.f, 1.f);
    if (outputAudioMixerGroup) g *= outputAudioMixerGroup->gain();
    return g;
}

// Clamps on the way out and leaves the public fields as written: a pitch of 5 plays at 3.
VoiceParams AudioSource::WantedParams() const {
    return {effectiveGain(), std::clamp(pitch, kMinPitch, kMaxPitch), loop};
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        // A notice, not an error: cues may fire at a source its scene has just switched off.
        Debug::Log("AudioSource on '" + gameObject()->path() +
                   "' cannot play while it is disabled or its object is inactive");
        return;
    }
    AudioSystem& sys = System();
    // Comes before the clip test, so Play() without a clip still cuts the old sound. It also
    // returns this source's voice before Start looks for one.
    ReleaseVoice();
    if (!clip) return;
    voice_ = sys.backend().Start(clip.shared(), WantedParams());
    if (voice_ < 0) {
        Debug::Log("AudioSource on '" + gameObject()->path() + "': every voice is busy, '" + clip->name() +
                   "' is not played");
        return;
    }
    // Kept apart from `clip` so that SyncVoice can tell when the field is changed during playback.
    playing_ = clip.shared();
    sys.Attach(this);
}

void AudioSource::Stop() { ReleaseVoice(); }

// May be called again without harm, as a source with no voice returns early. The backend needs the
// voice number, so it is cleared after Release.
void AudioSource::ReleaseVoice() {
    paused_ = false;
    if (voice_ < 0) return;
    system_->backend().Release(voice_);
    system_->Detach(this);
    voice_ = -1;
    playing_.reset();
}

void AudioSource::Pause() {
    if (voice_ < 0 || paused_) return;
    paused_ = true;
    system_->backend().SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (voice_ < 0 || !paused_) return;
    paused_ = false;
    system_->backend().SetPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
    return voice_ >= 0 && system_->backend().State(voice_) == VoiceState::Playing;
}

bool AudioSource::isPaused() const { return voice_ >= 0 && paused_; }

float AudioSource::time() const { return voice_ >= 0 ? system_->backend().Time(voice_) : 0.f; }

void AudioSource::SetTime(float seconds) {
    if (voice_ >= 0) system_->backend().Seek(voice_, seconds);
}

VoiceParams AudioSource::playingParams() const {
    return voice_ >= 0 ? system_->backend().Params(voice_) : VoiceParams{0, 1, false};
}

// Needs a held voice; the system calls it for attached sources, which have one.
void AudioSource::SyncVoice() {
    AudioBackend& b = system_->backend();
    // A finished clip frees its voice; so does a clip swapped under a playing source, which
    // the mainstream engine treats as a stop.
    if (b.State(voice_) == VoiceState::Finished || clip.get() != playing_.get()) {
        ReleaseVoice();
        return;
    }
    // Compares with what the backend was last given, so an unchanged source causes no backend
    // call.
    VoiceParams want = WantedParams();
    VoiceParams have = b.Params(voice_);
    if (want.gain != have.gain || want.pitch != have.pitch || want.loop != have.loop) b.Apply(voice_, want);
}

}  // namespace eng
