/*
 * Plays short clips through AudioSource components in a stepped world and checks position, voice
 * use, gain and the rules for starting and stopping. Sound is advanced by the frames the Harness
 * steps, so durations are counted in frames at 60 per second. Settings changed on a playing source
 * are handed to its voice in the next frame, which is why many tests step once before they look at
 * the backend or at playingParams(). The fixture writes two clips and a mixer whose SFX level is
 * exposed; some tests add a scene file to the same folder.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WavBytes.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/Harness.h"

using namespace eng;
using namespace audio_test;
using testing_support::Harness;
using testing_support::TempDir;

namespace {

constexpr float kDt = 1.f / 60.f;

// The folder is declared before the Harness and so outlives it; tests may still write files, such
// as scenes, after the Harness is built and before they load them.
struct AudioSourceTest : ::testing::Test {
    TempDir content;
    std::unique_ptr<Harness> h;

    void SetUp() override {
        content.Write("sounds/half.wav", ToneWav(0.5));   // 30 frames at 60 per second
        content.Write("sounds/two.wav", ToneWav(2.0));
        content.Write("sounds/Mix.mixer.json", R"({
          "groups": [{"name": "Master", "volume": 0}, {"name": "SFX", "parent": "Master", "volume": -6},
                     {"name": "UI", "parent": "SFX", "volume": -6}],
          "exposedParameters": [{"name": "SFXVolume", "group": "SFX"}]})");
        h = std::make_unique<Harness>(content.str());
    }
    // The time scale is set through a static call, not on the Harness, so it is put back here; one
    // test ends with it at 4.
    void TearDown() override { Time::SetTimeScale(1); }

    static Asset<AudioClip> Clip(const std::string& path) { return {path, Resources::Load<AudioClip>(path)}; }
    static Asset<AudioMixerGroup> Group(const std::string& path) { return {path, Resources::Load<AudioMixerGroup>(path)}; }
    // The clip is assigned after the component is added and the source comes back silent, so a
    // test decides itself when to call Play(). Names may repeat, and each call makes a new object.
    AudioSource* Source(const char* clipPath = "sounds/half.wav", const char* name = "Speaker") {
        auto* s = h->world().CreateGameObject(name)->AddComponent<AudioSource>();
        s->clip = Clip(clipPath);
        return s;
    }
    AudioSystem& audio() { return h->world().service<AudioSystem>(); }
    /// Frames stepped until the source falls silent (or `limit`).
    int FramesUntilSilent(AudioSource* s, int limit = 1000) {
        // Asks before it steps: a source that is already silent gives 0, and 30 means that it was
        // found silent after the 30th step. The limit keeps a looping source from hanging the
        // test.
        for (int i = 0; i < limit; ++i) {
            if (!s->isPlaying()) return i;
            h->Step(1, kDt);
        }
        return limit;
    }
};

// The silent backend still hands out voices and moves their positions, which is what the other
// tests measure.
TEST_F(AudioSourceTest, HeadlessWorldsPlayOnTheSilentBackend) {
    EXPECT_TRUE(audio().silent());
    EXPECT_STREQ(audio().backend().name(), "silent");
}

TEST_F(AudioSourceTest, PlayStartsFromTheBeginningAndTimeFollowsRealFrames) {
    AudioSource* s = Source();
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
    h->Step(12, kDt);
    // 12 frames of 1/60 s are 0.2 s.
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
    EXPECT_EQ(audio().backend().busyVoices(), 1);
}

TEST_F(AudioSourceTest, ASecondPlayCutsTheFirstAndPlaysTheNewClipFromItsStart) {
    AudioSource* s = Source("sounds/half.wav");
    s->Play();
    h->Step(20, kDt);
    s->clip = Clip("sounds/two.wav");
    s->Play();
    EXPECT_EQ(s->time(), 0.f);
    EXPECT_EQ(audio().backend().busyVoices(), 1) << "one source, one voice";
    // Still sounding past the end of the first clip: the voice holds the 2 s clip now.
    h->Step(40, kDt);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 40 * kDt, 1e-4f);
    // The 2 s clip lasts 120 frames, of which 40 have been played. The first clip would have ended
    // after 30.
    EXPECT_EQ(FramesUntilSilent(s), 80);
}

TEST_F(AudioSourceTest, PlayingTheSameClipAgainRestartsIt) {
    AudioSource* s = Source();
    s->Play();
    h->Step(25, kDt);
    s->Play();
    EXPECT_EQ(s->time(), 0.f);
    // A full 30 frames again, not the 5 that were left of the first round.
    EXPECT_EQ(FramesUntilSilent(s), 30);
}

TEST_F(AudioSourceTest, StopSilencesAndResetsTheSource) {
    AudioSource* s = Source();
    // Stop() must cope with a source that holds no voice yet.
    s->Stop();  // harmless before anything plays
    s->Play();
    h->Step(5, kDt);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
    EXPECT_EQ(audio().backend().busyVoices(), 0);
    EXPECT_TRUE(audio().activeSources().empty());
    h->Step(60, kDt);
    EXPECT_FALSE(s->isPlaying()) << "a stopped source stays stopped";
}

struct DurationCase {
    const char* name;
    float pitch;
    int frames;  // at 60 frames per second, for the 0.5 s clip
};

void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.name; }

// Takes the fixture from AudioSourceTest and the parameter from WithParamInterface, since
// TestWithParam would bring in a second ::testing::Test base.
class PitchDuration : public AudioSourceTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(PitchDuration, AClipLastsItsLengthOverThePitch) {
    AudioSource* s = Source();
    s->pitch = GetParam().pitch;
    s->Play();
    int n = FramesUntilSilent(s);
    // The length in frames is 0.5 / pitch * 60, so pitch 1.5 gives 20. Pitch 10 is held at 3 and
    // gives 10; unheld it would last 3 frames, well outside the tolerance of one frame that allows
    // for rounding.
    EXPECT_NEAR(n, GetParam().frames, 1) << GetParam().name;
    EXPECT_EQ(audio().backend().busyVoices(), 0) << "a finished clip gives its voice back";
}

INSTANTIATE_TEST_SUITE_P(Cases, PitchDuration,
                         ::testing::Values(DurationCase{"pitch 1", 1, 30}, DurationCase{"pitch 2", 2, 15},
                                           DurationCase{"pitch 0.5", 0.5f, 60}, DurationCase{"pitch 1.5", 1.5f, 20},
                                           DurationCase{"pitch 10 is held at 3", 10, 10}));

TEST_F(AudioSourceTest, ALoopingClipWrapsAroundUntilStopped) {
    AudioSource* s = Source();
    s->loop = true;
    s->Play();
    h->Step(100, kDt);  // 1.667 s: three rounds and a third
    EXPECT_TRUE(s->isPlaying());
    // 100 frames are 1.667 s; less three rounds of 0.5 s, the position is 0.167 s.
    EXPECT_NEAR(s->time(), std::fmod(100 * kDt, 0.5f), 1e-3f);
    s->loop = false;  // the current round, 0.333 s from its end, is the last
    EXPECT_NEAR(FramesUntilSilent(s), 20, 1);
}

// A sound that followed game time would never end at scale 0 and would be over after about 8
// frames at scale 4. It takes 30 frames both times.
TEST_F(AudioSourceTest, SoundRunsOnRealTimeWhateverTheTimeScale) {
    AudioSource* s = Source();
    s->Play();
    Time::SetTimeScale(0);
    EXPECT_EQ(FramesUntilSilent(s), 30);
    Time::SetTimeScale(4);
    s->Play();
    EXPECT_EQ(FramesUntilSilent(s), 30);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseGoesOn) {
    AudioSource* s = Source();
    s->Play();
    h->Step(10, kDt);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    float at = s->time();
    // The pause is far longer than the clip itself, so any progress during it would show. The 10
    // frames before it and the 20 after it add up to the clip's 30.
    h->Step(100, kDt);
    EXPECT_EQ(s->time(), at);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(FramesUntilSilent(s), 20);
}

TEST_F(AudioSourceTest, SetTimeMovesAPlayingClip) {
    AudioSource* s = Source();
    s->Play();
    s->SetTime(0.4f);
    EXPECT_NEAR(s->time(), 0.4f, 1e-6f);
    // 0.1 s of the 0.5 s clip is left, which is 6 frames.
    EXPECT_EQ(FramesUntilSilent(s), 6);
}

// Ambient does not mention playOnAwake and plays, so the setting is on by default. Quiet turns it
// off, and Later is inactive and so has not had its first enable when the scene is loaded.
TEST_F(AudioSourceTest, PlayOnAwakePlaysAtTheFirstEnableOnly) {
    content.Write("scenes/S.json", R"({"objects": [
      {"name": "Ambient", "components": [{"type": "AudioSource", "clip": "sounds/two.wav", "loop": true}]},
      {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "sounds/two.wav", "playOnAwake": false}]},
      {"name": "Later", "active": false,
       "components": [{"type": "AudioSource", "clip": "sounds/half.wav", "playOnAwake": true}]}]})");
    ASSERT_TRUE(h->Load("S")) << h->world().fatalMessage();
    auto* ambient = h->world().Find("Ambient")->GetComponent<AudioSource>();
    EXPECT_TRUE(ambient->isPlaying());
    EXPECT_TRUE(ambient->loop);
    EXPECT_FALSE(h->world().Find("Quiet")->GetComponent<AudioSource>()->isPlaying());

    GameObject* later = nullptr;
    // The inactive object is sought by walking the roots; Find is used here for active objects
    // alone.
    for (GameObject* r : h->world().Roots())
        if (r->name() == "Later") later = r;
    ASSERT_NE(later, nullptr);
    auto* s = later->GetComponent<AudioSource>();
    EXPECT_FALSE(s->isPlaying()) << "an inactive object plays nothing";
    later->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    later->SetActive(false);
    EXPECT_FALSE(s->isPlaying()) << "deactivation stops the source";
    // The automatic start is used up by the first enable. From then on the object can be switched
    // off and on without the sound starting over, and a caller who wants it must call Play().
    later->SetActive(true);
    EXPECT_FALSE(s->isPlaying()) << "only the first enable plays on its own";
}

TEST_F(AudioSourceTest, AnInactiveSourceRefusesToPlayAndSaysWhy) {
    AudioSource* s = Source("sounds/half.wav", "Deck");
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(h->log().Contains("AudioSource on 'Deck' cannot play while it is disabled")) << ::testing::PrintToString(h->log().lines());
    // The refusal is logged but does not count as an error. Enabling the source later does not
    // make up for the refused call, so Play() is called again below.
    EXPECT_TRUE(h->log().errors().empty());
    s->SetEnabled(true);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
}

// Play() cuts the running sound even when there is nothing to put in its place, so the voice is
// given back here too.
TEST_F(AudioSourceTest, PlayWithoutAClipCutsAndPlaysNothing) {
    AudioSource* s = Source();
    s->Play();
    s->clip = {};
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio().backend().busyVoices(), 0);
}

// A swap followed at once by Play() starts the new clip, as tested above. A swap alone does not
// carry the sound over: by the next frame the source has stopped, so it never reports a position
// in a clip that its voice is not playing.
TEST_F(AudioSourceTest, SwappingTheClipUnderAPlayingSourceStopsIt) {
    AudioSource* s = Source();
    s->Play();
    s->clip = Clip("sounds/two.wav");
    h->Step(1, kDt);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheObjectFreesTheVoice) {
    AudioSource* s = Source();
    s->Play();
    h->world().Destroy(s->gameObject());
    // Destruction happens at the end of the frame, so one step is needed. After it s no longer
    // points to a live component, which is why the checks ask the audio system and not the source.
    h->Step(1, kDt);
    EXPECT_EQ(audio().backend().busyVoices(), 0);
    EXPECT_TRUE(audio().activeSources().empty());
}

struct GainCase {
    const char* name;
    float volume;
    bool mute;
    const char* group;  // "" for none
    float sfxDb;        // value given to the exposed "SFXVolume"
    float expected;
};

void PrintTo(const GainCase& c, std::ostream* os) { *os << c.name; }

class SourceGain : public AudioSourceTest, public ::testing::WithParamInterface<GainCase> {};

// The level is changed after Play(), so this covers a voice that is already sounding.
// effectiveGain() reflects the change at once, the voice's own parameters after the next step.
TEST_P(SourceGain, TheVoiceGetsVolumeTimesTheGroupChain) {
    const GainCase& c = GetParam();
    AudioSource* s = Source();
    s->volume = c.volume;
    s->mute = c.mute;
    // An empty group name means that the source goes to no mixer, and its gain is then its volume
    // alone.
    if (*c.group) s->outputAudioMixerGroup = Group(std::string("sounds/Mix.mixer.json#") + c.group);
    s->Play();
    // Resources gives back the mixer that the group above belongs to, so setting the parameter
    // here affects that group.
    auto mixer = Resources::Load<AudioMixer>("sounds/Mix.mixer.json");
    ASSERT_TRUE(mixer->SetFloat("SFXVolume", c.sfxDb));
    EXPECT_FLOAT_EQ(s->effectiveGain(), c.expected);
    h->Step(1, kDt);
    EXPECT_FLOAT_EQ(s->playingParams().gain, c.expected) << "the voice hears the change in the next frame";
    // At gain 0 the clip goes on running, so a level raised later is heard from the current
    // position and not from the start.
    if (c.expected == 0) EXPECT_TRUE(s->isPlaying()) << "silence is a level, not a stop";
    mixer->ClearFloat("SFXVolume");
}

const float kMinus6 = std::pow(10.f, -6 / 20.f);

// The value replaces the -6 dB that the file gives SFX: volume 0.5 at -20 dB is 0.5 * 0.1 = 0.05.
// UI adds its own -6 dB on top, 0.1 * 0.501. Master is unaffected because SFX lies below it, not
// in its chain.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceGain,
    ::testing::Values(GainCase{"no group", 0.5f, false, "", 0, 0.5f},
                      GainCase{"volume is held to 1", 3, false, "", 0, 1},
                      GainCase{"muted", 1, true, "", 0, 0},
                      GainCase{"master only", 1, false, "Master", -20, 1},
                      GainCase{"exposed group at 0 dB", 1, false, "SFX", 0, 1},
                      GainCase{"exposed group at -20 dB", 0.5f, false, "SFX", -20, 0.05f},
                      GainCase{"nested below the exposed group", 1, false, "UI", -20, 0.1f * kMinus6},
                      GainCase{"-80 dB above is silence", 1, false, "UI", -80, 0},
                      GainCase{"-51 dB is still heard", 1, false, "SFX", -51, std::pow(10.f, -51 / 20.f)}));

TEST_F(AudioSourceTest, PitchAndLoopChangesReachThePlayingVoice) {
    AudioSource* s = Source();
    s->Play();
    s->pitch = 1.5f;
    s->loop = true;
    h->Step(1, kDt);
    EXPECT_FLOAT_EQ(s->playingParams().pitch, 1.5f);
    EXPECT_TRUE(s->playingParams().loop);
}

// Eight sources are restarted 50 times, 400 plays in all. If a restart failed to return its old
// voice, the count would already be 16 in the second round.
TEST_F(AudioSourceTest, RepeatedPlaysReuseThePooledVoices) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 8; ++i) sources.push_back(Source());
    for (int round = 0; round < 50; ++round) {
        for (AudioSource* s : sources) s->Play();
        h->Step(1, kDt);
        EXPECT_EQ(audio().backend().busyVoices(), 8);
    }
}

TEST_F(AudioSourceTest, WhenEveryVoiceIsBusyTheNextPlayIsDroppedAndLogged) {
    int max = audio().backend().maxVoices();
    // No step is made in this loop, so none of these clips can end and free a voice before Extra
    // asks for one. The newcomer is the one that loses out; no playing voice is taken from its
    // source.
    for (int i = 0; i < max; ++i) Source()->Play();
    AudioSource* extra = Source("sounds/half.wav", "Extra");
    extra->Play();
    EXPECT_FALSE(extra->isPlaying());
    EXPECT_TRUE(h->log().Contains("AudioSource on 'Extra': every voice is busy, 'half' is not played"));
}

TEST_F(AudioSourceTest, ASceneRoutesASourceToAMixerGroup) {
    content.Write("scenes/S.json", R"({"objects": [{"name": "Click", "components": [{"type": "AudioSource",
      "clip": "sounds/half.wav", "outputAudioMixerGroup": "sounds/Mix.mixer.json#UI", "playOnAwake": false}]}]})");
    ASSERT_TRUE(h->Load("S")) << h->world().fatalMessage();
    auto* s = h->world().Find("Click")->GetComponent<AudioSource>();
    ASSERT_TRUE(s->outputAudioMixerGroup);
    EXPECT_EQ(s->outputAudioMixerGroup->name(), "UI");
    EXPECT_EQ(s->outputAudioMixerGroup->audioMixer()->name(), "Mix");
    // UI and SFX each carry -6 dB and Master 0, so the gain is 10^(-12 / 20), about 0.25.
    EXPECT_FLOAT_EQ(s->effectiveGain(), kMinus6 * kMinus6);
}

// The component has no clip, so the group path is the one thing that can fail. Such a reference
// makes the whole scene fail to load instead of leaving the source without a group.
TEST_F(AudioSourceTest, ABadGroupInASceneNamesSceneObjectFieldAndMixer) {
    content.Write("scenes/S.json", R"({"objects": [{"name": "Click", "components": [{"type": "AudioSource",
      "outputAudioMixerGroup": "sounds/Mix.mixer.json#Voice"}]}]})");
    EXPECT_FALSE(h->Load("S"));
    const std::string& msg = h->world().fatalMessage();
    for (const char* part : {"scenes/S.json", "Click", "outputAudioMixerGroup", "sounds/Mix.mixer.json",
                             "no group named 'Voice'"})
        EXPECT_NE(msg.find(part), std::string::npos) << part << " missing in: " << msg;
}

TEST_F(AudioSourceTest, ACopyOfATemplateKeepsClipGroupAndSettings) {
    AudioSource* s = Source();
    s->outputAudioMixerGroup = Group("sounds/Mix.mixer.json#SFX");
    // Turned off before copying: the copy takes this setting over and would otherwise be free to
    // start on its own first enable.
    s->playOnAwake = false;
    s->pitch = 1.25f;
    GameObject* copy = h->world().Instantiate(s->gameObject());
    auto* c = copy->GetComponent<AudioSource>();
    // The pointers are equal because a copy refers to the same loaded clip and group; no asset is
    // duplicated.
    EXPECT_EQ(c->clip.get(), s->clip.get());
    EXPECT_EQ(c->outputAudioMixerGroup.get(), s->outputAudioMixerGroup.get());
    EXPECT_EQ(c->pitch, 1.25f);
    EXPECT_FALSE(c->isPlaying());
}

}  // namespace
