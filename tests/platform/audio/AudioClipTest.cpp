/*
 * Builds WAV files in memory and checks what AudioClip makes of them: name, format, length and
 * decoded samples, or an error text that starts with the file's path. Most of it calls
 * FromWavBytes directly with bytes put together by the chunk helpers. The last two tests write
 * files to a temporary content folder and go through Resources::Load and a scene, to show that the
 * same faults surface there with the path intact.
 */
#include <gtest/gtest.h>

#include "platform/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "support/Harness.h"
#include "WavBytes.h"

using namespace eng;
using namespace audio_test;
using testing_support::Harness;
using testing_support::TempDir;

namespace {

// The helpers build strings while the decoder takes bytes. Conversion to uint8_t is modulo 256, so
// '\xFF' becomes 255 whether or not char is signed.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(AudioClip, ReadsMonoAndStereoAt8And16Bits) {
    std::string error;
    auto mono = AudioClip::FromWavBytes(Bytes(ToneWav(0.5, 22050)), "sounds/tone.wav", error);
    ASSERT_TRUE(mono) << error;
    EXPECT_EQ(mono->name(), "tone");
    EXPECT_EQ(mono->channels(), 1);
    EXPECT_EQ(mono->frequency(), 22050);
    EXPECT_EQ(mono->samples(), 11025u);
    EXPECT_FLOAT_EQ(mono->length(), 0.5f);

    auto stereo = AudioClip::FromWavBytes(Bytes(ToneWav(0.25, 44100, 2)), "x.wav", error);
    ASSERT_TRUE(stereo) << error;
    EXPECT_EQ(stereo->channels(), 2);
    // samples() counts per channel: 0.25 s at 44100 Hz is 11025, while data() holds the values of
    // both channels, twice as many.
    EXPECT_EQ(stereo->samples(), 11025u);
    EXPECT_FLOAT_EQ(stereo->length(), 0.25f);
    EXPECT_EQ(stereo->data().size(), 2 * 11025u);

    // 8-bit samples are unsigned around 128; they widen to signed 16-bit.
    std::string eight = Riff(FmtChunk(1, 1, 8000, 8) + DataChunk(std::string("\x80\xFF\x00\x80", 4)));
    auto e = AudioClip::FromWavBytes(Bytes(eight), "e.wav", error);
    ASSERT_TRUE(e) << error;
    // Each byte b becomes (b - 128) * 256: 0x80 gives 0, 0xFF gives 127 * 256 = 32512 and 0x00
    // gives -32768.
    EXPECT_EQ(e->data(), (std::vector<int16_t>{0, 127 << 8, -32768, 0}));
}

TEST(AudioClip, SkipsUnknownChunksAndPadding) {
    std::string list = "LIST";
    // The size field says 3 and leaves out the pad byte, as RIFF requires. A reader that skipped
    // just 3 bytes would take the pad as the start of the next chunk's id and never find 'data'.
    Put32(list, 3);
    list += std::string("abc\0", 4);  // odd size, one pad byte
    std::string wav = Riff(FmtChunk(1, 1, 8000, 16) + list + DataChunk(Samples16({1, -2, 3})));
    std::string error;
    auto clip = AudioClip::FromWavBytes(Bytes(wav), "c.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->data(), (std::vector<int16_t>{1, -2, 3}));
}

struct BrokenWav {
    const char* name;
    std::string bytes;
    const char* expected;
};

void PrintTo(const BrokenWav& c, std::ostream* os) { *os << c.name; }

class BrokenWavFile : public ::testing::TestWithParam<BrokenWav> {};

TEST_P(BrokenWavFile, FailsNamingTheFileAndTheFault) {
    std::string error;
    auto clip = AudioClip::FromWavBytes(Bytes(GetParam().bytes), "sounds/bad.wav", error);
    EXPECT_FALSE(clip);
    // rfind with position 0 can match at the very start only, so this tests for a prefix.
    EXPECT_EQ(error.rfind("sounds/bad.wav: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

const std::string kPcm = Samples16({0, 100, -100, 0});

// FmtChunk takes format tag, channels, sample rate and bits; tag 1 is integer PCM and 3 is float.
// kPcm is four 16-bit samples, 8 bytes, so a data chunk that declares 4000 is cut off.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenWavFile,
    ::testing::Values(
        BrokenWav{"empty", "", "not a WAV file"},
        BrokenWav{"text", "hello, this is no sound file at all", "not a WAV file"},
        BrokenWav{"no format", Riff(DataChunk(kPcm)), "no 'fmt ' chunk"},
        BrokenWav{"no data", Riff(FmtChunk(1, 1, 8000, 16)), "no 'data' chunk"},
        BrokenWav{"cut off", Riff(FmtChunk(1, 1, 8000, 16) + DataChunk(kPcm, 4000)), "cut off"},
        BrokenWav{"float samples", Riff(FmtChunk(3, 1, 8000, 32) + DataChunk(kPcm)), "only integer PCM"},
        BrokenWav{"24-bit", Riff(FmtChunk(1, 1, 8000, 24) + DataChunk(kPcm)), "24-bit"},
        BrokenWav{"six channels", Riff(FmtChunk(1, 6, 8000, 16) + DataChunk(kPcm)), "channel count 6"},
        BrokenWav{"zero rate", Riff(FmtChunk(1, 1, 0, 16) + DataChunk(kPcm)), "sample rate 0"},
        BrokenWav{"no samples", Riff(FmtChunk(1, 1, 8000, 16) + DataChunk("")), "no samples"}));

TEST(AudioClip, ResourcesLoadCachesAndReportsMissingFiles) {
    TempDir content;
    content.Write("sounds/ping.wav", ToneWav(0.1));
    Harness h(content.str());
    auto a = Resources::Load<AudioClip>("sounds/ping.wav");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, Resources::Load<AudioClip>("sounds/ping.wav"));
    EXPECT_FALSE(Resources::Load<AudioClip>("sounds/nothing.wav"));
    EXPECT_TRUE(h.log().Contains("sounds/nothing.wav: cannot open the file")) << ::testing::PrintToString(h.log().lines());
}

TEST(AudioClip, ABrokenClipInASceneNamesSceneObjectFieldAndSoundFile) {
    TempDir content;
    // The 12-byte header is well formed, but the four bytes after it are too few for a chunk
    // header, so the clip fails on its missing format rather than as no WAV file.
    content.Write("sounds/broken.wav", "RIFF....WAVEjunk");
    content.Write("scenes/S.json", R"({"objects": [
      {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "sounds/broken.wav"}]}]})");
    Harness h(content.str());
    EXPECT_FALSE(h.Load("S"));
    const std::string& msg = h.world().fatalMessage();
    for (const char* part : {"scenes/S.json", "Speaker", "clip", "sounds/broken.wav", "no 'fmt ' chunk"})
        EXPECT_NE(msg.find(part), std::string::npos) << part << " missing in: " << msg;
}

}  // namespace
