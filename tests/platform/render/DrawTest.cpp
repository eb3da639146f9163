// What the cameras draw, read back from a real framebuffer: placement, sorting, nine-slice,
// tiling, lines, scrolling materials and camera settings.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Camera.h"
#include "platform/Resources.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "support/DrawHarness.h"

using namespace eng;
using testing_support::DrawFixture;
using testing_support::Rgb;
using testing_support::SquareSvg;

namespace {

// Probes look for pure channel values, so a wrong tint, flip or blend stands out. kBlack is what a
// probe expects where no sprite or line was drawn, because AddCamera() without arguments gives a
// black background here.
const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// Left half red, right half green: shows flips, tiles and texture offsets.
const char* kStripes = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <rect width="50" height="100" fill="#ff0000"/><rect x="50" width="50" height="100" fill="#00ff00"/></svg>)";

// One pixel to look at after a frame and the colour it must have. Rows count upwards: a sprite
// moved by +0.5 in y is expected at rows 105 to 195, not near row 50.
struct Probe {
    int x, y;
    Rgb color;
};

// Uses EXPECT rather than ASSERT, so one run reports all wrong pixels of a case; the pattern of
// misses tells a shift from a flip or a missing sprite. Probes stay a few pixels off the edges, so
// the result does not hang on how an edge pixel is rounded or smoothed.
void ExpectProbes(testing_support::DrawHarness& d, const std::vector<Probe>& probes, const std::string& what) {
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(d.At(p.x, p.y), p.color))
            << what << ": pixel (" << p.x << ", " << p.y << ") is " << d.At(p.x, p.y) << ", expected " << p.color;
}

// ---- placement --------------------------------------------------------------------------------

struct PlacementCase {
    const char* name;
    const char* file;
    const char* sidecar;  // "" for none
    Vec3 position;
    Vec3 scale;
    float rotation;
    Color tint;
    bool flipX, flipY;
    std::vector<Probe> probes;
};
// googletest finds this by argument-dependent lookup and prints the case's name in failures
// instead of a dump of the struct's bytes, so it must stay in the same namespace as the struct.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

// DrawFixture already is a test fixture, so only WithParamInterface is added; deriving from
// TestWithParam as well would bring in a second testing::Test base.
class Placement : public DrawFixture, public ::testing::WithParamInterface<PlacementCase> {};

// The camera shows 2 x 2 units on 200 x 200 pixels: 100 px a unit, the origin at (100, 100).
TEST_P(Placement, SpriteCoversTheExpectedPixels) {
    const PlacementCase& c = GetParam();
    d->content().Write("sprites/red.svg", SquareSvg(100, "#ff0000"));
    // At 100 px a unit the bar is 2 x 0.5 units. Turned by 90 degrees it covers columns 75 to 125
    // over the full height, which is why columns 70 and 130 must be black.
    d->content().Write("sprites/bar.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="50">
      <rect width="200" height="50" fill="#ff0000"/></svg>)");
    d->content().Write("sprites/stripes.svg", kStripes);
    // The sidecar is named after the whole file name, such as sprites/red.svg.json, and has to be
    // on disk before AddSprite, since the sprite is already expected to be loaded on the next
    // lines.
    if (*c.sidecar) d->content().Write(std::string("sprites/") + c.file + ".json", c.sidecar);
    d->AddCamera();
    SpriteRenderer* sr = d->AddSprite("S", std::string("sprites/") + c.file, c.position);
    // An ASSERT, because the lines below need a loaded sprite. The message after << is evaluated
    // only when the check fails, so the error log is not touched in a passing run.
    ASSERT_TRUE(sr->sprite) << d->harness().log().errors().front();
    sr->transform()->SetLocalScale(c.scale);
    sr->transform()->SetLocalRotation(c.rotation);
    sr->color = c.tint;
    sr->flipX = c.flipX;
    sr->flipY = c.flipY;
    d->Frame();
    EXPECT_EQ(d->renderer().stats().drawables, 1);
    ExpectProbes(*d, c.probes, c.name);
}

