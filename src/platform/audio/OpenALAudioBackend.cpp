/*
 * Plays clips through OpenAL, on the default output device or on a loopback device whose sound
 * Render fetches. A voice number is an index into voices_, each entry owning one OpenAL source
 * that is reused after Release. Start finds or makes the clip's buffer, takes an idle voice or
 * creates one up to the limit, applies the parameters and plays. Methods that take a voice number
 * check it with Get, then make this object's context current before calling OpenAL.
 */
#include "platform/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

#include "platform/Debug.h"

namespace eng {

namespace {
// Filled by OpenLoopback and shared by all instances; Render relies on them once loopback_ is set.
LPALCLOOPBACKOPENDEVICESOFT g_loopbackOpen = nullptr;
LPALCRENDERSAMPLESSOFT g_renderSamples = nullptr;

std::string AlcError(ALCdevice* device, const char* what) {
    // Reading the error also clears it, so it can be reported once.
    ALCenum e = alcGetError(device);
    return std::string(what) + (e != ALC_NO_ERROR ? std::string(" (") + alcGetString(device, e) + ")" : "");
}
}  // namespace

// At least one voice is allowed, even if 0 or less is asked for.
OpenALAudioBackend::OpenALAudioBackend(int maxVoices) : max_(std::max(1, maxVoices)) {
    voices_.reserve(size_t(max_));
    free_.reserve(size_t(max_));
}

OpenALAudioBackend::~OpenALAudioBackend() { Close(); }

// Closes what was open before, so voice numbers from an earlier device are no longer valid.
bool OpenALAudioBackend::Open(std::string& error) {
    Close();
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
        error = "no audio output device could be opened";
        return false;
    }
    context_ = alcCreateContext(device_, nullptr);
    return FinishOpen(error);
}

bool OpenALAudioBackend::OpenLoopback(int rate, std::string& error) {
    Close();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "this OpenAL has no loopback devices (ALC_SOFT_loopback)";
        return false;
    }
    g_loopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    g_renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!g_loopbackOpen || !g_renderSamples) {
        error = "the OpenAL loopback functions are missing";
        return false;
    }
    device_ = g_loopbackOpen(nullptr);
    if (!device_) {
        error = "no loopback device could be opened";
        return false;
    }
    // Pairs of key and value, ended by 0. The output is stereo float, so Render's `out` must hold
    // two floats per frame: 512 frames need 1024.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, rate, 0};
    context_ = alcCreateContext(device_, attrs);
    // Set before FinishOpen, whose failure path calls Close and resets it.
    loopback_ = true;
    return FinishOpen(error);
}

bool OpenALAudioBackend::FinishOpen(std::string& error) {
    if (!context_ || !alcMakeContextCurrent(context_)) {
        // The message is built before Close, because it needs the device that Close gives up.
        error = AlcError(device_, "the audio device gave no context");
        Close();
        return false;
    }
    const ALCchar* n = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    deviceName_ = n ? n : "";
    return true;
}

void OpenALAudioBackend::Render(float* out, int frames) {
    if (!loopback_ || !device_ || frames <= 0) return;
    MakeCurrent();
    g_renderSamples(device_, out, frames);
}

