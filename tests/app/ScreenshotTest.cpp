// The real program in a window: --screenshot writes the last drawn frame, letterboxed by
// --aspect, and refuses honestly when there is nothing to read.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/render/ImageFile.h"
#include "support/DrawHarness.h"
#include "support/Harness.h"

using testing_support::Rgb;
using testing_support::TempDir;

namespace {

struct ProgramRun {
    int code;
    std::string err;
};

ProgramRun Program(const TempDir& dir, const std::string& args) {
    std::string errFile = (dir.path() / "stderr.txt").string();
    std::string cmd = std::string("\"") + SLINGAHOY_PROGRAM + "\" --assets \"" + dir.str() + "\" --data-dir \"" +
                      dir.str() + "\" " + args + " 2>\"" + errFile + "\"";
    int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
}

void WriteScene(const TempDir& dir) {
    dir.Write("settings/project.json", R"({"sortingLayers": ["Default"]})");
    dir.Write("sprites/red.svg", testing_support::SquareSvg(100, "#ff0000"));
    dir.Write("scenes/Shot.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera", "orthographicSize": 1, "backgroundColor": [0, 0, 1, 1]}]},
      {"name": "Red", "transform": {"position": [0.5, 0.5, 0]},
       "components": [{"type": "SpriteRenderer", "sprite": "sprites/red.svg"}]}]})");
}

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
