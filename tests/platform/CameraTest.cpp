/*
 * Checks eng::Camera in two ways: conversions between screen, viewport and world coordinates, and
 * the choice and order of cameras. The parameterised test sets the screen size, builds a tagged
 * camera from one table row and compares its answers with corner positions worked out by hand. The
 * second test puts three cameras in one world and looks at main() and allCameras(). The screen
 * size is set through a static call, so the conversion test puts it back to 1280x720 at its end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Camera.h"
#include "platform/Screen.h"
#include "support/Harness.h"

using eng::Vec3;

namespace {

struct ConversionCase {
    int width, height;
    bool orthographic;
    float sizeOrFov;
    Vec3 cameraAt;
    const char* name;
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class CameraConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(CameraConversion, CornersCentreAndRoundTrips) {
    const ConversionCase& c = GetParam();
    testing_support::Harness h;
    eng::Screen::SetSize(c.width, c.height);
    auto* go = h.world().CreateGameObject("Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(c.cameraAt);
    auto* cam = go->AddComponent<eng::Camera>();
    cam->orthographic = c.orthographic;
    if (c.orthographic) cam->orthographicSize = c.sizeOrFov;
    else cam->fieldOfView = c.sizeOrFov;
    float aspect = float(c.width) / float(c.height);
    EXPECT_FLOAT_EQ(cam->aspect(), aspect);
    const float depth = 10;  // the scene plane in front of the camera
    // Half the visible height at the given depth. An orthographic camera shows the same height at
    // any depth, so its size is used as it stands; for perspective, a 60 degree field at depth 10
    // gives 10 * tan(30°) = 5.77. Half the width is this times the aspect, so the first row's
    // upper right corner lies at x = 5 * 1.778 = 8.89, y = 5.
    float half = c.orthographic ? c.sizeOrFov : depth * std::tan(c.sizeOrFov * eng::Mathf::Deg2Rad / 2);
    Vec3 centre = cam->ScreenToWorldPoint({c.width / 2.f, c.height / 2.f, depth});
    EXPECT_NEAR(centre.x, c.cameraAt.x, 1e-3);
    EXPECT_NEAR(centre.y, c.cameraAt.y, 1e-3);
    EXPECT_NEAR(centre.z, c.cameraAt.z + depth, 1e-3);
    Vec3 upperRight = cam->ScreenToWorldPoint({float(c.width), float(c.height), depth});
    EXPECT_NEAR(upperRight.x, c.cameraAt.x + half * aspect, 1e-3);
    EXPECT_NEAR(upperRight.y, c.cameraAt.y + half, 1e-3);
    Vec3 lowerLeft = cam->ScreenToWorldPoint({0, 0, depth});
    EXPECT_NEAR(lowerLeft.x, c.cameraAt.x - half * aspect, 1e-3);
    EXPECT_NEAR(lowerLeft.y, c.cameraAt.y - half, 1e-3);
    for (Vec3 w : {Vec3(1.5f, -2, 0), Vec3(-7, 3.25f, 0), Vec3(c.cameraAt.x + 0.5f, c.cameraAt.y, 0)}) {
        // The z in the list is a placeholder: the points are moved onto the tested plane, since
        // the camera stands at z = -10 and depth is measured from it.
        w.z = c.cameraAt.z + depth;
        Vec3 s = cam->WorldToScreenPoint(w);
        EXPECT_NEAR(s.z, depth, 1e-3);
        Vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, w.x, 2e-3);
        EXPECT_NEAR(back.y, w.y, 2e-3);
        Vec3 v = cam->ScreenToViewportPoint(s);
        EXPECT_NEAR(v.x, s.x / float(c.width), 1e-5);
        EXPECT_NEAR(v.y, s.y / float(c.height), 1e-5);
    }
    eng::Screen::SetSize(1280, 720);
}

INSTANTIATE_TEST_SUITE_P(Table, CameraConversion,
                         ::testing::Values(ConversionCase{1280, 720, true, 5, {0, 0, -10}, "ortho 16:9"},
                                           ConversionCase{1024, 768, true, 6.5f, {25, 3.87f, -10}, "ortho 4:3 moved"},
                                           ConversionCase{1280, 1024, true, 12, {-4, 2, -10}, "ortho 5:4"},
                                           ConversionCase{2400, 1080, true, 20, {300, 11.9f, -10}, "ortho 20:9 zoomed out"},
                                           ConversionCase{1280, 720, false, 60, {0, 0, -10}, "perspective 16:9"},
                                           ConversionCase{1500, 1000, false, 70, {12, 4, -10}, "perspective 3:2"}));

// The cameras are created in the order 0, 1, -1, so a list in creation order would fail the depth
// checks. The tagged camera is neither the first created nor the first drawn.
TEST(CameraTest, TheMainCameraIsTheTaggedOneAndCamerasDrawByDepth) {
    testing_support::Harness h;
    auto make = [&](const char* name, float depth, bool main) {
        auto* go = h.world().CreateGameObject(name);
        if (main) go->SetTag("MainCamera");
        auto* c = go->AddComponent<eng::Camera>();
        c->depth = depth;
        return c;
    };
    auto* back = make("Back", 0, false);
    auto* game = make("Game", 1, true);
    auto* over = make("Over", -1, false);
    EXPECT_EQ(eng::Camera::main(), game);
    auto order = eng::Camera::allCameras();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], over);
    EXPECT_EQ(order[1], back);
    EXPECT_EQ(order[2], game);
    // The two untagged cameras are still enabled here, so null also shows that main() does not
    // fall back to one of them.
    game->SetEnabled(false);
    EXPECT_EQ(eng::Camera::main(), nullptr) << "a disabled camera is not the main one";
}

}  // namespace
