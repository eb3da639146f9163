/*
 * Loads mixer files from a temporary content folder and checks how group levels in decibels turn
 * into gains, how exposed parameters change them at run time, and how faults in a file or a path
 * are reported. The fixture loads one four-group mixer that most tests share in form, not in
 * state, since each test gets a fresh folder and Harness. Gains are asked for after a level has
 * changed, so the tests also show that a change high in the chain reaches the groups below it. The
 * broken files at the end each carry one fault and must yield exactly one error.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Resources.h"
#include "platform/audio/AudioMixer.h"
#include "support/Harness.h"

using namespace eng;
using testing_support::Harness;
using testing_support::TempDir;

namespace {

// Summed along their parents, the levels are Master -6, Music -6, SFX -9 and UI -19 dB. Parents
// stand before their children because the loader looks up a parent among the groups already
// listed.
const char* kMixer = R"({
  "groups": [
    {"name": "Master", "volume": -6},
    {"name": "Music", "parent": "Master", "volume": 0},
    {"name": "SFX", "parent": "Master", "volume": -3},
    {"name": "UI", "parent": "SFX", "volume": -10}
  ],
  "exposedParameters": [{"name": "SFXVolume", "group": "SFX"}, {"name": "MusicVolume", "group": "Music"}]
})";

// Members are destroyed in reverse order: the mixer first, then the Harness, and the folder last,
// after everything that was loaded from it.
struct MixerTest : ::testing::Test {
    TempDir content;
    std::unique_ptr<Harness> h;
    std::shared_ptr<AudioMixer> mixer;
    void SetUp() override {
        content.Write("sounds/Main.mixer.json", kMixer);
        h = std::make_unique<Harness>(content.str());
        mixer = Resources::Load<AudioMixer>("sounds/Main.mixer.json");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use mixer
        // without checking it.
        ASSERT_TRUE(mixer) << ::testing::PrintToString(h->log().lines());
    }
    // The group must exist, as the result of FindGroup is used unchecked.
    float Gain(const char* group) { return mixer->FindGroup(group)->gain(); }
};

struct DbCase {
    float dB;
    float gain;
};

class DecibelsToGain : public ::testing::TestWithParam<DbCase> {};

// The gain is 10^(dB / 20): -20 dB gives 0.1, 0 dB gives 1 and +20 dB gives 10.
TEST_P(DecibelsToGain, FollowsTenToTheDbOverTwenty) {
    EXPECT_NEAR(AudioMixer::DecibelsToGain(GetParam().dB), GetParam().gain, 1e-5f) << GetParam().dB << " dB";
}

INSTANTIATE_TEST_SUITE_P(Cases, DecibelsToGain,
                         ::testing::Values(DbCase{0, 1}, DbCase{-6, 0.501187f}, DbCase{-20, 0.1f}, DbCase{-40, 0.01f},
                                           DbCase{-51, 0.0028184f}, DbCase{-79.9f, 0.000101158f}, DbCase{6, 1.995262f},
                                           DbCase{20, 10}));

// The formula alone would give 0.0001 at -80 dB; the fader's lower end has to be true silence
// instead. NaN must end up there too, although a plain dB <= -80 is false for it.
TEST(DecibelsToGainSilence, IsExactlyZeroAtAndBelowMinus80) {
    for (float dB : {-80.f, -80.5f, -144.f, -INFINITY, NAN}) EXPECT_EQ(AudioMixer::DecibelsToGain(dB), 0.f) << dB;
    EXPECT_GT(AudioMixer::DecibelsToGain(-79.99f), 0.f);
}

// Multiplying gains is the same as adding decibels: UI is -10 - 3 - 6 = -19 dB, a gain of about
// 0.112.
TEST_F(MixerTest, GroupGainIsTheProductAlongTheChain) {
    EXPECT_NEAR(Gain("Master"), std::pow(10.f, -6 / 20.f), 1e-6f);
    EXPECT_NEAR(Gain("Music"), std::pow(10.f, -6 / 20.f), 1e-6f);
    EXPECT_NEAR(Gain("SFX"), std::pow(10.f, -9 / 20.f), 1e-6f);
    EXPECT_NEAR(Gain("UI"), std::pow(10.f, -19 / 20.f), 1e-6f);
    EXPECT_EQ(mixer->FindGroup("UI")->parent(), mixer->FindGroup("SFX"));
    EXPECT_EQ(mixer->root(), mixer->FindGroup("Master"));
    EXPECT_EQ(mixer->name(), "Main");
}

// A group at -80 dB contributes a factor of exactly 0, which no level further down can undo. Music
// hangs beside SFX under Master, so it falls silent only when Master does.
TEST_F(MixerTest, SilenceAnywhereAboveSilencesEverythingBelow) {
    ASSERT_TRUE(mixer->SetFloat("SFXVolume", -80));
    EXPECT_EQ(Gain("SFX"), 0.f);
    EXPECT_EQ(Gain("UI"), 0.f);
    EXPECT_GT(Gain("Music"), 0.f);
    mixer->FindGroup("Master")->SetVolume(-80);
    EXPECT_EQ(Gain("Music"), 0.f);
}

TEST_F(MixerTest, SetFloatChangesTheExposedGroupAndGetFloatReadsIt) {
    float v = 1;
    ASSERT_TRUE(mixer->GetFloat("SFXVolume", v));
    EXPECT_EQ(v, -3);
    ASSERT_TRUE(mixer->SetFloat("SFXVolume", -51));
    ASSERT_TRUE(mixer->GetFloat("SFXVolume", v));
    EXPECT_EQ(v, -51);
    EXPECT_EQ(mixer->FindGroup("SFX")->volume(), -51);
    // The total is -67 dB, a gain of about 0.00045, hence the tighter tolerance. SetFloat replaces
    // the -3 dB from the file and does not add to it.
    EXPECT_NEAR(Gain("UI"), std::pow(10.f, (-6 - 51 - 10) / 20.f), 1e-7f);
    EXPECT_EQ(mixer->FindGroup("Music")->volume(), 0) << "other groups keep their level";
    // ClearFloat drops the value that was set and brings back the level from the file.
    ASSERT_TRUE(mixer->ClearFloat("SFXVolume"));
    EXPECT_EQ(mixer->FindGroup("SFX")->volume(), -3);
}

// Values set at run time are held to -80..20 dB, so 45 becomes 20. A mixer file with a volume
// outside that range is refused instead.
TEST_F(MixerTest, SetFloatClampsToTheFaderRange) {
    float v;
    mixer->SetFloat("MusicVolume", -200);
    mixer->GetFloat("MusicVolume", v);
    EXPECT_EQ(v, -80);
    mixer->SetFloat("MusicVolume", 45);
    mixer->GetFloat("MusicVolume", v);
    EXPECT_EQ(v, 20);
}

TEST_F(MixerTest, AnUnknownParameterIsRefusedWithAnError) {
    float v = 7;
    // Parameter names are case-sensitive: the file exposes 'SFXVolume'. A failed GetFloat leaves
    // its output argument as it was, here 7.
    EXPECT_FALSE(mixer->SetFloat("SfxVolume", -10));
    EXPECT_FALSE(mixer->GetFloat("SfxVolume", v));
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(h->log().Contains("AudioMixer 'Main' exposes no parameter 'SfxVolume'"));
    EXPECT_EQ(mixer->FindGroup("SFX")->volume(), -3);
}

TEST_F(MixerTest, AGroupPathResolvesIntoTheSameLoadedMixer) {
    // The part before '#' is the mixer file and the part after it the group. The result is the
    // very group of the mixer already loaded, so a level set through the mixer is heard through
    // this pointer.
    auto group = Resources::Load<AudioMixerGroup>("sounds/Main.mixer.json#UI");
    ASSERT_TRUE(group);
    EXPECT_EQ(group.get(), mixer->FindGroup("UI"));
    mixer->SetFloat("SFXVolume", -80);
    EXPECT_EQ(group->gain(), 0.f);
}

struct BadGroupPath {
    const char* path;
    const char* expected;
};

TEST_F(MixerTest, ABadGroupPathSaysWhatIsWrong) {
    const BadGroupPath cases[] = {
        {"sounds/Main.mixer.json", "names no group"},
        {"sounds/Main.mixer.json#", "names no group"},
        {"sounds/Main.mixer.json#Voices", "sounds/Main.mixer.json: no group named 'Voices' (it has Master, Music, SFX, UI)"},
        {"sounds/Other.mixer.json#SFX", "sounds/Other.mixer.json: the file is missing"},
    };
    for (const BadGroupPath& c : cases) {
        // The first two cases expect the same text; without clearing, the message of the first
        // could satisfy the second.
        h->log().Clear();
        EXPECT_FALSE(Resources::Load<AudioMixerGroup>(c.path)) << c.path;
        EXPECT_TRUE(h->log().Contains(c.expected)) << c.path << ": " << ::testing::PrintToString(h->log().lines());
    }
}

struct BrokenMixer {
    const char* name;
    const char* text;
    const char* expected;
};

void PrintTo(const BrokenMixer& c, std::ostream* os) { *os << c.name; }

class BrokenMixerFile : public ::testing::TestWithParam<BrokenMixer> {};

TEST_P(BrokenMixerFile, FailsNamingTheFileAndTheField) {
    TempDir content;
    content.Write("sounds/Bad.mixer.json", GetParam().text);
    Harness h(content.str());
    EXPECT_FALSE(Resources::Load<AudioMixer>("sounds/Bad.mixer.json"));
    // Stops here unless there is exactly one error, which also guards the index below. A single
    // fault must not be reported again by the layers above the parser.
    ASSERT_EQ(h.log().errors().size(), 1u);
    const std::string e = h.log().errors()[0];
    EXPECT_EQ(e.rfind("sounds/Bad.mixer.json", 0), 0u) << e;
    EXPECT_NE(e.find(GetParam().expected), std::string::npos) << e;
}

// Positions in a field path count from 0, so groups[1] is the second group. Each text is valid
// apart from its one fault: the second 'Master', for example, has a proper parent, so that the
// name alone is to blame.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenMixerFile,
    ::testing::Values(
        BrokenMixer{"malformed", R"({"groups": [)", "malformed JSON at line 1"},
        BrokenMixer{"no groups", R"({"groups": []})", "field 'groups': a mixer needs at least its root group"},
        BrokenMixer{"unknown key", R"({"groups": [{"name": "Master", "gain": 1}]})", "field 'groups[0].gain': no such field"},
        BrokenMixer{"volume as text", R"({"groups": [{"name": "Master", "volume": "loud"}]})",
                    "field 'groups[0].volume': expected a number"},
        BrokenMixer{"volume out of range", R"({"groups": [{"name": "Master", "volume": 30}]})",
                    "field 'groups[0].volume': must lie between -80 and 20 dB"},
        BrokenMixer{"nameless", R"({"groups": [{"volume": 0}]})", "field 'groups[0].name': every group needs a name"},
        BrokenMixer{"root with parent", R"({"groups": [{"name": "Master", "parent": "X"}]})",
                    "field 'groups[0].parent': the first group is the root"},
        BrokenMixer{"second root", R"({"groups": [{"name": "Master"}, {"name": "SFX"}]})",
                    "field 'groups[1].parent': only the first group may be a root"},
        BrokenMixer{"unknown parent", R"({"groups": [{"name": "Master"}, {"name": "UI", "parent": "SFX"}]})",
                    "field 'groups[1].parent': no group named 'SFX' is listed before this one"},
        BrokenMixer{"duplicate", R"({"groups": [{"name": "Master"}, {"name": "Master", "parent": "Master"}]})",
                    "field 'groups[1].name': a second group named 'Master'"},
        BrokenMixer{"exposed to nothing",
                    R"({"groups": [{"name": "Master"}], "exposedParameters": [{"name": "V", "group": "SFX"}]})",
                    "field 'exposedParameters[0].group': no group named 'SFX'"},
        BrokenMixer{"exposed twice",
                    R"({"groups": [{"name": "Master"}], "exposedParameters": [{"name": "V", "group": "Master"},
                                                                             {"name": "V", "group": "Master"}]})",
                    "field 'exposedParameters[1].name': 'V' is exposed twice"}));

}  // namespace
