#pragma once
// What plays sound: a fixed pool of voices, each playing one clip. The device backend plays
// through OpenAL; the silent one only keeps the clocks, so headless runs and tests see the same
// state a device would show. Voices play on real time: the game's time scale never reaches them.
#include <memory>

#include "platform/audio/AudioClip.h"

namespace eng {

struct VoiceParams {
    /// Linear gain, 1 is the clip's own level (mixer groups may push it above 1).
    float gain = 1;
    /// Playback rate; 2 plays twice as fast and an octave higher.
    float pitch = 1;
    bool loop = false;
};

enum class VoiceState { Free, Playing, Paused, Finished };

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    /// Starts `clip` from its beginning on a free voice; -1 when every voice is busy.
    virtual int Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) = 0;
    /// Stops the voice and returns it to the pool.
    virtual void Release(int voice) = 0;
    virtual void Apply(int voice, const VoiceParams& params) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    /// Moves the play position to `seconds` into the clip.
    virtual void Seek(int voice, float seconds) = 0;
    /// Finished: a clip that does not loop reached its end (the voice stays busy until released).
    virtual VoiceState State(int voice) const = 0;
    /// Seconds into the clip; 0 once finished.
    virtual float Time(int voice) const = 0;
    /// What the voice was last given.
    virtual VoiceParams Params(int voice) const = 0;
    /// Moves the clocks on by real seconds (a device keeps its own and ignores this).
    virtual void Advance(double realSeconds) = 0;
    virtual int busyVoices() const = 0;
    virtual int maxVoices() const = 0;
};

}  // namespace eng
