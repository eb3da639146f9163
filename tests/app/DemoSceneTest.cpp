// The demonstration scene the program opens by default: it loads from the shipped content
// without a complaint and plays (crates fall and settle, the gull flaps, the water moves), and
// in a real window its interface is drawn over the scene where the layout puts it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/GameObject.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ImageFile.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/text/ArabicShaper.h"
#include "platform/text/Font.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/Text.h"
#include "support/DrawHarness.h"
#include "support/Harness.h"

using namespace eng;
using testing_support::Harness;
using testing_support::Rgb;
using testing_support::TempDir;

namespace {

// Scene paths handed to World::Find. The test below walks this array twice, once for the starting
// heights and once for the resting ones, so a crate added here is covered by both loops.
const char* kCrates[] = {"Crates/Big Crate", "Crates/Small Crate", "Crates/Long Crate", "Crates/Tiny Crate", "Crates/Stone"};
// Height that a settled crate's centre must stay above; anything lower counts as having dropped
// into the sea.
constexpr float kDockTop = -1.4f;

TEST(DemoScene, LoadsHeadlessAndRuns120FramesWithoutAComplaint) {
    Harness h;
    ASSERT_TRUE(h.Load("Demo")) << testing::PrintToString(h.log().errors());
    World& w = h.world();
    // Sized from kCrates so that startY[i] belongs to kCrates[i] in both loops.
    float startY[std::size(kCrates)];
    for (size_t i = 0; i < std::size(kCrates); ++i) {
        GameObject* crate = w.Find(kCrates[i]);
        ASSERT_NE(crate, nullptr) << kCrates[i];
        startY[i] = crate->transform()->position().y;
    }
    SpriteRenderer* gull = w.Find("Seagull/Body")->GetComponent<SpriteRenderer>();
    // Taken before the first step, so it is the picture that later frames are compared with.
    std::string firstPicture = gull->sprite.path();
    bool flapped = false;
    for (int i = 0; i < 120; ++i) {
        h.Step();
        // Latched, because the animation may be back on its first picture when the loop ends; one
        // different frame is enough.
        flapped = flapped || gull->sprite.path() != firstPicture;
    }
    EXPECT_TRUE(h.log().errors().empty()) << testing::PrintToString(h.log().errors());
    EXPECT_TRUE(flapped) << "the animator swaps the gull's pictures";
    EXPECT_GT(w.service<CanvasSystem>().drawList().size(), 20u) << "the interface builds headless too";

    h.Step(120);  // time to settle
    for (size_t i = 0; i < std::size(kCrates); ++i) {
        auto* body = w.Find(kCrates[i])->GetComponent<Rigidbody2D>();
        ASSERT_NE(body, nullptr) << kCrates[i];
        // Together with the next check this bounds the start as well: a crate that ends above -1.4
        // and at least 0.5 below its start must have begun above -0.9.
        EXPECT_LT(body->position().y, startY[i] - 0.5f) << kCrates[i] << " fell";
        EXPECT_GT(body->position().y, kDockTop) << kCrates[i] << " rests on the dock, not in the sea";
        // A crate still dropping could satisfy both height checks in passing, so its speed has to
        // be nearly zero too.
        EXPECT_LT(body->velocity().magnitude(), 0.05f) << kCrates[i] << " is at rest";
    }
    // Checked a second time because the settling frames can log errors of their own.
    EXPECT_TRUE(h.log().errors().empty()) << testing::PrintToString(h.log().errors());
}

TEST(DemoScene, TheArabicHeadingIsShapedTextInTheArabicFont) {
    Harness h;
    ASSERT_TRUE(h.Load("Demo"));
    Text* heading = h.world().Find("UI/Settings/Heading")->GetComponent<Text>();
    ASSERT_NE(heading, nullptr);
    // Written into the scene already joined and in visual order, as the shaper gives it.
    EXPECT_EQ(heading->text, ArabicShaper::Shape("الإعدادات", false, false));
    EXPECT_EQ(heading->font.path(), "fonts/NotoSansArabic-Regular.ttf");
}

// ---- the real program in a window ------------------------------------------------------------

Rgb At(const Bitmap& img, int x, int yFromTop) {
    // Bitmap rows count from the bottom while the probes count from the top. In a 720-row image,
    // yFromTop 0 reads row 719 and yFromTop 719 reads row 0.
    const auto* p = img.at(x, img.height - 1 - yFromTop);
    return {p[0], p[1], p[2]};
}

TEST(DemoScene, TheProgramDrawsTheInterfaceOverTheScene) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run, as ./test does)";
    TempDir dir;
    std::string shot = (dir.path() / "demo.png").string(), err = (dir.path() / "stderr.txt").string();
    // Paths are quoted so that the shell keeps one with spaces whole. Thirty frames at a fixed
    // 0.016667 come to about half a second of play, whatever the machine's speed.
    std::string cmd = std::string("\"") + SLINGAHOY_PROGRAM + "\" --assets \"" + testing_support::SourceAssets() +
                      "\" --data-dir \"" + dir.str() + "\" --scene Demo --frames 30 --dt 0.016667 --size 1280x720" +
                      " --screenshot \"" + shot + "\" 2>\"" + err + "\"";
    int status = std::system(cmd.c_str());
    std::ifstream errIn(err);
    std::stringstream errText;
    errText << errIn.rdbuf();
    // std::system returns a wait status, not an exit code, so WEXITSTATUS has meaning only once
    // WIFEXITED holds. The program's stderr is shown on failure.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errText.str();
    Bitmap img;
    std::string problem;
    ASSERT_TRUE(ImageFile::DecodeRaster(shot, img, problem)) << problem;
    // The probes are absolute pixels, so a picture of another size must stop the test before At
    // indexes into it.
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    // The canvas is laid out for 1280 x 720, so these are its own units, from the top left.
    struct Probe {
        const char* what;
        int x, y;
        Rgb expected;
    };
    const Probe probes[] = {
        {"the play button's green face, over the sea", 1040, 640, {85, 183, 80}},
        {"the play button's face right of its label", 1210, 640, {85, 183, 80}},
        {"the title banner's red ribbon", 700, 75, {210, 53, 64}},
        {"the settings panel's parchment", 160, 100, {247, 225, 180}},
        {"the toggle's tick", 95, 135, {69, 184, 74}},
        {"the slider's fill, up to its value", 120, 205, {255, 206, 70}},
        {"the slider's empty track past the value", 250, 205, {58, 32, 20}},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(At(img, p.x, p.y), p.expected, 24)) << p.what << ": " << At(img, p.x, p.y);
    // The heading's glyphs: dark ink on the parchment.
    int ink = 0;
    // The box is 170 by 50, or 8500 pixels, so the threshold of 150 asks for less than 2% ink.
    for (int y = 50; y < 100; ++y)
        for (int x = 90; x < 260; ++x) {
            Rgb c = At(img, x, y);
            // Adds 1 for a dark pixel and 0 otherwise. Bare parchment, about 247, 225, 180, fails
            // all three limits and adds nothing.
            ink += c.r < 140 && c.g < 100 && c.b < 80;
        }
    EXPECT_GT(ink, 150) << "the Arabic heading is drawn";
}

}  // namespace
