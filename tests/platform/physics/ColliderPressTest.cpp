// Press and release of the primary button through an orthographic main camera.
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {

// Builds one scene of colliders in front of an orthographic camera, plays pointer input into it
// and checks which objects heard a press or a release. SetUp places the camera and the objects,
// Pixel turns a case's world points into the pixels that input is given in, and Press attaches the
// log that feeds the fixture's journal. Each test compares the whole journal, so an unexpected
// event fails it just as a missing one does.
struct PressCase {
    const char* name;
    Vec2 press, release;  // world points
    bool blocked;
    std::vector<std::string> heard;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class ColliderPress : public PhysicsTest, public ::testing::WithParamInterface<PressCase> {
public:
    Camera* cam = nullptr;
    // Read when the fixture is constructed, before SetUp changes the size to 800 by 600, so that
    // TearDown can put the old size back.
    int oldWidth = Screen::width(), oldHeight = Screen::height();

    void SetUp() override {
        Input::Reset();
        Screen::SetSize(800, 600);
        GameObject* eye = Object("Main Camera", {1, 0});
        eye->SetTag("MainCamera");
        eye->transform()->SetPosition({1, 0, -10});
        cam = eye->AddComponent<Camera>();
        cam->orthographicSize = 5;
        // Near and Far overlap; Near is nearer the camera though Far is newer.
        Press("Near", {2.5f, 1}, 0)->AddComponent<BoxCollider2D>()->SetSize({2, 2});
        // Far covers x from 1 to 3 and Near from 1.5 to 3.5, so (2.2, 1.5) lies in both and (1.2,
        // 1) in Far alone.
        Press("Far", {2, 1}, 5)->AddComponent<BoxCollider2D>()->SetSize({2, 2});
        Press("Ring", {-3, -2}, 0)->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
        GameObject* zone = Press("Zone", {-3, 3}, 0);
        zone->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
        GameObject* hidden = Press("Hidden", {4, -3}, 0);
        hidden->SetLayer(2);  // "Ignore Raycast"
        hidden->AddComponent<BoxCollider2D>();
        GameObject* behind = Press("Behind", {-4, 0}, -20);
        behind->AddComponent<BoxCollider2D>();
    }
    void TearDown() override {
        // The hook is static, so a blocked case would otherwise go on blocking the tests after it.
        Physics2D::pointerBlocked = nullptr;
        Input::Reset();
        Screen::SetSize(oldWidth, oldHeight);
    }
    GameObject* Press(const std::string& name, Vec2 at, float z) {
        GameObject* go = Object(name, at);
        go->transform()->SetPosition({at.x, at.y, z});
        Log(go);
        return go;
    }
    // Depth 0 also serves for Far and Behind, because an orthographic camera looking along z shows
    // a point at the same pixel whatever its depth.
    Vec2 Pixel(Vec2 world) const { return cam->WorldToScreenPoint({world.x, world.y, 0}).xy(); }
};

TEST_P(ColliderPress, PressAndReleaseGoToTheNearestColliderUnderThePointer) {
    const PressCase& c = GetParam();
    if (c.blocked) Physics2D::pointerBlocked = [] { return true; };
    Steps(1);
    Input::PointerDown(Pixel(c.press));
    // Stepping between the calls keeps press, move and release in separate frames; the tap test
    // below covers the case without a step between.
    Steps(2);
    Input::PointerMove(Pixel(c.release));
    Steps(1);
    Input::PointerUp(Pixel(c.release));
    Steps(2);
    EXPECT_EQ(journal, c.heard);
}

const PressCase kPressCases[] = {
    {"a press and a release elsewhere both go to the pressed object", {-3, -2}, {3, 3}, false,
     {"Ring:MouseDown", "Ring:MouseUp"}},
    {"where two overlap, the one nearer the camera is pressed", {2.2f, 1.5f}, {2.2f, 1.5f}, false,
     {"Near:MouseDown", "Near:MouseUp"}},
    {"the farther one is pressed where it shows alone", {1.2f, 1}, {1.2f, 1}, false, {"Far:MouseDown", "Far:MouseUp"}},
    {"triggers can be pressed", {-3, 3}, {-3, 3}, false, {"Zone:MouseDown", "Zone:MouseUp"}},
    {"an empty spot presses nothing", {0, -4}, {-3, -2}, false, {}},
    {"the Ignore Raycast layer cannot be pressed", {4, -3}, {4, -3}, false, {}},
    {"a collider behind the camera cannot be pressed", {-4, 0}, {-4, 0}, false, {}},
    {"a press the interface took reaches no collider", {-3, -2}, {-3, -2}, true, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ColliderPress, ::testing::ValuesIn(kPressCases));

TEST_F(ColliderPress, ATapWithinOneFramePressesAndReleases) {
    Input::PointerDown(Pixel({-3, -2}));
    Input::PointerUp(Pixel({-3, -2}));
    Steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Ring:MouseDown", "Ring:MouseUp"}));
}

TEST_F(ColliderPress, AnObjectDestroyedInItsPressGetsNoRelease) {
    // The reaction destroys Ring from inside its own MouseDown callback, so the later release has
    // no living object to go to.
    world.Find("Ring")->GetComponent<physics_test::ContactLog>()->react = [](physics_test::ContactLog& self, const char*,
                                                                           Collider2D*) {
        DestroyImmediate(self.gameObject());
    };
    Input::PointerDown(Pixel({-3, -2}));
    Steps(1);
    Input::PointerUp(Pixel({-3, -2}));
    Steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Ring:MouseDown"}));
}

TEST_F(ColliderPress, AColliderMovedThisFrameIsPressedWhereItNowIs) {
    // No step runs between this move and the press, so the press must find Ring at its new place,
    // not at (-3, -2).
    world.Find("Ring")->transform()->SetPosition({0, -4, 0});
    Input::PointerDown(Pixel({0, -4}));
    Steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Ring:MouseDown"}));
}

}  // namespace
