#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "platform/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "support/Harness.h"

using namespace eng;
using testing_support::Harness;

namespace {

// The shipped sounds, as the synthesizer in tools/sfxgen makes them.
struct ShippedSound {
    const char* name;
    bool loop;
    float minSeconds, maxSeconds;
    int rate;
};

void PrintTo(const ShippedSound& s, std::ostream* os) { *os << s.name; }

const ShippedSound kSounds[] = {
    {"buttonClick", false, 0.03f, 0.2f, 44100},     {"babyDunk", false, 0.5f, 2, 44100},
    {"babyThrow", false, 0.3f, 1.2f, 44100},        {"potSwitch1", false, 0.2f, 1, 44100},
    {"potSwitch2", false, 0.2f, 1, 44100},          {"potSwitch3", false, 0.2f, 1, 44100},
    {"icelandUp", false, 1, 3, 44100},              {"icelandDown", false, 1, 3, 44100},
    {"pillarUP", true, 1, 4, 44100},                {"pillarDown", true, 1, 4, 44100},
    {"bouy", false, 1, 4, 44100},                   {"gemCollect", false, 0.4f, 2, 44100},
    {"gameOver", false, 1.5f, 4, 44100},            {"levelComplete", false, 1.5f, 4, 44100},
    {"canonFire", false, 0.8f, 3, 44100},           {"shark", false, 0.3f, 1.2f, 44100},
    {"birdHit", false, 0.3f, 1.2f, 44100},          {"waterMove", true, 2, 8, 44100},
    {"slingShootFire", false, 0.3f, 1.2f, 44100},   {"slingShootStretch", false, 0.4f, 1.5f, 44100},
    {"music", true, 30, 60, 22050},                 {"ambient", true, 10, 40, 22050},
};

double Rms(const std::vector<int16_t>& d, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(d[i]) * d[i];
    return std::sqrt(sum / double(count));
}

// A loop must run on from its last sample into its first: neither end is faded (a fade's last
// millisecond sits some 50 dB down; a tune may rest before its downbeat, but not that far), and
// the step across the seam is no larger than the clip's own largest steps (measured as the
// error of predicting each sample from the two before it).
void ExpectSeamless(const std::vector<int16_t>& d, int rate) {
    size_t edge = size_t(rate / 1000);
    double whole = Rms(d, 0, d.size());
    EXPECT_GT(Rms(d, 0, edge), whole / 100) << "the loop fades in";
    EXPECT_GT(Rms(d, d.size() - edge, edge), whole / 100) << "the loop fades out";
    auto err = [&](size_t a, size_t b, size_t c) { return std::abs(double(d[c]) - (2.0 * d[b] - d[a])); };
    std::vector<double> errors;
    for (size_t i = 2; i < d.size(); ++i) errors.push_back(err(i - 2, i - 1, i));
    std::sort(errors.begin(), errors.end());
    double p999 = errors[errors.size() * 999 / 1000];
    size_t n = d.size();
    EXPECT_LE(std::max(err(n - 2, n - 1, 0), err(n - 1, 0, 1)), p999) << "a click at the seam";
}

class ShippedSounds : public ::testing::TestWithParam<ShippedSound> {
protected:
    Harness h;
};

TEST_P(ShippedSounds, AreCleanMonoClipsOfTheirLength) {
    const ShippedSound& s = GetParam();
    auto clip = Resources::Load<AudioClip>(std::string("sounds/") + s.name + ".wav");
    ASSERT_TRUE(clip) << ::testing::PrintToString(h.log().lines());
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), s.rate);
    EXPECT_GE(clip->length(), s.minSeconds);
    EXPECT_LE(clip->length(), s.maxSeconds);

    const auto& d = clip->data();
    int peak = 0;
    for (int16_t x : d) peak = std::max(peak, std::abs(int(x)));
    EXPECT_LT(peak, 29204) << "peaks stay below -1 dBFS";
    EXPECT_GT(peak, 8000) << "and the clip is not near silent";
    if (s.loop) {
        ExpectSeamless(d, s.rate);
    } else {
        EXPECT_LE(std::abs(int(d.front())), 1) << "starts at rest";
        EXPECT_LE(std::abs(int(d.back())), 1) << "ends at rest";
    }
}

INSTANTIATE_TEST_SUITE_P(All, ShippedSounds, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return std::string(info.param.name); });

// Loudness as a player hears it: the RMS over the part of a clip that sounds (50 ms windows
// within 40 dB of its peak). A cue far quieter than the rest is lost under the music; one far
// louder startles. Every shipped clip sits within 8 dB of the median of all of them.
double ActiveRmsDb(const std::vector<int16_t>& d, int rate) {
    int peak = 0;
    for (int16_t x : d) peak = std::max(peak, std::abs(int(x)));
    size_t win = size_t(rate / 20);
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i + win <= d.size(); i += win) {
        double r = Rms(d, i, win);
        if (r > peak / 100.0) sum += r * r, ++n;
    }
    return n ? 20 * std::log10(std::sqrt(sum / double(n)) / 32768) : -120;
}

TEST(ShippedSoundLoudness, EveryClipSitsNearTheOthers) {
    Harness h;
    std::vector<std::pair<std::string, double>> levels;
    for (const ShippedSound& s : kSounds) {
        auto clip = Resources::Load<AudioClip>(std::string("sounds/") + s.name + ".wav");
        ASSERT_TRUE(clip) << s.name;
        levels.emplace_back(s.name, ActiveRmsDb(clip->data(), s.rate));
    }
    std::vector<double> sorted;
    for (auto& [name, db] : levels) sorted.push_back(db);
    std::sort(sorted.begin(), sorted.end());
    double median = sorted[sorted.size() / 2];
    for (auto& [name, db] : levels) {
        EXPECT_NEAR(db, median, 8.0) << name << " at " << db << " dBFS against a median of " << median;
        EXPECT_GT(db, -26.0) << name << " is thin";
        EXPECT_LT(db, -10.0) << name << " leaves no headroom under its peak";
    }
}

TEST(ShippedMixer, ExposesTheMusicAndEffectLevelsAtTheirDesignedZero) {
    Harness h;
    auto mixer = Resources::Load<AudioMixer>("sounds/Main.mixer.json");
    ASSERT_TRUE(mixer) << ::testing::PrintToString(h.log().lines());
    for (const char* p : {"MusicVolume", "SFXVolume"}) {
        float v = 1;
        EXPECT_TRUE(mixer->GetFloat(p, v)) << p;
        EXPECT_EQ(v, 0) << p;
    }
    for (const char* g : {"Master", "Music", "SFX", "UI", "Ambient"}) EXPECT_NE(mixer->FindGroup(g), nullptr) << g;
    EXPECT_EQ(mixer->FindGroup("Ambient")->parent(), mixer->FindGroup("SFX")) << "the effects level reaches the ambience";
}

}  // namespace
