/*
 * Checks how command-line arguments become an Options value, and what the user is told when they
 * don't. A table of argument lists goes through Options::Parse, which yields either a value or
 * nothing plus an error text; separate tests then read back individual fields and their defaults.
 * The help text from Options::Usage is searched as plain text, so rewording it can fail tests
 * here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

// One row of the table. errorFragment is read only when ok is false, and aspect only when ok is
// true; accepted rows about other options therefore also check that aspect stays 0.
struct ParseCase {
    std::vector<std::string> args;
    bool ok;
    float aspect;
    std::string errorFragment;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. Quoting each argument makes an empty one visible as "".
void PrintTo(const ParseCase& c, std::ostream* os) {
    for (const std::string& a : c.args) *os << '"' << a << "\" ";
}

class OptionParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(OptionParsing, AspectAndScreenshotOptions) {
    const ParseCase& c = GetParam();
    std::string error;
    auto o = Options::Parse(c.args, error);
    // Stops here on a mismatch, so the next line never dereferences an empty optional.
    ASSERT_EQ(o.has_value(), c.ok) << error;
    if (c.ok) EXPECT_FLOAT_EQ(o->aspect, c.aspect);
    else EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
}

// Rows with no aspect option expect 0, while 5:4 expects 5 / 4 = 1.25. A missing value and an
// empty one are separate mistakes: a bare --screenshot must say "needs a value", but --screenshot
// followed by "" must mention the file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionParsing,
    ::testing::Values(ParseCase{{}, true, 0, ""},
                      ParseCase{{"--aspect", "16:9"}, true, 16.f / 9.f, ""},
                      ParseCase{{"--aspect", "4:3"}, true, 4.f / 3.f, ""},
                      ParseCase{{"--aspect", "5:4"}, true, 1.25f, ""},
                      ParseCase{{"--aspect", "2:1"}, true, 2, ""},
                      ParseCase{{"--aspect", "16x9"}, false, 0, "--aspect needs W:H"},
                      ParseCase{{"--aspect", "0:9"}, false, 0, "--aspect"},
                      ParseCase{{"--aspect", "1:9"}, false, 0, "--aspect"},
                      ParseCase{{"--aspect"}, false, 0, "needs a value"},
                      ParseCase{{"--screenshot"}, false, 0, "needs a value"},
                      ParseCase{{"--screenshot", ""}, false, 0, "file name"},
                      ParseCase{{"--raster-scale", "0"}, false, 0, "--raster-scale"},
                      ParseCase{{"--raster-scale", "3"}, true, 0, ""},
                      // A scene is a name inside the content folder, never a path out of it.
                      ParseCase{{"--scene", "Demo"}, true, 0, ""},
                      ParseCase{{"--scene", "level.v2"}, true, 0, ""},
                      ParseCase{{"--scene", "../../../../elsewhere/x"}, false, 0, "not a path"},
                      ParseCase{{"--scene", "sub/game"}, false, 0, "not a path"},
                      ParseCase{{"--scene", "sub\\game"}, false, 0, "not a path"},
                      ParseCase{{"--scene", ".."}, false, 0, "not a path"},
                      ParseCase{{"--scene", ""}, false, 0, "--scene needs the name"},
                      // An empty folder or file is a mistake, not a wish for the default.
                      ParseCase{{"--assets", ""}, false, 0, "--assets needs a folder"},
                      ParseCase{{"--data-dir", ""}, false, 0, "--data-dir needs a folder"},
                      ParseCase{{"--log", ""}, false, 0, "--log needs a file name"},
                      ParseCase{{"--fps", "30"}, true, 0, ""},
                      ParseCase{{"--fps", "0"}, true, 0, ""},
                      ParseCase{{"--fps", "-1"}, false, 0, "--fps"},
                      ParseCase{{"--fps", "fast"}, false, 0, "--fps"},
                      ParseCase{{"--ads", "fill=0.5,delay=0.2"}, true, 0, ""},
                      ParseCase{{"--ads", "off"}, true, 0, ""},
                      ParseCase{{"--ads", "fill=2"}, false, 0, "--ads: "},
                      ParseCase{{"--ads", "colour=red"}, false, 0, "--ads: "},
                      ParseCase{{"--remote", "https://example.com/db"}, true, 0, ""},
                      ParseCase{{"--remote", "file:///opt/sling/remote"}, true, 0, ""},
                      ParseCase{{"--remote", "gopher://example.com"}, false, 0, "--remote: "},
                      ParseCase{{"--offscreen", "--headless"}, false, 0, "choose one"},
                      ParseCase{{"--stats", ""}, false, 0, "--stats needs a file name"},
                      ParseCase{{"--record"}, false, 0, "needs a value"},
                      ParseCase{{"--replay", ""}, false, 0, "--replay needs a recording"},
                      ParseCase{{"--record", "a.rec", "--replay", "b.rec"}, false, 0, "cannot be used together"},
                      ParseCase{{"--sync-saves", "--stats", "s.json", "--record", "r.rec"}, true, 0, ""}));

TEST(Options, ScreenshotAndScaleAreKept) {
    std::string error;
    // Values arrive as text, and the checks below expect them converted: "5" to the number 5 and
    // "1.5" to 1.5.
    auto o = Options::Parse({"--screenshot", "out.png", "--frames", "5", "--raster-scale", "1.5"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->screenshot, "out.png");
    EXPECT_EQ(o->frames, 5);
    EXPECT_FLOAT_EQ(o->rasterScale, 1.5f);
}

TEST(Options, FrameCapAndOffscreenAreKept) {
    std::string error;
    auto o = Options::Parse({}, error);
    ASSERT_TRUE(o) << error;
    // Negative stands for "not given". The table above refuses --fps -1, so a user cannot type
    // that value.
    EXPECT_LT(o->fpsCap, 0) << "default: the display's refresh rate";
    EXPECT_FALSE(o->offscreen);
    // Assigning replaces the whole earlier result, so nothing from the default parse carries over
    // into the checks below.
    o = Options::Parse({"--fps", "0", "--offscreen"}, error);
    ASSERT_TRUE(o) << error;
    // Zero is a real choice, distinct from the negative default; code that asks whether a cap was
    // given must test the sign, not compare with zero.
    EXPECT_EQ(o->fpsCap, 0);
    EXPECT_TRUE(o->offscreen);
}

TEST(Options, HelpNamesTheWindowOptions) {
    std::string usage = Options::Usage();
    for (const char* s : {"--aspect W:H", "--screenshot FILE", "--size WxH", "--raster-scale", "F11", "--fps 0 lifts the cap",
                          "--offscreen", "started afresh", "exit code 3"})
        EXPECT_NE(usage.find(s), std::string::npos) << s;
}

// Every option Parse knows is listed, once.
TEST(Options, HelpListsEachOptionOnce) {
    std::string usage = Options::Usage();
    for (const char* option : {"--headless", "--offscreen", "--frames", "--dt", "--fps", "--scene", "--assets",
                               "--data-dir", "--log", "--seed", "--size", "--aspect", "--screenshot", "--raster-scale",
                               "--autoplay", "--autoplay-miss", "--until-level", "--ads", "--remote", "--help"}) {
        // The newline and two spaces match only the start of a listed entry, not a mention inside
        // another option's description. The trailing space keeps --autoplay from matching the
        // --autoplay-miss entry.
        std::string entry = std::string("\n  ") + option + " ";
        size_t first = usage.find(entry);
        ASSERT_NE(first, std::string::npos) << option;
        // Searching from first + 1 skips the match already found, so any further hit is a second
        // entry.
        EXPECT_EQ(usage.find(entry, first + 1), std::string::npos) << option << " is listed twice";
    }
}

TEST(Options, StatsRecordingAndSyncSavesAreKept) {
    std::string error;
    auto o = Options::Parse({"--stats", "s.json", "--record", "r.rec", "--sync-saves"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->statsFile, "s.json");
    EXPECT_EQ(o->recordFile, "r.rec");
    EXPECT_TRUE(o->syncSaves);
    // Parsed separately because the table above refuses --record and --replay together. Leaving
    // out --sync-saves here also shows its default.
    o = Options::Parse({"--replay", "r.rec"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->replayFile, "r.rec");
    EXPECT_FALSE(o->syncSaves) << "saves go to the writer thread unless asked";
}

}  // namespace
