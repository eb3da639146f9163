// The real program in a window: --screenshot writes the last drawn frame, letterboxed by
// --aspect, and refuses honestly when there is nothing to read.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/ProgramRun.h"
#include "platform/render/ImageFile.h"
#include "support/DrawHarness.h"
#include "support/Harness.h"

using testing_support::Rgb;
using testing_support::TempDir;

namespace {

using testing_support::ProgramRun;

ProgramRun Program(const TempDir& dir, const std::string& args) { return testing_support::RunProgramIn(dir, args); }
void WriteScene(const TempDir& dir) { testing_support::WriteShotScene(dir); }

Rgb At(const eng::Bitmap& img, int x, int yFromTop) {
    const auto* p = img.at(x, img.height - 1 - yFromTop);
    return {p[0], p[1], p[2]};
}

TEST(ProgramScreenshot, WritesTheLastFrameLetterboxed) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    TempDir dir;
    WriteScene(dir);
    std::string shot = (dir.path() / "shot.png").string();
    ProgramRun r = Program(dir, "--scene Shot --frames 3 --size 300x100 --aspect 1:1 --screenshot \"" + shot + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    eng::Bitmap img;
    std::string problem;
    ASSERT_TRUE(eng::ImageFile::DecodeRaster(shot, img, problem)) << problem;
    ASSERT_EQ(img.width, 300);
    ASSERT_EQ(img.height, 100);
    // The game area is 100 x 100 in the middle; the camera sees 2 x 2 units there, and the red
    // square fills its upper right quarter.
    EXPECT_EQ(At(img, 50, 50), (Rgb{0, 0, 0})) << "left bar";
    EXPECT_EQ(At(img, 250, 50), (Rgb{0, 0, 0})) << "right bar";
    EXPECT_EQ(At(img, 120, 80), (Rgb{0, 0, 255})) << "lower left of the game area";
    EXPECT_EQ(At(img, 180, 20), (Rgb{255, 0, 0})) << "upper right quarter: the sprite";
    EXPECT_EQ(At(img, 120, 20), (Rgb{0, 0, 255})) << "upper left quarter";
}

TEST(ProgramScreenshot, HeadlessRunSaysThereIsNothingToRead) {
    TempDir dir;
    WriteScene(dir);
    std::string shot = (dir.path() / "shot.png").string();
    ProgramRun r = Program(dir, "--headless --scene Shot --frames 2 --screenshot \"" + shot + "\"");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no screenshot"), std::string::npos) << r.err;
    EXPECT_FALSE(std::ifstream(shot).good());
}

}  // namespace

// Without --aspect the game area follows the window while the content fits it (5:4 to 19.5:9);
// a portrait or very long window gets bars instead of a squeezed HUD.
struct RangeCase {
    int w, h;
    int ax, ay, aw, ah;  // the game area, in pixels from the image's top left
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.w << "x" << c.h; }

class ProgramAspectRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ProgramAspectRange, GameAreaStaysWithinTheFittedAspects) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    const RangeCase& c = GetParam();
    TempDir dir;
    WriteScene(dir);
    std::string shot = (dir.path() / "shot.png").string();
    ProgramRun r = Program(dir, "--scene Shot --frames 3 --size " + std::to_string(c.w) + "x" + std::to_string(c.h) +
                                    " --screenshot \"" + shot + "\"");
    ASSERT_EQ(r.code, 0) << r.err;
    eng::Bitmap img;
    std::string problem;
    ASSERT_TRUE(eng::ImageFile::DecodeRaster(shot, img, problem)) << problem;
    ASSERT_EQ(img.width, c.w);
    ASSERT_EQ(img.height, c.h);
    // Just inside the area's corners, just outside where there is a bar, and the square's
    // middle: one unit up and right of the area's centre is a quarter of its height each way.
    EXPECT_EQ(At(img, c.ax + 2, c.ay + c.ah - 3), (Rgb{0, 0, 255})) << "lower left corner of the game area";
    EXPECT_EQ(At(img, c.ax + c.aw - 3, c.ay + 2), (Rgb{0, 0, 255})) << "upper right corner of the game area";
    EXPECT_EQ(At(img, c.ax + c.aw / 2 + c.ah / 4, c.ay + c.ah / 4), (Rgb{255, 0, 0})) << "the square, unsqueezed";
    if (c.ax > 0) {
        EXPECT_EQ(At(img, c.ax - 3, c.h / 2), (Rgb{0, 0, 0})) << "left bar";
        EXPECT_EQ(At(img, c.ax + c.aw + 2, c.h / 2), (Rgb{0, 0, 0})) << "right bar";
    }
    if (c.ay > 0) {
        EXPECT_EQ(At(img, c.w / 2, c.ay - 3), (Rgb{0, 0, 0})) << "top bar";
        EXPECT_EQ(At(img, c.w / 2, c.ay + c.ah + 2), (Rgb{0, 0, 0})) << "bottom bar";
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindowSizes, ProgramAspectRange,
    ::testing::Values(RangeCase{1280, 720, 0, 0, 1280, 720},    // 16:9 fills the window
                      RangeCase{1000, 800, 0, 0, 1000, 800},    // 5:4, the narrowest fitted
                      RangeCase{1295, 600, 0, 0, 1295, 600},    // 2.16:1, just inside the widest
                      RangeCase{600, 900, 0, 210, 600, 480},    // portrait: a 5:4 band
                      RangeCase{900, 800, 0, 40, 900, 720},     // just too narrow
                      RangeCase{1400, 400, 266, 0, 867, 400})); // too long: 19.5:9 in the middle