// A 100 px picture covers pixels 50 to 150 when centred. With 50 pixels per unit it is 2 units
// wide and fills the view; scaled to half width at x -0.5 it spans columns 25 to 75. Half opacity
// and a red tint of 0.5 both give 255 * 0.5, about 128, over black. In the last case the pivot is
// the left edge, so flipping swings the picture from columns 100..200 to 0..100 and the red half
// stays next to the pivot: red 50..100, green 0..50.
INSTANTIATE_TEST_SUITE_P(
    Sprites, Placement,
    ::testing::Values(
        PlacementCase{"centred", "red.svg", "", {0, 0, 0}, {1, 1, 1}, 0, Color::white(), false, false,
                      {{55, 55, kRed}, {145, 145, kRed}, {45, 100, kBlack}, {155, 100, kBlack}, {100, 45, kBlack}}},
        PlacementCase{"moved", "red.svg", "", {0.5f, 0.5f, 0}, {1, 1, 1}, 0, Color::white(), false, false,
                      {{105, 105, kRed}, {195, 195, kRed}, {95, 150, kBlack}, {150, 95, kBlack}}},
        PlacementCase{"pivot lower left", "red.svg", R"({"pivot": [0, 0]})", {0, 0, 0}, {1, 1, 1}, 0,
                      Color::white(), false, false, {{105, 105, kRed}, {195, 195, kRed}, {95, 105, kBlack}}},
        PlacementCase{"pivot upper left", "red.svg", R"({"pivot": [0, 1]})", {0, 0, 0}, {1, 1, 1}, 0,
                      Color::white(), false, false, {{105, 5, kRed}, {195, 95, kRed}, {105, 105, kBlack}}},
        PlacementCase{"fewer pixels per unit", "red.svg", R"({"pixelsPerUnit": 50})", {0, 0, 0}, {1, 1, 1}, 0,
                      Color::white(), false, false, {{5, 5, kRed}, {195, 195, kRed}}},
        PlacementCase{"scaled", "red.svg", "", {-0.5f, 0, 0}, {0.5f, 1, 1}, 0, Color::white(), false, false,
                      {{30, 100, kRed}, {70, 100, kRed}, {20, 100, kBlack}, {80, 100, kBlack}}},
        PlacementCase{"turned a quarter", "bar.svg", "", {0, 0, 0}, {1, 1, 1}, 90, Color::white(), false, false,
                      {{100, 5, kRed}, {100, 195, kRed}, {70, 100, kBlack}, {130, 100, kBlack}}},
        PlacementCase{"half opacity", "red.svg", "", {0, 0, 0}, {1, 1, 1}, 0, Color{1, 1, 1, 0.5f}, false, false,
                      {{100, 100, Rgb{128, 0, 0}}}},
        PlacementCase{"tinted", "red.svg", "", {0, 0, 0}, {1, 1, 1}, 0, Color{0.5f, 1, 1, 1}, false, false,
                      {{100, 100, Rgb{128, 0, 0}}}},
        PlacementCase{"as drawn", "stripes.svg", "", {0, 0, 0}, {1, 1, 1}, 0, Color::white(), false, false,
                      {{70, 100, kRed}, {130, 100, kGreen}}},
        PlacementCase{"flipped in x", "stripes.svg", "", {0, 0, 0}, {1, 1, 1}, 0, Color::white(), true, false,
                      {{70, 100, kGreen}, {130, 100, kRed}}},
        PlacementCase{"flipped about an off-centre pivot", "stripes.svg", R"({"pivot": [0, 0.5]})", {0, 0, 0},
                      {1, 1, 1}, 0, Color::white(), true, false,
                      {{20, 100, kGreen}, {80, 100, kRed}, {120, 100, kBlack}}}));

// ---- sorting ----------------------------------------------------------------------------------

struct SortSide {
    // The layer is set by name and ranks by its place in the layer list, not alphabetically: the
    // cases rely on Background being under Default and UI, and on Foreground being above Default.
    const char* layer;
    int order;
    // The camera looks towards positive z, so a larger z is farther away and, when layer and order
    // are equal, is drawn earlier and ends up underneath.
    float z;
};
struct SortCase {
    const char* name;
    SortSide red, green;  // red is enabled first
    bool perspective;
    Rgb top;
};
// Prints the name for the same reason as the PrintTo of PlacementCase.
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class Sorting : public DrawFixture, public ::testing::WithParamInterface<SortCase> {};