// The order is fixed by OpenAL: a buffer cannot be deleted while a source uses it, so sources go
// first. The context is then made non-current and destroyed, and the device is closed last. With
// no device open this does nothing.
void OpenALAudioBackend::Close() {
    if (!device_) return;
    if (context_) {
        alcMakeContextCurrent(context_);
        for (Voice& v : voices_) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
        for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    alcCloseDevice(device_);
    voices_.clear();
    free_.clear();
    buffers_.clear();
    device_ = nullptr;
    context_ = nullptr;
    loopback_ = false;
}

void OpenALAudioBackend::MakeCurrent() const {
    // Two worlds may each hold a device; calls go to this one's context.
    if (context_ && alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

// Returns null for a number out of range or a voice that is idle, which lets callers pass -1 or a
// released voice and have it ignored.
const OpenALAudioBackend::Voice* OpenALAudioBackend::Get(int voice) const {
    if (voice < 0 || voice >= int(voices_.size()) || !voices_[size_t(voice)].busy) return nullptr;
    return &voices_[size_t(voice)];
}

// Needs this object's context to be current. A busy voice shares ownership of its clip, so the
// buffer of a clip in use is not dropped here.
void OpenALAudioBackend::DropBuffersOfFreedClips() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

unsigned OpenALAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    // The address alone is not enough: a new clip may be allocated where a freed one was. The weak
    // pointer tells them apart, and the stale entry is removed below before a new one is stored.
    if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.id;
    DropBuffersOfFreedClips();
    // Clears any older error, so the check below speaks for this upload only.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes over all channels: one second of stereo at 44100 Hz is 88200 samples,
    // or 176400 bytes.
    alBufferData(id, format, clip->data().data(), ALsizei(clip->data().size() * sizeof(int16_t)), clip->frequency());
    if (ALenum e = alGetError(); e != AL_NO_ERROR) {
        Debug::LogError("OpenAL refused the samples of clip '" + clip->name() + "' (" + alGetString(e) + ")");
        alDeleteBuffers(1, &id);
        // OpenAL uses 0 for "no buffer", and Start takes it as a failure.
        return 0;
    }
    buffers_[clip.get()] = Buffer{clip, id};
    return id;
}

int OpenALAudioBackend::Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
    if (!context_ || !clip) return -1;
    MakeCurrent();
    unsigned buffer = BufferFor(clip);
    if (!buffer) return -1;
    int id;
    // Idle voices are used before new sources are made. voices_ does not shrink until Close, so a
    // number stays a valid index.
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else if (int(voices_.size()) < max_) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return -1;
        // Non-spatial: no distance falloff, no panning, whatever the listener does.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0);
        alSourcef(source, AL_MAX_GAIN, 10);  // mixer groups may lift up to +20 dB
        id = int(voices_.size());
        voices_.push_back(Voice{source});
    } else {
        return -1;
    }
    Voice& v = voices_[size_t(id)];
    // Must be set before Apply, which ignores a voice that is not busy.
    v.busy = true;
    v.clip = std::move(clip);
    // OpenAL refuses a new buffer on a playing or paused source, so it is stopped first.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, ALint(buffer));
    Apply(id, params);
    alSourcePlay(v.source);
    return id;
}

void OpenALAudioBackend::Release(int voice) {
    if (!Get(voice)) return;
    MakeCurrent();
    Voice& v = voices_[size_t(voice)];
    alSourceStop(v.source);
    // Unbinds the buffer while the clip is still held; once the clip is let go, the buffer may be
    // deleted, which OpenAL refuses for one in use. The source itself is kept for the next Start.
    alSourcei(v.source, AL_BUFFER, 0);
    v.clip.reset();
    v.busy = false;
    free_.push_back(voice);
}

void OpenALAudioBackend::Apply(int voice, const VoiceParams& params) {
    if (!Get(voice)) return;
    MakeCurrent();
    Voice& v = voices_[size_t(voice)];
    // Remembered so that Params can answer without asking OpenAL.
    v.params = params;
    alSourcef(v.source, AL_GAIN, params.gain);
    alSourcef(v.source, AL_PITCH, params.pitch);
    alSourcei(v.source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
}

void OpenALAudioBackend::SetPaused(int voice, bool paused) {
    if (!Get(voice)) return;
    MakeCurrent();
    ALuint s = voices_[size_t(voice)].source;
    ALint state = AL_STOPPED;
    // The real state is asked for because alSourcePlay on a stopped source starts it from the
    // beginning; a clip that has ended must not play again on resume.
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(s);
    else if (!paused && state == AL_PAUSED) alSourcePlay(s);
}

void OpenALAudioBackend::Seek(int voice, float seconds) {
    const Voice* v = Get(voice);
    if (!v) return;
    MakeCurrent();
    // A busy voice always has its clip, so the length can be read. A negative time becomes 0.
    alSourcef(v->source, AL_SEC_OFFSET, std::clamp(seconds, 0.f, v->clip->length()));
}

VoiceState OpenALAudioBackend::State(int voice) const {
    const Voice* v = Get(voice);
    if (!v) return VoiceState::Free;
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return VoiceState::Playing;
    if (state == AL_PAUSED) return VoiceState::Paused;
    // Anything neither playing nor paused counts as finished, which makes SyncVoice free the
    // voice.
    return VoiceState::Finished;
}

float OpenALAudioBackend::Time(int voice) const {
    const Voice* v = Get(voice);
    if (!v) return 0;
    MakeCurrent();
    ALfloat t = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &t);
    return t;
}

VoiceParams OpenALAudioBackend::Params(int voice) const {
    const Voice* v = Get(voice);
    // An idle voice reports gain 0 and pitch 1, the same values a source without a voice gives.
    return v ? v->params : VoiceParams{0, 1, false};
}

}  // namespace eng
