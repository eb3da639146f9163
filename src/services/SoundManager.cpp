/*
 * Turns cue calls into playback on a set of audio sources and keeps the music and effects levels
 * in step between the saved data and the mixers. The surviving instance registers itself in
 * g_active and listens for button clicks and scene loads until it is destroyed. Cues go through
 * PlayClip or PlayLoop, or play a source directly, and some share a source, so a later cue can
 * replace the clip of an earlier one. Levels are read in OnEnable, applied in Start and changed
 * through SetSFX and SetMusic.
 */
#include "services/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/RequireRefs.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "services/ButtonClickCue.h"
#include "services/DataManager.h"

namespace Tovarn {

namespace {
// The one manager that plays: set when a copy survives its creation, cleared when it goes.
eng::Ref<SoundManager> g_active;
}  // namespace

SoundManager* SoundManager::Active() { return g_active.get(); }

void SoundManager::Visit(eng::FieldVisitor& v) {
    Singleton<SoundManager>::Visit(v);
    v("sfxMixer", sfxMixer);
    v("musicMixer", musicMixer);
    v("ambientSoundAS", ambientSoundAS);
    v("uiSoundAS", uiSoundAS);
    v("uiEffects", uiEffects);
    v("gameCompleteAS", gameCompleteAS);
    v("babySoundAS", babySoundAS);
    v("waterSoundAS", waterSoundAS);
    v("slingShootAS", slingShootAS);
    v("icelandAS", icelandAS);
    v("pirateHit", pirateHit);
    v("canonFireAS", canonFireAS);
    v("seaAmbienceAS", seaAmbienceAS);
    v("buttonClick", buttonClick);
    v("babyDunk", babyDunk);
    v("babyThrow", babyThrow);
    v("potSwitch", potSwitch);
    v("icelandUp", icelandUp);
    v("icelandDown", icelandDown);
    v("pillarUP", pillarUP);
    v("pillarDown", pillarDown);
    v("bouy", bouy);
    v("gemCollect", gemCollect);
    v("gameOver", gameOver);
    v("levelComplete", levelComplete);
    v("canonFire", canonFire);
    v("shark", shark);
    v("birdHit", birdHit);
    v("waterMove", waterMove);
    v("slingShootFire", slingShootFire);
    v("slingShootStretch", slingShootStretch);
    v("isMusic", isMusic);
    v("isSFX", isSFX);
}

// The names must match those given in Visit. Fields left out of the list are optional here, such
// as seaAmbienceAS, which OnSceneLoaded tests before use, and buttonClick, because OnButtonClick
// plays whatever clip uiSoundAS already holds.
void SoundManager::Validate() {
    eng::RequireRefs(*this, {"sfxMixer", "musicMixer", "uiSoundAS", "uiEffects", "gameCompleteAS", "babySoundAS",
                             "waterSoundAS", "slingShootAS", "icelandAS", "pirateHit", "canonFireAS", "babyDunk", "babyThrow",
                             "icelandUp", "icelandDown", "pillarUP", "pillarDown", "gemCollect", "gameOver",
                             "levelComplete", "canonFire", "shark", "birdHit", "waterMove", "slingShootFire"});
    std::vector<std::string> names = sfxMixer ? sfxMixer->exposedParameters() : std::vector<std::string>{};
    // A mixer that does not expose the parameter would give SetMixerVolumes nothing to set, so
    // this is reported at load. A null mixer is left to RequireRefs above.
    if (sfxMixer && std::find(names.begin(), names.end(), kSFXParameter) == names.end())
        eng::LoadFailed(*this, "sfxMixer", std::string("exposes no parameter \"") + kSFXParameter + "\"; expose the SFX group's volume");
    names = musicMixer ? musicMixer->exposedParameters() : std::vector<std::string>{};
    if (musicMixer && std::find(names.begin(), names.end(), kMusicParameter) == names.end())
        eng::LoadFailed(*this, "musicMixer",
                        std::string("exposes no parameter \"") + kMusicParameter + "\"; expose the Music group's volume");
}

void SoundManager::Awake() {
    // A rejected duplicate leaves before it registers or subscribes; otherwise one click would be
    // heard by two managers.
    if (!SingletonAwake()) return;
    g_active = this;
    ButtonClickCue::OnButtonClick += {this, &SoundManager::OnButtonClick};
    gameObject()->world().scenes().sceneLoaded += {this, &SoundManager::OnSceneLoaded};
}

// Only the fields are filled here. This has to come before SetMixerVolumes runs in Start, or the
// mixers would receive the initial 0, full level, instead of the saved choice.
void SoundManager::OnEnable() {
    isSFX = DataManager::GetSFXMode();
    isMusic = DataManager::GetMusicMode();
}

void SoundManager::Start() { SetMixerVolumes(); }

void SoundManager::OnDestroy() {
    ButtonClickCue::OnButtonClick -= {this, &SoundManager::OnButtonClick};
    gameObject()->world().scenes().sceneLoaded -= {this, &SoundManager::OnSceneLoaded};
    // A duplicate being destroyed must not clear the entry of the manager that survived.
    if (g_active.get() == this) g_active = nullptr;
}

// Leaves the source's loop setting as it finds it, so a cue that needs a particular one sets it
// first, as OnSlingshootFire does.
void SoundManager::PlayClip(eng::AudioSource* source, const eng::Asset<eng::AudioClip>& clip) {
    if (!source) return;
    if (!(source->clip == clip)) source->clip = clip;
    source->Play();
}

// Loop and clip are set before the flag is looked at, so a stop also changes them. The stop acts
// on the whole source: OnPillarDown(false) silences icelandAS whichever clip it was playing.
void SoundManager::PlayLoop(eng::AudioSource* source, const eng::Asset<eng::AudioClip>& clip, bool loop, bool flag) {
    if (!source) return;
    source->loop = loop;
    if (!(source->clip == clip)) source->clip = clip;
    if (flag)
        source->Play();
    else
        source->Stop();
}

void SoundManager::OnButtonClick() {
    if (uiSoundAS) uiSoundAS->Play();
}

void SoundManager::OnBabyDunk() {
    if (babySoundAS) babySoundAS->Play();
}

void SoundManager::OnIcelandUp() { PlayClip(icelandAS.get(), icelandUp); }
void SoundManager::OnIcelandDown() { PlayClip(icelandAS.get(), icelandDown); }
void SoundManager::OnPillarUP(bool flag) { PlayLoop(icelandAS.get(), pillarUP, flag, flag); }
void SoundManager::OnPillarDown(bool flag) { PlayLoop(icelandAS.get(), pillarDown, flag, flag); }
void SoundManager::OnBouyRotate(bool) {}
void SoundManager::OnGemCollect() { PlayClip(uiEffects.get(), gemCollect); }
void SoundManager::OnGameOver() { PlayClip(gameCompleteAS.get(), gameOver); }
void SoundManager::OnGameComplete() { PlayClip(gameCompleteAS.get(), levelComplete); }
void SoundManager::OnSharkBite() { PlayClip(pirateHit.get(), shark); }
void SoundManager::OnBirdHit() { PlayClip(pirateHit.get(), birdHit); }
// The loop stays on and flag only starts or stops it, while the pillar cues pass flag for both.
void SoundManager::ShipMoves(bool flag) { PlayLoop(waterSoundAS.get(), waterMove, true, flag); }

void SoundManager::OnSlingshootFire() {
    if (slingShootAS) slingShootAS->loop = false;
    PlayClip(slingShootAS.get(), slingShootFire);
}

void SoundManager::OnInWater() {
    eng::Debug::Log("Baby In Water");
    PlayClip(babySoundAS.get(), babyDunk);
}

void SoundManager::OnBabyThrow() { PlayClip(babySoundAS.get(), babyThrow); }

void SoundManager::OnCanonFire() { PlayClip(canonFireAS.get(), canonFire); }

void SoundManager::SetMixerVolumes() {
    if (sfxMixer) sfxMixer->SetFloat(kSFXParameter, float(isSFX));
    if (musicMixer) musicMixer->SetFloat(kMusicParameter, float(isMusic));
}

int SoundManager::LevelFor(float sliderValue) {
    // A slider or a stored value gone wrong must never blow up a mixer: NaN mutes, and the
    // float is bounded before it becomes an int.
    if (std::isnan(sliderValue)) return kSilent;
    // Converting a float outside int's range is undefined, so the bounds come first; infinity
    // becomes 0 here.
    float bounded = std::fmin(std::fmax(sliderValue, float(kSilent)), float(DataManager::kMaxVolume));
    int level = int(std::trunc(bounded));
    // The threshold is tested after the cut: -51.9 becomes -51 and stays audible, while -52
    // becomes -80.
    return level < kQuietestAudible ? kSilent : level;
}

// The value is corrected before it is stored, and SetSFXMode returns what it was given, so store,
// field and mixer agree: -60 ends as -80 in all three, and 5 as 0.
void SoundManager::SetSFX(int value) {
    isSFX = DataManager::SetSFXMode(LevelFor(float(value)));
    SetMixerVolumes();
}

void SoundManager::SetMusic(int value) {
    isMusic = DataManager::SetMusicMode(LevelFor(float(value)));
    SetMixerVolumes();
}

void SoundManager::OnSceneLoaded(const std::string& scene) {
    if (!seaAmbienceAS) return;
    if (scene != kPlayScene)
        seaAmbienceAS->Stop();
    else if (!seaAmbienceAS->isPlaying())
        seaAmbienceAS->Play();
}

// Stops only what is playing now; nothing is disabled, so the next cue sounds again. A source
// added for new cues needs an entry in this list.
void SoundManager::DisableAllSound() {
    for (eng::AudioSource* s : {uiSoundAS.get(), uiEffects.get(), gameCompleteAS.get(), babySoundAS.get(),
                                waterSoundAS.get(), slingShootAS.get(), icelandAS.get(), pirateHit.get(),
                                canonFireAS.get()})
        if (s) s->Stop();
}

}  // namespace Tovarn