TEST_P(Sorting, DecidesWhichOverlapIsOnTop) {
    const SortCase& c = GetParam();
    d->content().Write("sprites/red.svg", SquareSvg(100, "#ff0000"));
    d->content().Write("sprites/green.svg", SquareSvg(100, "#00ff00"));
    Camera* cam = d->AddCamera();
    if (c.perspective) {
        // Both sprites lie on the view axis, so the centre pixel is covered by both however much
        // perspective shrinks the farther one; only the drawing order can decide its colour.
        cam->orthographic = false;
        cam->fieldOfView = 60;
    }
    // Places a sprite with x and y at 0, so the two pictures fully overlap in the orthographic
    // cases. The calls below run red first, which makes green the later enabled one in the case
    // where everything else is equal.
    auto place = [&](const char* file, const SortSide& s) {
        SpriteRenderer* sr = d->AddSprite(file, std::string("sprites/") + file, {0, 0, s.z});
        sr->SetSortingLayerName(s.layer);
        sr->sortingOrder = s.order;
        return sr;
    };
    place("red.svg", c.red);
    place("green.svg", c.green);
    d->Frame();
    // An error logged during setup or the frame fails the case even if the top colour happens to
    // be right. The front() in the message is reached only when the list is not empty.
    EXPECT_TRUE(d->harness().log().errors().empty()) << d->harness().log().errors().front();
    EXPECT_TRUE(Near(d->At(100, 100), c.top)) << d->At(100, 100);
}

// The keys are tried in turn: layer, then order, then distance, then enabling order. Most cases
// set a weaker key against a stronger one. For example, Foreground with order -5 still beats
// Default with order 100, and order 1 at z 3 still covers order 0 at z 0.
INSTANTIATE_TEST_SUITE_P(
    Order, Sorting,
    ::testing::Values(
        SortCase{"higher order in the layer", {"Default", 1, 0}, {"Default", 0, 0}, false, kRed},
        SortCase{"negative order goes under", {"Default", 0, 0}, {"Default", -3, 0}, false, kRed},
        SortCase{"later layer beats any order", {"Foreground", -5, 0}, {"Default", 100, 0}, false, kRed},
        SortCase{"earlier layer under", {"Background", 9, 0}, {"UI", -9, 0}, false, kGreen},
        SortCase{"farther along the view is drawn first", {"Default", 0, 0}, {"Default", 0, 1}, false, kRed},
        SortCase{"nearer along the view on top", {"Default", 0, 2}, {"Default", 0, 0}, false, kGreen},
        SortCase{"all equal: the later enabled on top", {"Default", 0, 0}, {"Default", 0, 0}, false, kGreen},
        SortCase{"perspective: farther first", {"Default", 0, 0}, {"Default", 0, 3}, true, kRed},
        SortCase{"perspective: order before distance", {"Default", 0, 0}, {"Default", 1, 3}, true, kGreen}));

// ---- nine-slice and tiles ---------------------------------------------------------------------

// Blue with 20 px red corners and a 20 px border all round.
const char* kCornered = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <rect width="100" height="100" fill="#0000ff"/>
  <rect width="20" height="20" fill="#ff0000"/><rect x="80" width="20" height="20" fill="#ff0000"/>
  <rect y="80" width="20" height="20" fill="#ff0000"/><rect x="80" y="80" width="20" height="20" fill="#ff0000"/></svg>)";

struct SliceCase {
    const char* name;
    SpriteDrawMode mode;
    // Drawn size in units for the sliced cases. The Simple case passes zero and still expects a
    // full picture, because there the area comes from the picture's own size times the scale.
    Vec2 size;
    Vec3 scale;
    std::vector<Probe> probes;
};
void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.name; }

class Slicing : public DrawFixture, public ::testing::WithParamInterface<SliceCase> {};

