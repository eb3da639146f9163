#pragma once
// Plays a clip, as in the mainstream engine: set `clip` (and loop, pitch, volume, output group) and call
// Play(). One source plays one clip at a time: Play() starts from the beginning and cuts what
// the source was playing. Playback runs on real time, unaffected by the game's time scale.
//
// In a scene:
//   {"type": "AudioSource", "clip": "sounds/shark.wav", "volume": 0.8,
//    "outputAudioMixerGroup": "sounds/Main.mixer.json#SFX", "playOnAwake": false}
#include "platform/Component.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
public:
    Asset<AudioClip> clip;
    /// Null plays straight to the output at the source's own volume.
    Asset<AudioMixerGroup> outputAudioMixerGroup;
    /// Starts the clip when the source is first enabled.
    bool playOnAwake = true;
    bool loop = false;
    bool mute = false;
    /// 0 to 1, times the gain of the output group.
    float volume = 1;
    /// Playback rate, clamped to [0.01, 3]; 2 plays an octave up in half the time.
    float pitch = 1;

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~AudioSource() override;

    /// Starts `clip` from its beginning, cutting whatever this source was playing. Nothing
    /// plays without a clip; a disabled or inactive source logs why it cannot play.
    void Play();
    void Stop();
    /// Holds the play position; isPlaying is false until UnPause.
    void Pause();
    void UnPause();

    /// A clip is sounding now (not paused, not finished).
    bool isPlaying() const;
    /// Paused by Pause() and not yet resumed or stopped.
    bool isPaused() const;
    /// Seconds into the clip; 0 when stopped.
    float time() const;
    /// Moves a playing or paused clip to `seconds`; a stopped source ignores it (Play always
    /// starts from the beginning).
    void SetTime(float seconds);

    /// The gain the source plays at now: volume, mute and the output group's chain.
    float effectiveGain() const;
    /// What the backend was last given for this source's voice (gain 0 when it holds none).
    VoiceParams playingParams() const;

    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 3.f;

private:
    friend class AudioSystem;
    VoiceParams WantedParams() const;
    /// Called each frame while the source holds a voice.
    void SyncVoice();
    void ReleaseVoice();
    AudioSystem& System();

    AudioSystem* system_ = nullptr;
    std::shared_ptr<AudioClip> playing_;  // the clip the voice plays
    int voice_ = -1;
    int activeSlot_ = -1;
    bool paused_ = false;
    bool enabledOnce_ = false;
};

}  // namespace eng
