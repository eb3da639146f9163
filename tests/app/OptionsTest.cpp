#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

struct ParseCase {
    std::vector<std::string> args;
    bool ok;
    float aspect;
    std::string errorFragment;
};

class OptionParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(OptionParsing, AspectAndScreenshotOptions) {
    const ParseCase& c = GetParam();
    std::string error;
    auto o = Options::Parse(c.args, error);
    ASSERT_EQ(o.has_value(), c.ok) << error;
    if (c.ok) EXPECT_FLOAT_EQ(o->aspect, c.aspect);
    else EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
}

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
                      ParseCase{{"--raster-scale", "3"}, true, 0, ""}));

TEST(Options, ScreenshotAndScaleAreKept) {
    std::string error;
    auto o = Options::Parse({"--screenshot", "out.png", "--frames", "5", "--raster-scale", "1.5"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->screenshot, "out.png");
    EXPECT_EQ(o->frames, 5);
    EXPECT_FLOAT_EQ(o->rasterScale, 1.5f);
}

TEST(Options, HelpNamesTheWindowOptions) {
    std::string usage = Options::Usage();
    for (const char* s : {"--aspect W:H", "--screenshot FILE", "--size WxH", "--raster-scale", "F11"})
        EXPECT_NE(usage.find(s), std::string::npos) << s;
}

}  // namespace