// Drawn 1.8 x 1.6 units around the centre: pixels 10..190 by 20..180.
TEST_P(Slicing, CornersKeepTheirSizeOnlyWhenSliced) {
    const SliceCase& c = GetParam();
    d->content().Write("sprites/panel.svg", kCornered);
    // The border is given in picture pixels and matches the 20 px red corners exactly, so a slice
    // cut at the wrong place would show red beyond a corner or blue within it.
    d->content().Write("sprites/panel.svg.json", R"({"border": [20, 20, 20, 20]})");
    d->AddCamera();
    SpriteRenderer* sr = d->AddSprite("Panel", "sprites/panel.svg", {0, 0, 0});
    sr->drawMode = c.mode;
    sr->size = c.size;
    sr->transform()->SetLocalScale(c.scale);
    d->Frame();
    ExpectProbes(*d, c.probes, c.name);
}

// Sliced, the lower left corner keeps its 20 px and covers 10..30 by 20..40, so (35, 25) is
// already blue. Stretched by 1.8 and 1.6 it grows to 36 x 32 px and covers 10..46 by 20..52, so
// the same pixel is red. At 0.2 units the panel is 20 px wide while its borders need 40, so each
// corner is halved to 10 px and the panel covers 90..110.
INSTANTIATE_TEST_SUITE_P(
    NineSlice, Slicing,
    ::testing::Values(
        SliceCase{"sliced", SpriteDrawMode::Sliced, {1.8f, 1.6f}, {1, 1, 1},
                  {{15, 25, kRed}, {185, 175, kRed}, {15, 175, kRed}, {185, 25, kRed},
                   {35, 25, kBlue}, {15, 50, kBlue}, {100, 100, kBlue}, {5, 100, kBlack}, {100, 185, kBlack}}},
        // The same area by stretching: the corners grow, which slicing exists to prevent.
        SliceCase{"stretched", SpriteDrawMode::Simple, {0, 0}, {1.8f, 1.6f, 1},
                  {{15, 25, kRed}, {35, 25, kRed}, {15, 46, kRed}, {100, 100, kBlue}}},
        // Smaller than both borders: the corners shrink together and fill it.
        SliceCase{"smaller than its borders", SpriteDrawMode::Sliced, {0.2f, 0.2f}, {1, 1, 1},
                  {{92, 92, kRed}, {108, 108, kRed}, {85, 100, kBlack}}}));

TEST_F(DrawFixture, TiledSpriteRepeatsAcrossItsSize) {
    d->content().Write("sprites/stripes.svg", kStripes);
    d->AddCamera();
    SpriteRenderer* sr = d->AddSprite("Tiles", "sprites/stripes.svg", {0, 0, 0});
    sr->drawMode = SpriteDrawMode::Tiled;
    // One tile is 1 unit wide, so this asks for 1.6 tiles. Tiling starts at the left edge and the
    // last tile is cut off rather than squeezed, which leaves only 10 px of its green half.
    sr->size = {1.6f, 1};
    d->Frame();
    // 1.6 units from pixel 20: red 20..70, green 70..120, red 120..170, green 170..180.
    ExpectProbes(*d, {{45, 100, kRed}, {95, 100, kGreen}, {145, 100, kRed}, {175, 100, kGreen}, {185, 100, kBlack},
                      {15, 100, kBlack}},
                 "tiled");
}

