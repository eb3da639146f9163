/*
 * Checks how the interface, rows of objects and background layers are fitted to the window's shape
 * and to the camera's height and size. The fixture supplies one main camera and a known window; a
 * test changes one of them, lets the components' hooks run by activating an object or stepping a
 * frame, and compares the result with a value worked out from the camera's numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "camera/Calc.h"
#include "camera/CameraHeightAdjustIpad.h"
#include "camera/CameraSize.h"
#include "camera/CanvasAdjust.h"
#include "camera/ParalaxHeight.h"
#include "platform/Camera.h"
#include "platform/Screen.h"
#include "platform/ui/CanvasScaler.h"
#include "support/Harness.h"

using eng::Vec3;

namespace {

// The expected values below rest on these starting numbers: camera height 4, depth -10 and
// orthographic size 6.5.
struct ScreenFitting : ::testing::Test {
    testing_support::Harness h;
    eng::Camera* cam = nullptr;
    void SetUp() override {
        eng::Screen::SetSize(1280, 720);
        auto* go = h.world().CreateGameObject("Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 4, -10});
        cam = go->AddComponent<eng::Camera>();
        cam->orthographicSize = 6.5f;
    }
    // The screen size is static and outlives the harness, so a test's odd window must not leak
    // into the next one.
    void TearDown() override { eng::Screen::SetSize(1280, 720); }
};

TEST_F(ScreenFitting, AspectClassesAndTheTabletTest) {
    struct Case { int w, h; const char* cls; bool tablet; };
    // The class strings are compared exactly, including the space in "16 :10". 2000x1000 has the
    // ratio 2, which belongs to no class, so null is expected there.
    const Case cases[] = {{1280, 1024, "5:4", true}, {1024, 768, "4:3", true}, {1500, 1000, "3:2", true},
                          {1280, 800, "16 :10", false}, {1280, 720, "16:9", false}, {2000, 1000, nullptr, false}};
    for (const Case& c : cases) {
        eng::Screen::SetSize(c.w, c.h);
        const char* got = CameraSize::AspectClass(CameraSize::ScreenAspect());
        EXPECT_STREQ(got ? got : "none", c.cls ? c.cls : "none") << c.w << "x" << c.h;
        EXPECT_EQ(CameraSize::isIpad(), c.tablet) << c.w << "x" << c.h;
    }
}

TEST_F(ScreenFitting, TheInterfaceMatchAndHeightOffsetFollowTheTabletTest) {
    for (auto [w, hgt, tablet] : {std::tuple{1024, 768, true}, std::tuple{1280, 720, false}}) {
        eng::Screen::SetSize(w, hgt);
        auto* ui = h.world().CreateGameObject("Canvas");
        // Inactive until the fields are set: activation runs the adjusters, and no frame is
        // stepped before the checks.
        ui->SetActive(false);
        auto* scaler = ui->AddComponent<eng::CanvasScaler>();
        auto* adjust = ui->AddComponent<CanvasAdjust>();
        adjust->normalSize = 1;
        adjust->iPadSize = 0;
        auto* keeper = ui->AddComponent<CameraHeightAdjustIpad>();
        keeper->offsetTablet = 2;
        keeper->offsetMobile = 1;
        ui->SetActive(true);
        EXPECT_EQ(scaler->matchWidthOrHeight, tablet ? 0.f : 1.f);
        EXPECT_EQ(keeper->offsetY, tablet ? 2.f : 1.f);
        EXPECT_TRUE(h.log().Contains("Adjusting"));
    }
}

TEST_F(ScreenFitting, TheHeightKeeperMovesItsChildrenOnlyWhenTheHeightChanges) {
    auto* row = h.world().CreateGameObject("Row");
    auto* a = h.world().CreateGameObject("A");
    a->transform()->SetParent(row->transform(), false);
    a->transform()->SetPosition({3, 0, 0});
    auto* keeper = row->AddComponent<Tovarn::CameraHightAdjustable>();
    keeper->offsetY = 1;
    h.Step();
    // Camera size plus height is 10.5, so the child belongs at 10.5 + 8.9 - 1 = 18.4.
    float expected = (6.5f + 4) + 8.9f - 0 - 1;
    EXPECT_NEAR(a->transform()->position().y, expected, 1e-4);
    a->transform()->SetPosition({3, 2, 0});  // moved by other code while the camera holds still
    h.Step();
    EXPECT_EQ(a->transform()->position().y, 2.f);
    // The height grows from 10.5 to 12. The child, left at 2, must land at 19.9 and not at 3.5: it
    // is placed anew, not shifted by the difference.
    cam->orthographicSize = 8;
    h.Step();
    EXPECT_NEAR(a->transform()->position().y, expected + 1.5f, 1e-4);
    auto* empty = h.world().CreateGameObject("Empty")->AddComponent<Tovarn::CameraHightAdjustable>();
    h.Step();  // no children: nothing to move, nothing breaks
    EXPECT_EQ(empty->transform()->childCount(), 0);
}

// A layer's y is minus the camera's height times |layer depth / camera depth|. Its own starting y
// of 3 plays no part, and its x is kept.
TEST_F(ScreenFitting, ParallaxLayersSinkAsTheCameraRises) {
    auto* far = h.world().CreateGameObject("Far");
    far->transform()->SetPosition({5, 3, 20});
    far->AddComponent<Tovarn::ParalaxHeight>();
    auto* flat = h.world().CreateGameObject("Flat");
    flat->transform()->SetPosition({5, 3, 0});
    flat->AddComponent<Tovarn::ParalaxHeight>();
    h.Step();
    EXPECT_NEAR(far->transform()->position().y, -4 * 2.f, 1e-4) << "multiplier |20 / -10| = 2";
    EXPECT_NEAR(flat->transform()->position().y, 0.f, 1e-4) << "at depth 0 the multiplier is 0";
    cam->transform()->SetPosition({0, 6, -10});
    h.Step();
    EXPECT_NEAR(far->transform()->position().y, -12.f, 1e-4);
    EXPECT_EQ(far->transform()->position().x, 5.f);
}

// Raises the camera in its LateUpdate, as the rig's follow does.
struct CameraLift : eng::Component {
    eng::Transform* cam = nullptr;
    // Half a unit each frame: a layer placed from the height before the move would be off by 0.5 *
    // 2 = 1, far beyond the tolerance.
    void LateUpdate() override { cam->SetPosition(cam->position() + Vec3{0, 0.5f, 0}); }
};

TEST_F(ScreenFitting, ParallaxLayersArePlacedAfterTheCameraHasMoved) {
    // Whether the mover's LateUpdate runs before or after the layer's.
    for (bool moverFirst : {true, false}) {
        eng::GameObject* mover = nullptr;
        auto addMover = [&] {
            mover = h.world().CreateGameObject("Mover");
            mover->AddComponent<CameraLift>()->cam = cam->transform();
        };
        if (moverFirst) addMover();
        auto* far = h.world().CreateGameObject("Far");
        far->transform()->SetPosition({5, 3, 20});
        far->AddComponent<Tovarn::ParalaxHeight>();
        if (!moverFirst) addMover();
        for (int frame = 0; frame < 3; ++frame) {
            h.Step();
            EXPECT_NEAR(far->transform()->position().y, -cam->transform()->position().y * 2, 1e-4)
                << (moverFirst ? "mover first" : "mover last") << ", frame " << frame;
        }
        // Removed at once, or the first pass's mover would go on lifting the camera in the second
        // pass and spoil the order under test. The camera itself stays raised, so the check reads
        // its current height.
        eng::DestroyImmediate(mover);
        eng::DestroyImmediate(far);
    }
}

TEST_F(ScreenFitting, CalcGivesTheMatchingFieldOfView) {
    auto* calc = h.world().CreateGameObject("Calc")->AddComponent<Tovarn::Calc>();
    calc->orthoCam = cam;
    calc->distance = 9.3f;
    h.Step();
    EXPECT_NEAR(calc->fieldOfView, 2 * std::atan(6.5f / 9.3f) * 57.29578f, 1e-3);
}

}  // namespace
