#pragma once
// Plays every sound cue of the game and holds the two levels, music and effects. Other code
// never touches an audio source: it calls a cue here. Levels are whole decibels (0 full, -80
// silent), stored with the saved data and applied to the mixers' exposed parameters.
#include <string>
#include <vector>

#include "core/base/Singleton.h"
#include "platform/FieldVisitor.h"
#include "platform/Ref.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

namespace Tovarn {

class SoundManager : public Singleton<SoundManager> {
public:
    eng::Asset<eng::AudioMixer> sfxMixer;
    eng::Asset<eng::AudioMixer> musicMixer;
    eng::Ref<eng::AudioSource> ambientSoundAS;
    eng::Ref<eng::AudioSource> uiSoundAS;
    eng::Ref<eng::AudioSource> uiEffects;
    eng::Ref<eng::AudioSource> gameCompleteAS;
    eng::Ref<eng::AudioSource> babySoundAS;
    eng::Ref<eng::AudioSource> waterSoundAS;
    eng::Ref<eng::AudioSource> slingShootAS;
    eng::Ref<eng::AudioSource> icelandAS;
    eng::Ref<eng::AudioSource> pirateHit;
    /// The enemy ship's shots: its own source, so a volley never cuts a character's sound.
    eng::Ref<eng::AudioSource> canonFireAS;
    /// The sea under the play scene: the manager starts it there and stops it elsewhere.
    eng::Ref<eng::AudioSource> seaAmbienceAS;
    eng::Asset<eng::AudioClip> buttonClick, babyDunk, babyThrow;
    std::vector<eng::Asset<eng::AudioClip>> potSwitch;
    eng::Asset<eng::AudioClip> icelandUp, icelandDown, pillarUP, pillarDown, bouy, gemCollect, gameOver,
        levelComplete, canonFire, shark, birdHit, waterMove, slingShootFire, slingShootStretch;
    /// Decibels: 0 is the mixer group's designed level, -80 silence.
    int isMusic = 0;
    int isSFX = 0;

    /// Below this a level is silence (the low end of a slider mutes its group).
    static constexpr int kQuietestAudible = -51;
    static constexpr int kSilent = -80;
    static constexpr const char* kSFXParameter = "SFXVolume";
    static constexpr const char* kMusicParameter = "MusicVolume";

    /// The manager that plays, or null in a scene that has none (such a scene stays silent
    /// instead of conjuring a manager without sources).
    static SoundManager* Active();

    void Visit(eng::FieldVisitor& v) override;
    void Validate() override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    int IsMusic() const { return isMusic; }
    int IsSFX() const { return isSFX; }

    void OnButtonClick();
    void OnBabyDunk();
    void OnIcelandUp();
    void OnIcelandDown();
    void OnPillarUP(bool flag);
    void OnPillarDown(bool flag);
    /// The enemy ship's rocking has no sound of its own.
    void OnBouyRotate(bool flag);
    void OnGemCollect();
    void OnGameOver();
    void OnGameComplete();
    void OnSharkBite();
    void OnBirdHit();
    void ShipMoves(bool flag);
    void OnSlingshootFire();
    void OnInWater();
    void OnBabyThrow();
    /// An enemy cannon fires (each shot restarts the boom; the next one masks the cut).
    void OnCanonFire();

    /// Starts the sea ambience in the play scene and stops it in any other.
    void OnSceneLoaded(const std::string& scene);
    static constexpr const char* kPlayScene = "game";

    void SetMixerVolumes();
    void SetSFX(int value);
    void SetMusic(int value);
    /// Stops every cue source; the ambience keeps playing.
    void DisableAllSound();

    /// The one volume rule, for SetSFX/SetMusic and the settings page alike: cut toward zero to
    /// whole decibels, anything below -51 (or not a number) is -80, nothing above 0.
    static int LevelFor(float sliderValue);

private:
    static void PlayClip(eng::AudioSource* source, const eng::Asset<eng::AudioClip>& clip);
    static void PlayLoop(eng::AudioSource* source, const eng::Asset<eng::AudioClip>& clip, bool loop, bool flag);
};

}  // namespace Tovarn