TEST_F(DrawFixture, TiledSpriteWithABorderRepeatsOnlyItsMiddle) {
    // 100 px: 20 px red edges left and right, a 60 px middle half blue half green.
    d->content().Write("sprites/rail.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
      <rect width="100" height="100" fill="#ff0000"/><rect x="20" width="30" height="100" fill="#0000ff"/>
      <rect x="50" width="30" height="100" fill="#00ff00"/></svg>)");
    // The first and third entries are the left and right borders; top and bottom have none. The
    // red edges are therefore drawn once each at their own width and only the middle is repeated.
    d->content().Write("sprites/rail.svg.json", R"({"border": [20, 0, 20, 0]})");
    d->AddCamera();
    SpriteRenderer* sr = d->AddSprite("Rail", "sprites/rail.svg", {0, 0, 0});
    sr->drawMode = SpriteDrawMode::Tiled;
    // 160 px less the two 20 px edges leaves 120 px, exactly two tiles of the 60 px middle. No
    // tile is cut, so the expected colours do not depend on how a remainder is treated.
    sr->size = {1.6f, 1};
    d->Frame();
    // Pixels 20..180: red 20..40, then blue/green tiles of 60 px from 40 to 160, red 160..180.
    ExpectProbes(*d, {{30, 100, kRed}, {55, 100, kBlue}, {85, 100, kGreen}, {115, 100, kBlue}, {145, 100, kGreen},
                      {170, 100, kRed}},
                 "tiled with border");
}

// ---- lines ------------------------------------------------------------------------------------

TEST_F(DrawFixture, LineIsDrawnAtItsWidthAndJoinsItsBends) {
    d->AddCamera();
    auto* go = d->world().CreateGameObject("Line");
    auto* line = go->AddComponent<LineRenderer>();
    // In pixels the line runs from (20, 50) to (140, 50) and up to (140, 170). At 20 px wide the
    // first leg covers rows 40 to 60 and the second columns 130 to 150, so the outer corner of the
    // bend lies at (150, 40).
    line->positions = {{-0.8f, -0.5f, 0}, {0.4f, -0.5f, 0}, {0.4f, 0.7f, 0}};
    line->SetWidth(0.2f);
    line->color = {0, 0, 1, 1};
    d->Frame();
    ExpectProbes(*d,
                 {{30, 50, kBlue}, {100, 42, kBlue}, {100, 58, kBlue}, {100, 65, kBlack}, {100, 35, kBlack},
                  {15, 50, kBlack},                       // before its start
                  {140, 120, kBlue}, {152, 120, kBlack},  // the upright leg, 20 px wide
                  {148, 45, kBlue}},                      // the outside of the bend is filled by the mitre
                 "line");
    // Two segments of one quad each. The mitre is made by moving the corners the quads already
    // have; a separate piece for the join would raise this count.
    EXPECT_EQ(d->renderer().stats().vertices, 8);
}

TEST_F(DrawFixture, LineInLocalSpaceFollowsItsObject) {
    d->AddCamera();
    auto* go = d->world().CreateGameObject("Line");
    go->transform()->SetPosition({0.5f, 0.5f, 0});
    auto* line = go->AddComponent<LineRenderer>();
    // The points are now relative to the object at (0.5, 0.5), so the line covers columns 120 to
    // 180 around row 150. Read as world positions it would run through (100, 100), which the last
    // probe rules out.
    line->useWorldSpace = false;
    line->positions = {{-0.3f, 0, 0}, {0.3f, 0, 0}};
    line->SetWidth(0.1f);
    line->color = {1, 0, 0, 1};
    d->Frame();
    ExpectProbes(*d, {{150, 150, kRed}, {150, 100, kBlack}, {100, 100, kBlack}}, "local line");
}

// ---- materials --------------------------------------------------------------------------------

struct ScrollCase {
    // Added to the texture coordinate, in whole pictures: 1 is one full repeat and leaves the view
    // unchanged. The scale multiplies the coordinate, so 2 shows the picture twice across.
    Vec2 offset;
    Vec2 scale;
    std::vector<Probe> probes;
};

class Scrolling : public DrawFixture, public ::testing::WithParamInterface<ScrollCase> {};

