/*
 * Checks that each sound cue starts the right clip on the right source, that stored volumes reach
 * the mixers, and which sounds survive a change of scene. A counting backend takes the place of
 * the audio system's own, and tests compare its counts before and after a cue. SoundScene loads a
 * scene with that backend in place and finds the live SoundManager. One table of cues drives two
 * tests, the first calling the manager directly and the second going through a scene event by
 * name. The closing test swaps the backend into a play scene and makes a real throw.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/KeyValueStore.h"
#include "platform/SceneEvent.h"
#include "platform/SceneManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "services/SoundManager.h"
#include "support/Harness.h"

using testing_support::Harness;
using Tovarn::SoundManager;

namespace {

// The silent backend, counting the clips it was asked to start: a cue played twice for one
// event shows as two starts.
class CountingBackend : public eng::SilentAudioBackend {
public:
    // Keyed by clip name. Looking up a clip that never started adds it with 0, so tests can index
    // it without checking first.
    std::map<std::string, int> starts;
    int Start(std::shared_ptr<const eng::AudioClip> clip, const eng::VoiceParams& params) override {
        // The name has to be read before the clip is moved on to the base class. A null clip is
        // passed along uncounted.
        if (clip) ++starts[clip->name()];
        return SilentAudioBackend::Start(std::move(clip), params);
    }
};

struct SoundScene {
    Harness h;
    // Borrowed, like sound below: the audio system owns the backend once it is handed over, so
    // neither pointer may be used after h is gone.
    CountingBackend* backend = nullptr;
    SoundManager* sound = nullptr;

    // The order matters: prepare fills the store before the load, because the manager applies
    // stored levels when it starts, and the backend goes in before the load so that music started
    // by the scene is counted too.
    explicit SoundScene(const char* scene = "Main", std::function<void(eng::KeyValueStore&)> prepare = {}) {
        if (prepare) prepare(h.world().store());
        auto b = std::make_unique<CountingBackend>();
        backend = b.get();
        h.world().service<eng::AudioSystem>().UseBackend(std::move(b), true);
        // An ASSERT cannot be used in a constructor, so a failed load only records an error and
        // tests check sound for null themselves.
        EXPECT_TRUE(h.Load(scene)) << ::testing::PrintToString(h.log().lines());
        h.Step(2);
        sound = SoundManager::Active();
    }
    float Mixer(const eng::Asset<eng::AudioMixer>& m, const char* parameter) {
        // A start value that no test expects, so a parameter that was not found cannot pass for a
        // level of 0.
        float v = 1234;
        EXPECT_TRUE(m->GetFloat(parameter, v)) << parameter;
        return v;
    }
};

struct CueCase {
    const char* name;
    std::function<void(SoundManager&)> cue;
    // A pointer to member, because the table exists before any manager does; the test applies it
    // to the live one with ->*.
    eng::Ref<eng::AudioSource> SoundManager::*source;
    const char* clip;
    // True for the cues that take an on/off switch, so the scene event test also uses it to decide
    // whether to pass a bool.
    bool loops;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of CueCase; a failure
// then shows the cue's name instead of raw bytes.
void PrintTo(const CueCase& c, std::ostream* os) { *os << c.name; }

// Sources are shared: four cues play on icelandAS, and two each on gameCompleteAS, pirateHit and
// babySoundAS. A playing source alone therefore does not prove the cue, and the clip name is
// checked as well.
const CueCase kCues[] = {
    {"OnButtonClick", [](SoundManager& s) { s.OnButtonClick(); }, &SoundManager::uiSoundAS, "buttonClick", false},
    {"OnIcelandUp", [](SoundManager& s) { s.OnIcelandUp(); }, &SoundManager::icelandAS, "icelandUp", false},
    {"OnIcelandDown", [](SoundManager& s) { s.OnIcelandDown(); }, &SoundManager::icelandAS, "icelandDown", false},
    {"OnPillarUP", [](SoundManager& s) { s.OnPillarUP(true); }, &SoundManager::icelandAS, "pillarUP", true},
    {"OnPillarDown", [](SoundManager& s) { s.OnPillarDown(true); }, &SoundManager::icelandAS, "pillarDown", true},
    {"OnGemCollect", [](SoundManager& s) { s.OnGemCollect(); }, &SoundManager::uiEffects, "gemCollect", false},
    {"OnGameOver", [](SoundManager& s) { s.OnGameOver(); }, &SoundManager::gameCompleteAS, "gameOver", false},
    {"OnGameComplete", [](SoundManager& s) { s.OnGameComplete(); }, &SoundManager::gameCompleteAS, "levelComplete", false},
    {"OnSharkBite", [](SoundManager& s) { s.OnSharkBite(); }, &SoundManager::pirateHit, "shark", false},
    {"OnBirdHit", [](SoundManager& s) { s.OnBirdHit(); }, &SoundManager::pirateHit, "birdHit", false},
    {"ShipMoves", [](SoundManager& s) { s.ShipMoves(true); }, &SoundManager::waterSoundAS, "waterMove", true},
    {"OnSlingshootFire", [](SoundManager& s) { s.OnSlingshootFire(); }, &SoundManager::slingShootAS, "slingShootFire", false},
    {"OnInWater", [](SoundManager& s) { s.OnInWater(); }, &SoundManager::babySoundAS, "babyDunk", false},
    {"OnBabyThrow", [](SoundManager& s) { s.OnBabyThrow(); }, &SoundManager::babySoundAS, "babyThrow", false},
    {"OnCanonFire", [](SoundManager& s) { s.OnCanonFire(); }, &SoundManager::canonFireAS, "canonFire", false},
};

class SoundCue : public ::testing::TestWithParam<CueCase> {};

TEST_P(SoundCue, StartsItsClipOnceOnItsOwnSource) {
    const CueCase& c = GetParam();
    SoundScene s;
    ASSERT_NE(s.sound, nullptr);
    // A copy, since the backend's own map goes on changing. It already holds whatever the scene
    // started while loading.
    auto before = s.backend->starts;
    c.cue(*s.sound);
    s.h.Step(1);
    eng::AudioSource* src = (s.sound->*c.source).get();
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->isPlaying());
    ASSERT_TRUE(src->clip);
    EXPECT_EQ(src->clip->name(), c.clip);
    EXPECT_EQ(src->loop, c.loops);
    // Exactly one new start, of this clip; the music already running is not restarted.
    auto after = s.backend->starts;
    EXPECT_EQ(after[c.clip] - before[c.clip], 1);
    // Music that stood at 1 before and still does adds 1 - 1 = 0, while a clip missing from the
    // earlier map counts from 0.
    int others = 0;
    for (auto& [name, n] : after)
        if (name != c.clip) others += n - before[name];
    EXPECT_EQ(others, 0);
}

// A scene event (a button, an animation's end) names the cue; the call must reach it.
TEST_P(SoundCue, IsReachedByNameFromASceneEvent) {
    const CueCase& c = GetParam();
    SoundScene s;
    ASSERT_NE(s.sound, nullptr);
    auto before = s.backend->starts;
    eng::PersistentCall call;
    call.target = s.sound;
    // The call finds the method by this text, so the names in the table must match the manager's
    // methods letter for letter, odd spellings included.
    call.method = c.name;
    if (c.loops) {
        call.argument = "bool";
        call.boolValue = true;
    }
    // An empty answer means that the call found its target and method, so a name that does not
    // resolve fails here and not as a missing sound.
    ASSERT_EQ(call.Check(0), "");
    call.Call(std::monostate{});
    s.h.Step(1);
    EXPECT_EQ(s.backend->starts[c.clip] - before[c.clip], 1);
}

// These become part of the test names, where GoogleTest allows only letters, digits and
// underscores, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Table, SoundCue, ::testing::ValuesIn(kCues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundManager, OneSourceCutsItsClipAndLoopsSwitchOnAndOff) {
    SoundScene s;
    SoundManager& m = *s.sound;
    m.OnSharkBite();
    s.h.Step(3);
    m.OnBirdHit();
    s.h.Step(1);
    EXPECT_EQ(m.pirateHit->clip->name(), "birdHit") << "the bird clip cuts the shark clip";
    // Had the position carried over from the shark clip it would be four frames in, about 0.067 s
    // at 60 frames a second, and over this limit.
    EXPECT_LT(m.pirateHit->time(), 0.05f) << "and starts from its beginning";

    m.ShipMoves(true);
    s.h.Step(30);
    EXPECT_GT(m.waterSoundAS->time(), 0.3f);
    m.ShipMoves(false);
    EXPECT_FALSE(m.waterSoundAS->isPlaying());
    m.ShipMoves(true);
    s.h.Step(1);
    EXPECT_TRUE(m.waterSoundAS->isPlaying());
    EXPECT_LT(m.waterSoundAS->time(), 0.05f) << "ShipMoves(true) restarts the water from the beginning";

    m.OnPillarUP(true);
    EXPECT_TRUE(m.icelandAS->loop);
    m.OnPillarUP(false);
    EXPECT_FALSE(m.icelandAS->isPlaying());
    EXPECT_FALSE(m.icelandAS->loop);
    // Switching off stops the source and its looping but leaves the clip assigned.
    EXPECT_EQ(m.icelandAS->clip->name(), "pillarUP");

    int before = s.backend->starts["bouy"];
    m.OnBouyRotate(true);
    EXPECT_EQ(s.backend->starts["bouy"], before) << "the rocking has no sound";
}

TEST(SoundManager, StoredLevelsReachTheMixersAndTheLowEndSilences) {
    {
        // The block ends this scene before another is built further down, so the two never exist
        // side by side.
        SoundScene s;
        EXPECT_EQ(s.sound->IsSFX(), 0);
        EXPECT_EQ(s.sound->IsMusic(), 0);
        EXPECT_EQ(s.Mixer(s.sound->sfxMixer, "SFXVolume"), 0) << "nothing stored: designed level";
        EXPECT_EQ(s.Mixer(s.sound->musicMixer, "MusicVolume"), 0);

        struct Case {
            int value, stored;
        };
        // The cut lies between -51, which is kept, and -52, which drops to -80. The store, the
        // getter and the mixer must agree on the result.
        for (Case c : {Case{-51, -51}, Case{-52, -80}, Case{-10, -10}, Case{-80, -80}, Case{0, 0}}) {
            s.sound->SetSFX(c.value);
            s.sound->SetMusic(c.value);
            EXPECT_EQ(s.h.world().store().GetInt("SFX"), c.stored) << c.value;
            EXPECT_EQ(s.h.world().store().GetInt("Music"), c.stored) << c.value;
            EXPECT_EQ(s.sound->IsSFX(), c.stored) << c.value;
            EXPECT_EQ(s.Mixer(s.sound->sfxMixer, "SFXVolume"), float(c.stored)) << c.value;
            EXPECT_EQ(s.Mixer(s.sound->musicMixer, "MusicVolume"), float(c.stored)) << c.value;
        }
        // The last case left both levels at 0, so only the effects go down here and the music
        // should still be heard.
        s.sound->SetSFX(-52);
        EXPECT_EQ(s.sound->uiSoundAS->effectiveGain(), 0) << "-80 dB silences the effects";
        EXPECT_GT(s.sound->ambientSoundAS->effectiveGain(), 0) << "and leaves the music";
    }
    // Slider positions lose their fraction toward zero before the cut applies: -51.9 becomes -51
    // and stays audible, while -52.0 becomes -80.
    for (auto [slider, level] : {std::pair{-51.9f, -51}, {-52.f, -80}, {-0.5f, 0}, {-20.7f, -20}})
        EXPECT_EQ(SoundManager::LevelFor(slider), level) << slider;

    SoundScene stored("Main", [](eng::KeyValueStore& kv) {
        kv.SetInt("SFX", -30);
        kv.SetInt("Music", -80);
    });
    EXPECT_EQ(stored.Mixer(stored.sound->sfxMixer, "SFXVolume"), -30) << "stored levels are applied at start";
    EXPECT_EQ(stored.Mixer(stored.sound->musicMixer, "MusicVolume"), -80);
    EXPECT_EQ(stored.sound->ambientSoundAS->effectiveGain(), 0);
}

TEST(SoundManager, LeavingThePlaySceneStopsEveryCueButTheMusic) {
    SoundScene s("game");
    ASSERT_NE(s.sound, nullptr);
    SoundManager& m = *s.sound;
    // The water and pillar cues loop, so they would not fall silent by running out; the scene
    // change has to stop them.
    m.ShipMoves(true);
    m.OnPillarUP(true);
    m.OnGameComplete();
    m.OnInWater();
    s.h.Step(1);
    ASSERT_TRUE(m.ambientSoundAS->isPlaying());
    eng::SceneManager::Load("Main");
    s.h.Step(3);
    // m was taken before the change of scene, so this must hold before the checks below use it.
    ASSERT_EQ(SoundManager::Active(), &m) << "the manager is kept across scenes";
    for (auto* src : {m.waterSoundAS.get(), m.icelandAS.get(), m.gameCompleteAS.get(), m.babySoundAS.get()})
        EXPECT_FALSE(src->isPlaying()) << src->gameObject()->name();
    EXPECT_TRUE(m.ambientSoundAS->isPlaying()) << "the music plays on into the menu";
}

}  // namespace

#include "launch/Pirate.h"
#include "launch/SlingshootController.h"
#include "support/PlayScene.h"

namespace {

// Real play: the ship sails in, a throw drops the character into the sea. Each event plays its
// cue once: the water loop with the voyage, the shot at the release, one splash however many of
// the character's colliders meet the water.
TEST(SoundOfPlay, EachEventOfAThrowIntoTheSeaPlaysItsCueOnce) {
    testing_support::PlayScene play;
    auto b = std::make_unique<CountingBackend>();
    CountingBackend* backend = b.get();
    // Swapped in once the scene is built but before the ship has finished sailing in, so the
    // voyage runs on the counting backend.
    play.world().service<eng::AudioSystem>().UseBackend(std::move(b), true);
    ASSERT_TRUE(play.RunUntilReady());
    SoundManager* s = SoundManager::Active();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->waterSoundAS->isPlaying()) << "the water loop stops when the ship arrives";
    // The voyage has made its own sounds, so the counts start afresh and cover just the throw.
    backend->starts.clear();
    // The log is not cleared; this marks where the throw's lines begin.
    size_t logBefore = play.h().log().lines().size();

    eng::Vec3 m = play.sling()->slingshotMiddle();
    play.PressAndDragTo(m + eng::Vec3(-1.2f, 0.9f, 0));
    // Taken before the release, so that the wait below follows the character that is thrown.
    Pirate* p = play.sling()->baby.get();
    ASSERT_NE(p, nullptr);
    play.Release();
    ASSERT_TRUE(play.h().StepUntil([&] { return p->inWater; }, 6));
    // Thirty more frames give the character's other colliders time to reach the water, where a
    // second splash would show.
    play.h().Step(30);
    EXPECT_EQ(backend->starts["slingShootFire"], 1);
    EXPECT_EQ(backend->starts["babyDunk"], 1) << "one splash";
    int logged = 0;
    const auto& lines = play.h().log().lines();
    for (size_t i = logBefore; i < lines.size(); ++i) logged += lines[i] == "Baby In Water";
    EXPECT_EQ(logged, 1);
}

}  // namespace
