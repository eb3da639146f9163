/*
 * Keeps each voice as a slot in a vector, with the slot's index as the id the caller holds. Start
 * takes a freed slot before it grows the vector, Release empties a slot and lists it as free, and
 * the other per-voice calls go through Get, which turns away ids that are out of range or already
 * free. Playing time moves in Advance, which also marks a voice Finished; such a voice still holds
 * its slot until Release.
 */
#include "platform/audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace eng {

SilentAudioBackend::SilentAudioBackend(int maxVoices) : max_(std::max(1, maxVoices)) {
    voices_.reserve(size_t(max_));
    free_.reserve(size_t(max_));
}

SilentAudioBackend::Voice* SilentAudioBackend::Get(int voice) {
    if (voice < 0 || voice >= int(voices_.size()) || voices_[size_t(voice)].state == VoiceState::Free) return nullptr;
    return &voices_[size_t(voice)];
}

const SilentAudioBackend::Voice* SilentAudioBackend::Get(int voice) const {
    return const_cast<SilentAudioBackend*>(this)->Get(voice);
}

int SilentAudioBackend::Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
    if (!clip) return -1;
    int id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else if (int(voices_.size()) < max_) {
        id = int(voices_.size());
        voices_.emplace_back();
    } else {
        return -1;
    }
    Voice& v = voices_[size_t(id)];
    v.clip = std::move(clip);
    v.params = params;
    v.time = 0;
    v.state = VoiceState::Playing;
    return id;
}

void SilentAudioBackend::Release(int voice) {
    Voice* v = Get(voice);
    if (!v) return;
    *v = Voice{};
    // Get has already refused a free slot, so a second Release of the same id can't list it twice
    // and give one slot to two sounds.
    free_.push_back(voice);
}

void SilentAudioBackend::Apply(int voice, const VoiceParams& params) {
    if (Voice* v = Get(voice)) v->params = params;
}

void SilentAudioBackend::SetPaused(int voice, bool paused) {
    Voice* v = Get(voice);
    if (!v || v->state == VoiceState::Finished) return;
    v->state = paused ? VoiceState::Paused : VoiceState::Playing;
}

void SilentAudioBackend::Seek(int voice, float seconds) {
    Voice* v = Get(voice);
    if (!v || v->state == VoiceState::Finished) return;
    v->time = std::clamp(double(seconds), 0.0, double(v->clip->length()));
}

VoiceState SilentAudioBackend::State(int voice) const {
    const Voice* v = Get(voice);
    return v ? v->state : VoiceState::Free;
}

float SilentAudioBackend::Time(int voice) const {
    const Voice* v = Get(voice);
    return v && v->state != VoiceState::Finished ? float(v->time) : 0.f;
}

VoiceParams SilentAudioBackend::Params(int voice) const {
    const Voice* v = Get(voice);
    return v ? v->params : VoiceParams{0, 1, false};
}

void SilentAudioBackend::Advance(double realSeconds) {
    if (realSeconds <= 0) return;
    for (Voice& v : voices_) {
        if (v.state != VoiceState::Playing) continue;
        double length = v.clip->length();
        v.time += realSeconds * v.params.pitch;
        if (v.time < length) continue;
        if (v.params.loop && length > 0) {
            // The overshoot carries into the next round: a 2 s clip at 1.9 s, moved on by 0.3 s at
            // pitch 1, continues from 0.2 s.
            v.time = std::fmod(v.time, length);
        } else {
            v.time = 0;
            v.state = VoiceState::Finished;
        }
    }
}

}  // namespace eng