// A material's own repeating texture over the whole view (2 x 2 units); u runs 0..1 across.
TEST_P(Scrolling, MaterialOffsetScrollsARepeatingTexture) {
    const ScrollCase& c = GetParam();
    d->content().Write("sprites/stripes.svg", kStripes);
    // Repeat is needed because offsets and scales push u outside 0..1; with clamping, the pixels
    // beyond the picture would show only its edge colour.
    d->content().Write("materials/Water.json", R"({"texture": "sprites/stripes.svg", "wrap": "Repeat", "rasterScale": 1})");
    d->AddCamera();
    SpriteRenderer* sr = d->AddSprite("Water", "", {0, 0, 0});
    sr->material = Asset<Material>("materials/Water.json", Resources::Load<Material>("materials/Water.json"));
    ASSERT_TRUE(sr->material);
    // Exactly the size of the view, so pixel x shows u = x / 200 before offset and scale, which
    // makes the expected colours easy to work out.
    sr->size = {2, 2};
    d->Frame();  // drawn once at offset 0, then moved: the offset is read every frame
    // Changed on the loaded material between two frames, without touching the renderer, so the
    // second frame passes only if it takes the values from the material anew.
    sr->material->mainTextureOffset = c.offset;
    sr->material->mainTextureScale = c.scale;
    d->Frame();
    ExpectProbes(*d, c.probes, "offset " + std::to_string(c.offset.x));
}

// Red is u below 0.5, green above. With offset -0.25, pixel 30 has u = 0.15 - 0.25 = -0.1, which
// wraps to 0.9 and is green; pixel 100 gets 0.25, red. Offset 3.5 must look like 0.5, as whole
// repeats drop out. With scale 2, pixel 125 has u = 1.25, which wraps to 0.25, red.
INSTANTIATE_TEST_SUITE_P(
    Water, Scrolling,
    ::testing::Values(ScrollCase{{0, 0}, {1, 1}, {{50, 100, kRed}, {150, 100, kGreen}}},
                      ScrollCase{{0.5f, 0}, {1, 1}, {{50, 100, kGreen}, {150, 100, kRed}}},
                      ScrollCase{{3.5f, 0}, {1, 1}, {{50, 100, kGreen}, {150, 100, kRed}}},
                      ScrollCase{{-0.25f, 0}, {1, 1}, {{30, 100, kGreen}, {100, 100, kRed}, {170, 100, kGreen}}},
                      ScrollCase{{0, 0}, {2, 1}, {{25, 100, kRed}, {75, 100, kGreen}, {125, 100, kRed}, {175, 100, kGreen}}}));

TEST_F(DrawFixture, MaterialColourTintsTheSprite) {
    d->content().Write("sprites/white.svg", SquareSvg(100, "#ffffff"));
    d->content().Write("materials/Tint.json", R"({"color": [0, 1, 0, 1]})");
    d->AddCamera();
    SpriteRenderer* sr = d->AddSprite("S", "sprites/white.svg", {0, 0, 0});
    sr->material = Asset<Material>("materials/Tint.json", Resources::Load<Material>("materials/Tint.json"));
    // The colours multiply: white times (0, 1, 0) times (1, 1, 0) is green. If the material's
    // colour were left out, the sprite would be yellow.
    sr->color = {1, 1, 0, 1};
    d->Frame();
    ExpectProbes(*d, {{100, 100, kGreen}, {20, 20, kBlack}}, "tint");
}

// ---- cameras ----------------------------------------------------------------------------------

TEST_F(DrawFixture, CamerasDrawInDepthOrderIntoTheirRects) {
    Camera* right = d->AddCamera(1, {0, 1, 0, 1}, "Right");
    right->depth = 1;
    // The right half of the view, columns 100 to 200. Though this camera is created first, its
    // higher depth draws it last, and its green clear must stay within the rect so that column 50
    // remains blue.
    right->rect = {0.5f, 0, 0.5f, 1};
    Camera* whole = d->AddCamera(1, {0, 0, 1, 1}, "Whole");
    whole->depth = 0;
    d->Frame();
    EXPECT_EQ(d->renderer().stats().cameras, 2);
    ExpectProbes(*d, {{50, 100, kBlue}, {150, 100, kGreen}}, "depth order");
    right->depth = -1;  // now the whole view is drawn after it and covers it
    d->Frame();
    ExpectProbes(*d, {{50, 100, kBlue}, {150, 100, kBlue}}, "depth order swapped");
}

