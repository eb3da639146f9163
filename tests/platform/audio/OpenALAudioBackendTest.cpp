/*
 * Drives the OpenAL backend through start, apply, pause and release, and judges it by the loudness
 * of the mixed output and by the state and time a voice reports. In the loopback tests playback
 * moves on as RenderRms pulls samples, so a test decides exactly how much time has passed whatever
 * the speed of the machine. The two device tests run outside that fixture and depend on the sound
 * hardware present.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "WavBytes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "support/Harness.h"

using namespace eng;

namespace {

constexpr int kRate = 44100;

// 441 Hz at 44100 Hz gives exactly 100 samples per wave. An amplitude of 0.25 peaks at 8192, an
// RMS of about 0.18 of full scale.
std::shared_ptr<const AudioClip> Tone(double seconds, double amplitude = 0.25) {
    std::vector<int16_t> v;
    int frames = int(seconds * kRate);
    for (int i = 0; i < frames; ++i) v.push_back(int16_t(std::lround(32767 * amplitude * std::sin(2 * M_PI * 441.0 * i / kRate))));
    return std::make_shared<AudioClip>("tone", 1, kRate, std::move(v));
}

// A loopback device mixes into memory, so the real OpenAL path is checked with no speaker.
struct LoopbackTest : ::testing::Test {
    OpenALAudioBackend al;
    void SetUp() override {
        std::string error;
        // A skip in SetUp also keeps the test body from running, so the tests can rely on an open
        // device.
        if (!al.OpenLoopback(kRate, error)) GTEST_SKIP() << error;
    }
    /// RMS of the left channel over the next `seconds`.
    float RenderRms(double seconds) {
        // The output is interleaved stereo: 0.1 s is 4410 frames but 8820 floats, and Render takes
        // the count in frames. `seconds` must cover at least one frame, or the mean below divides
        // by zero.
        std::vector<float> out(size_t(seconds * kRate) * 2);
        al.Render(out.data(), int(out.size() / 2));
        double sum = 0;
        for (size_t i = 0; i < out.size(); i += 2) sum += double(out[i]) * out[i];
        return float(std::sqrt(sum / double(out.size() / 2)));
    }
};

TEST_F(LoopbackTest, AVoicePlaysItsClipAtItsGainAndFinishesAtTheEnd) {
    auto clip = Tone(0.3);
    // The three settings are gain, pitch and loop.
    int v = al.Start(clip, {1, 1, false});
    ASSERT_GE(v, 0);
    EXPECT_EQ(al.State(v), VoiceState::Playing);
    float full = RenderRms(0.1);
    EXPECT_GT(full, 0.05f) << "the tone reaches the output";
    EXPECT_NEAR(al.Time(v), 0.1f, 0.03f);

    al.Apply(v, {0.5f, 1, false});
    RenderRms(0.02);  // OpenAL glides to a new gain rather than clicking
    float half = RenderRms(0.08);
    EXPECT_NEAR(half / full, 0.5f, 0.05f);

    // The renders add up to 0.1 + 0.02 + 0.08 + 0.12 = 0.32 s, just past the end of the 0.3 s
    // clip.
    RenderRms(0.12);
    EXPECT_EQ(al.State(v), VoiceState::Finished);
    EXPECT_LT(RenderRms(0.05), 1e-4f) << "silence after the end";
}

TEST_F(LoopbackTest, PitchTwoFinishesInHalfTheTimeAndLoopKeepsGoing) {
    auto clip = Tone(0.2);
    int fast = al.Start(clip, {1, 2, false});
    int looped = al.Start(clip, {1, 1, true});
    ASSERT_GE(fast, 0);
    ASSERT_GE(looped, 0);
    EXPECT_NE(fast, looped);
    // At pitch 2 the 0.2 s clip lasts 0.1 s, so 0.13 s passes its end while the looped voice is
    // still in its first round.
    RenderRms(0.13);
    EXPECT_EQ(al.State(fast), VoiceState::Finished);
    EXPECT_EQ(al.State(looped), VoiceState::Playing);
    RenderRms(0.5);
    EXPECT_EQ(al.State(looped), VoiceState::Playing);
}

TEST_F(LoopbackTest, PauseHoldsTheOffsetAndReleasedVoicesAreReused) {
    auto clip = Tone(0.5);
    int v = al.Start(clip, {1, 1, false});
    RenderRms(0.1);
    al.SetPaused(v, true);
    float at = al.Time(v);
    EXPECT_EQ(al.State(v), VoiceState::Paused);
    EXPECT_LT(RenderRms(0.1), 1e-4f);
    EXPECT_EQ(al.Time(v), at);
    al.SetPaused(v, false);
    EXPECT_EQ(al.State(v), VoiceState::Playing);
    al.Release(v);
    EXPECT_EQ(al.busyVoices(), 0);
    for (int i = 0; i < 20; ++i) {
        int again = al.Start(clip, {1, 1, false});
        EXPECT_EQ(again, v) << "the pool hands back the same source";
        al.Release(again);
    }
}

TEST_F(LoopbackTest, ABufferOutlivesNoClip) {
    // The test keeps no reference to this clip, so until the release only the backend can keep its
    // samples alive.
    int v = al.Start(Tone(0.1), {1, 1, false});
    ASSERT_GE(v, 0);
    al.Release(v);
    // The first clip is gone now; starting another must not play its freed samples.
    auto second = Tone(0.2, 0.5);
    v = al.Start(second, {1, 1, false});
    ASSERT_GE(v, 0);
    EXPECT_GT(RenderRms(0.1), 0.1f);
}

TEST(OpenALDevice, PlaysOnTheDefaultDeviceWhenThereIsOne) {
    OpenALAudioBackend al;
    std::string error;
    if (!al.Open(error)) GTEST_SKIP() << "no audio device: " << error;
    auto clip = Tone(0.15);
    int v = al.Start(clip, {0.1f, 1, false});
    ASSERT_GE(v, 0);
    EXPECT_EQ(al.State(v), VoiceState::Playing);
    // A real device runs on its own clock; give it a few times the clip's length.
    for (int i = 0; i < 200 && al.State(v) == VoiceState::Playing; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait gives up after 200 naps of 10 ms, about 2 s, so a voice that never ends fails here
    // instead of hanging.
    EXPECT_EQ(al.State(v), VoiceState::Finished);
}

TEST(OpenALDevice, AWindowedWorldFallsBackToSilenceWithoutADevice) {
    testing_support::Harness h;
    h.world().SetHeadless(false);
    AudioSystem& audio = h.world().service<AudioSystem>();
    if (audio.silent()) {
        EXPECT_TRUE(h.log().Contains("Sound: no audio output device could be opened; the game runs silent"))
            << ::testing::PrintToString(h.log().lines());
    } else {
        EXPECT_STREQ(audio.backend().name(), "OpenAL");
    }
}

}  // namespace