TEST_F(DrawFixture, CullingMaskSkipsObjectsOnOtherLayers) {
    d->content().Write("sprites/red.svg", SquareSvg(50, "#ff0000"));
    d->content().Write("sprites/green.svg", SquareSvg(50, "#00ff00"));
    Camera* cam = d->AddCamera();
    // One bit per layer: all layers but 8 are drawn. The hidden sprite lies well inside the view,
    // so only the mask can keep it out.
    cam->cullingMask = ~(1 << 8);
    d->AddSprite("Seen", "sprites/red.svg", {-0.5f, 0, 0});
    d->AddSprite("Hidden", "sprites/green.svg", {0.5f, 0, 0})->gameObject()->SetLayer(8);
    d->Frame();
    ExpectProbes(*d, {{50, 100, kRed}, {150, 100, kBlack}}, "culling mask");
}

TEST_F(DrawFixture, CameraClearingOnlyDepthKeepsWhatWasDrawnBefore) {
    d->content().Write("sprites/red.svg", SquareSvg(50, "#ff0000"));
    Camera* back = d->AddCamera(1, {0, 0, 1, 1}, "Back");
    // Keeps the back camera from drawing the sprite on layer 9, so the red in the middle can only
    // come from the front camera.
    back->cullingMask = 1;  // layer 0
    Camera* front = d->AddCamera(1, {0, 1, 0, 1}, "Front");
    front->depth = 1;
    // The front camera's background colour is green, yet (20, 20) must still be blue: a colour
    // clear would have wiped what the back camera left there.
    front->clearFlags = CameraClearFlags::Depth;
    front->cullingMask = 1 << 9;
    d->AddSprite("Over", "sprites/red.svg", {0, 0, 0})->gameObject()->SetLayer(9);
    d->Frame();
    ExpectProbes(*d, {{100, 100, kRed}, {20, 20, kBlue}}, "depth-only camera");
}

TEST_F(DrawFixture, OffscreenSpritesAreCulledNotDrawn) {
    d->content().Write("sprites/red.svg", SquareSvg(50, "#ff0000"));
    d->AddCamera();
    d->AddSprite("In", "sprites/red.svg", {0, 0, 0});
    // At 5 units the sprite is centred far beyond the view's right edge at 1 unit. A culled sprite
    // is counted in culled and not in drawables, so each count is 1.
    d->AddSprite("Out", "sprites/red.svg", {5, 0, 0});
    d->Frame();
    EXPECT_EQ(d->renderer().stats().drawables, 1);
    EXPECT_EQ(d->renderer().stats().culled, 1);
}

TEST(DrawAcrossContexts, CachedSpriteDrawsAgainInANewWindow) {
    // This test opens its own windows instead of using the fixture, so it has to check for a
    // display itself.
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    testing_support::TempDir content;
    content.Write("sprites/red.svg", SquareSvg(100, "#ff0000"));
    // Declared outside the loop so that the sprite and its texture outlive the first window and
    // meet the second one as the same objects.
    std::shared_ptr<Sprite> kept;
    for (int round = 0; round < 2; ++round) {
        // The second window has a new GL context: the texture was uploaded to the first one and
        // its pixels dropped, so it must be read from the file again.
        testing_support::DrawHarness d;
        ASSERT_NE(d.window(), nullptr) << d.openError();
        // Each round has a new world, which must be pointed at the same content folder; otherwise
        // the second round could not read the picture again.
        d.world().SetAssetsRoot(content.str());
        d.AddCamera();
        SpriteRenderer* sr = d.AddSprite("S", "", {0, 0, 0});
        // Loaded in the first round only. Loading again in the second could hand out a fresh
        // sprite and would no longer show that an already uploaded one recovers.
        if (!kept) kept = Resources::Load<Sprite>("sprites/red.svg");
        ASSERT_TRUE(kept);
        sr->sprite = Asset<Sprite>("sprites/red.svg", kept);
        d.Frame();
        EXPECT_TRUE(Near(d.At(100, 100), kRed)) << "round " << round << ": " << d.At(100, 100);
        // Checked after the draw in both rounds: the pixels read again for the second window must
        // be dropped after their upload as well.
        EXPECT_TRUE(kept->texture()->pixels().empty()) << "uploaded pixels are not kept";
    }
}

}  // namespace
