// Sprites, textures and materials load headless: world sizes and pivots from the art
// convention, clear errors naming the file and the field, and no GL at all.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "support/DrawHarness.h"
#include "support/Harness.h"

using namespace eng;
using testing_support::Harness;
using testing_support::TempDir;

namespace {

// Writes small asset files to a temporary folder, loads them as sprites, textures and materials,
// and checks either the resulting object or the logged errors. A Harness is built on the folder's
// path after the files are written, and its log collects what went wrong. The tests run without a
// window except the last, which draws through a DrawHarness to force a picture to be decoded. The
// helper below varies only the attributes of the root element; the XML declaration and comment it
// puts in front mean that size reading has to get past both.
std::string Svg(const std::string& rootAttributes) {
    return "<?xml version=\"1.0\"?>\n<!-- drawn for the game -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" " +
           rootAttributes + "><rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";
}

void WritePng(const TempDir& dir, const std::string& relative, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    // IMG_SavePNG makes no folders. The empty write through TempDir puts the file and its folder
    // in place, and the PNG then overwrites it.
    dir.Write(relative, "");
    // A fatal assertion needs a function returning void and leaves only this helper; the calling
    // test goes on after it.
    ASSERT_EQ(IMG_SavePNG(s, (dir.path() / relative).string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// One file to write and the sprite expected from it. An empty sidecar string means that none is
// written. The size is in world units, the pivot a fraction of the size, and the border holds its
// four numbers in the order the sidecar lists them.
struct SizeCase {
    const char* name;
    std::string svgRoot;  // attributes of <svg>; empty: a 40 x 20 PNG
    const char* sidecar;
    Vec2 size;
    Vec2 pivot;
    SpriteBorder border;
};
// GoogleTest finds this overload by argument type and prints the case's name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class SpriteSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SpriteSizes, WorldSizeAndPivotFollowTheConvention) {
    const SizeCase& c = GetParam();
    TempDir content;
    std::string file = c.svgRoot.empty() ? "sprites/s.png" : "sprites/s.svg";
    if (c.svgRoot.empty()) WritePng(content, file, 40, 20);
    else content.Write(file, Svg(c.svgRoot));
    // The sidecar's name is the whole file name with .json added, so sprites/s.svg has
    // sprites/s.svg.json.
    if (*c.sidecar) content.Write(file + ".json", c.sidecar);
    Harness h(content.str());
    auto sprite = Resources::Load<Sprite>(file);
    ASSERT_TRUE(sprite) << h.log().errors().front();
    EXPECT_NEAR(sprite->size().x, c.size.x, 1e-4f);
    EXPECT_NEAR(sprite->size().y, c.size.y, 1e-4f);
    EXPECT_EQ(sprite->pivot(), c.pivot);
    EXPECT_EQ(sprite->border(), c.border);
    // The pivot sits at the origin, so the lower left corner is minus pivot times size: a size of
    // (1, 0.6) with the pivot (0, 1) starts at (0, -0.6).
    Rect b = sprite->localBounds();
    EXPECT_NEAR(b.x, -c.pivot.x * c.size.x, 1e-4f);
    EXPECT_NEAR(b.y, -c.pivot.y * c.size.y, 1e-4f);
    EXPECT_EQ(sprite->name(), file);
    EXPECT_TRUE(h.log().errors().empty());
}

// Sizes are document pixels over pixels per unit, 100 unless the sidecar says otherwise: 0.5in is
// 48 px and so 0.48 units, while 300 px at 50 a unit is 6. Written pixel sizes win over the
// viewBox, as in the second case, where 30 x 15 is ignored. The case names hold spaces, which
// GoogleTest does not allow in test names, so the tests are numbered and the name shows only
// through PrintTo.
INSTANTIATE_TEST_SUITE_P(
    Files, SpriteSizes,
    ::testing::Values(
        SizeCase{"px at 100 a unit", R"(width="300" height="150")", "", {3, 1.5f}, {0.5f, 0.5f}, {}},
        SizeCase{"px with units written", R"(width="300px" height="150px" viewBox="0 0 30 15")", "", {3, 1.5f}, {0.5f, 0.5f}, {}},
        SizeCase{"inches at 96 px", R"(width="1in" height="0.5in")", "", {0.96f, 0.48f}, {0.5f, 0.5f}, {}},
        SizeCase{"viewBox alone", R"(viewBox="0 0 50 25")", "", {0.5f, 0.25f}, {0.5f, 0.5f}, {}},
        SizeCase{"percent falls back to the viewBox", R"(width="100%" height="100%" viewBox="0,0,80,40")", "",
                 {0.8f, 0.4f}, {0.5f, 0.5f}, {}},
        SizeCase{"sidecar pixels per unit", R"(width="300" height="150")", R"({"pixelsPerUnit": 50})", {6, 3},
                 {0.5f, 0.5f}, {}},
        SizeCase{"sidecar pivot and border", R"(width="100" height="60")",
                 R"({"pivot": [0, 1], "border": [10, 5, 20, 15]})", {1, 0.6f}, {0, 1}, {10, 5, 20, 15}},
        SizeCase{"raster scale changes detail, not size", R"(width="100" height="60")", R"({"rasterScale": 4})",
                 {1, 0.6f}, {0.5f, 0.5f}, {}},
        SizeCase{"png pixels", "", "", {0.4f, 0.2f}, {0.5f, 0.5f}, {}},
        SizeCase{"png with a sidecar", "", R"({"pixelsPerUnit": 20, "pivot": [0.25, 0]})", {2, 1}, {0.25f, 0}, {}}));

// The texture reports its size, 1000 px times a raster scale of 3, without having made the raster:
// it holds no pixels, and its GL name is 0, which GL never hands out for a texture.
TEST(SpriteLoad, HeadlessLoadMakesNoGLAndKeepsNoPixels) {
    TempDir content;
    content.Write("sprites/big.svg", Svg(R"(width="1000" height="500")"));
    content.Write("sprites/big.svg.json", R"({"rasterScale": 3})");
    Harness h(content.str());
    auto sprite = Resources::Load<Sprite>("sprites/big.svg");
    ASSERT_TRUE(sprite);
    // The raster size is what a window would get, capped at the load limit.
    EXPECT_EQ(sprite->texture()->width(), 3000);
    EXPECT_EQ(sprite->texture()->height(), 1500);
    EXPECT_TRUE(sprite->texture()->pixels().empty());
    EXPECT_EQ(sprite->texture()->glName(), 0u);
}

// Both sides shrink by the same factor when the longer one passes the limit, so the proportions
// hold up to rounding: 204.8 becomes 205.
TEST(SpriteLoad, RasterIsCappedAtTheLoadLimitKeepingTheWorldSize) {
    TempDir content;
    content.Write("sprites/strip.svg", Svg(R"(width="6000" height="300")"));
    Harness h(content.str());
    auto sprite = Resources::Load<Sprite>("sprites/strip.svg");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture()->width(), Texture::kMaxLoadSize);
    EXPECT_EQ(sprite->texture()->height(), 205);  // 300 * 4096 / 6000, rounded
    // The world size comes from the document's 6000 px at 100 a unit, not from the capped raster.
    EXPECT_FLOAT_EQ(sprite->size().x, 60);
}

TEST(SpriteLoad, TexturesAreSharedPerFileScaleAndWrap) {
    TempDir content;
    content.Write("sprites/w.svg", Svg(R"(width="64" height="64")"));
    Harness h(content.str());
    std::string e;
    std::string full = Resources::FullPath("sprites/w.svg");
    auto a = Texture::Load(full, "sprites/w.svg", 2, TextureWrapMode::Clamp, e);
    auto b = Texture::Load(full, "sprites/w.svg", 2, TextureWrapMode::Clamp, e);
    auto repeat = Texture::Load(full, "sprites/w.svg", 2, TextureWrapMode::Repeat, e);
    auto finer = Texture::Load(full, "sprites/w.svg", 4, TextureWrapMode::Clamp, e);
    // All four pointers are held together from here on, so different addresses really mean
    // different textures and none can be a reused allocation.
    ASSERT_TRUE(a && b && repeat && finer) << e;
    EXPECT_EQ(a, b);
    EXPECT_NE(a, repeat);
    EXPECT_NE(a, finer);
    EXPECT_EQ(finer->width(), 256);
    auto sprite = Resources::Load<Sprite>("sprites/w.svg");
    // This matches only while a sprite without a sidecar asks for raster scale 2 and Clamp, the
    // values given for the first texture. A change of either default breaks this check.
    EXPECT_EQ(sprite->texture(), a) << "the sprite uses the cached texture";
}

// Null contents leave the file out altogether, which is not the same as writing an empty one. All
// the fragments have to appear in the one error logged.
struct BadCase {
    const char* name;
    const char* file;      // asset path
    const char* contents;  // nullptr: not written
    const char* sidecar;   // nullptr: none
    std::vector<std::string> fragments;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadSprites : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadSprites, FailWithTheFileAndTheField) {
    const BadCase& c = GetParam();
    TempDir content;
    if (c.contents) content.Write(c.file, c.contents);
    if (c.sidecar) content.Write(std::string(c.file) + ".json", c.sidecar);
    Harness h(content.str());
    EXPECT_EQ(Resources::Load<Sprite>(c.file), nullptr);
    // Exactly one error is expected, so a failure that is logged again by a caller further up
    // would fail here. The check is fatal because the loop below reads the first entry.
    ASSERT_EQ(h.log().errors().size(), 1u);
    for (const std::string& f : c.fragments)
        EXPECT_NE(h.log().errors()[0].find(f), std::string::npos) << h.log().errors()[0] << "\nlacks: " << f;
}

// A sound 100 x 100 document, so that in the sidecar cases the sidecar is the only thing that can
// fail.
const char* kGoodSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100"/></svg>)";

// Sidecar errors must name the sidecar and not the picture it belongs to. The pivot [50, 50] is
// refused because pivots are fractions from 0 to 1. In the border case each 60 would fit alone,
// but left and right together take 120 of the 100 px.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSprites,
    ::testing::Values(
        BadCase{"missing file", "sprites/none.svg", nullptr, nullptr, {"sprites/none.svg", "missing"}},
        BadCase{"missing png", "sprites/none.png", nullptr, nullptr, {"sprites/none.png", "missing"}},
        BadCase{"not SVG", "sprites/a.svg", "hello", nullptr, {"sprites/a.svg", "not an SVG document"}},
        BadCase{"no size", "sprites/a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>", nullptr,
                {"sprites/a.svg", "neither width and height nor a viewBox"}},
        BadCase{"odd unit", "sprites/a.svg", "<svg width=\"3em\" height=\"2em\"></svg>", nullptr,
                {"sprites/a.svg", "width", "3em"}},
        BadCase{"broken png", "sprites/a.png", "not a png at all", nullptr, {"sprites/a.png", "cannot be decoded"}},
        BadCase{"other format", "sprites/a.jpg", "x", nullptr, {"sprites/a.jpg", ".svg or .png"}},
        BadCase{"sidecar not JSON", "sprites/a.svg", kGoodSvg, "{\"pivot\": ", {"sprites/a.svg.json", "malformed JSON"}},
        BadCase{"sidecar unknown field", "sprites/a.svg", kGoodSvg, R"({"pivt": [0, 0]})",
                {"sprites/a.svg.json", "'pivt'", "no such field"}},
        BadCase{"pivot of one number", "sprites/a.svg", kGoodSvg, R"({"pivot": [0.5]})",
                {"sprites/a.svg.json", "'pivot'"}},
        BadCase{"pivot in pixels", "sprites/a.svg", kGoodSvg, R"({"pivot": [50, 50]})",
                {"sprites/a.svg.json", "'pivot'", "0 to 1"}},
        BadCase{"zero pixels per unit", "sprites/a.svg", kGoodSvg, R"({"pixelsPerUnit": 0})",
                {"sprites/a.svg.json", "'pixelsPerUnit'"}},
        BadCase{"pixels per unit as text", "sprites/a.svg", kGoodSvg, R"({"pixelsPerUnit": "100"})",
                {"sprites/a.svg.json", "'pixelsPerUnit'", "expected a number"}},
        BadCase{"border of three", "sprites/a.svg", kGoodSvg, R"({"border": [1, 2, 3]})",
                {"sprites/a.svg.json", "'border'", "4 numbers"}},
        BadCase{"border wider than the sprite", "sprites/a.svg", kGoodSvg, R"({"border": [60, 0, 60, 0]})",
                {"sprites/a.svg.json", "'border'", "100 x 100"}},
        BadCase{"raster scale too large", "sprites/a.svg", kGoodSvg, R"({"rasterScale": 50})",
                {"sprites/a.svg.json", "'rasterScale'"}}));

TEST(SpriteLoad, SceneNamingABadSpriteFailsWithSceneObjectFieldAndFile) {
    TempDir content;
    content.Write("sprites/a.svg", kGoodSvg);
    content.Write("sprites/a.svg.json", R"({"pivot": "centre"})");
    content.Write("scenes/S.json", R"({"objects": [{"name": "Ship", "components": [
        {"type": "SpriteRenderer", "sprite": "sprites/a.svg"}]}]})");
    Harness h(content.str());
    EXPECT_FALSE(h.Load("S"));
    // The errors are joined before the search, so the test does not depend on how many there are
    // or on which of them names the scene, the object or the sidecar.
    std::string all;
    for (auto& e : h.log().errors()) all += e + "\n";
    for (const char* f : {"scenes/S.json", "Ship", "sprite", "sprites/a.svg.json", "'pivot'"})
        EXPECT_NE(all.find(f), std::string::npos) << all << "lacks: " << f;
}

TEST(SpriteLoad, SceneSetsRendererFieldsAndSortingLayerByName) {
    TempDir content;
    // The position in this list is the layer's index and its drawing order: Default is 1 and
    // Foreground is 2, the values checked below.
    content.Write("settings/project.json", R"({"sortingLayers": ["Background", "Default", "Foreground", "UI"]})");
    content.Write("sprites/a.svg", kGoodSvg);
    content.Write("scenes/S.json", R"({"objects": [
        {"name": "Panel", "transform": {"position": [2, 1, 0], "scale": [2, 1, 1]}, "components": [
          {"type": "SpriteRenderer", "sprite": "sprites/a.svg", "drawMode": "Sliced", "size": [3, 2],
           "sortingLayerName": "Foreground", "sortingOrder": 4, "flipY": true, "color": "#ff000080",
           "maskInteraction": "VisibleOutsideMask"}]},
        {"name": "Odd", "components": [{"type": "SpriteRenderer", "sprite": "sprites/a.svg", "sortingLayerName": "Sky"}]}]})");
    Harness h(content.str());
    // The load succeeds although the object Odd names an unknown layer: that is logged as an error
    // but does not stop the scene, unlike a sprite that fails to load.
    ASSERT_TRUE(h.Load("S")) << h.world().fatalMessage();
    auto* sr = h.world().Find("Panel")->GetComponent<SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    EXPECT_EQ(sr->drawMode, SpriteDrawMode::Sliced);
    EXPECT_EQ(sr->sortingLayerIndex(), 2);
    EXPECT_EQ(sr->sortingOrder, 4);
    EXPECT_TRUE(sr->flipY);
    EXPECT_EQ(sr->maskInteraction, SpriteMaskInteraction::VisibleOutsideMask);
    // The last two hex digits of the colour are its alpha: 80 is 128 of 255.
    EXPECT_NEAR(sr->color.a, 128.f / 255.f, 1e-4f);
    // Bounds: 3 x 2 around the pivot, times the scale, at the position.
    Bounds b = sr->bounds();
    // The size of 3 x 2 times the scale (2, 1) is 6 x 2; centred on (2, 1) it spans x from -1 to 5
    // and y from 0 to 2.
    EXPECT_NEAR(b.min.x, -1, 1e-4f);
    EXPECT_NEAR(b.max.x, 5, 1e-4f);
    EXPECT_NEAR(b.min.y, 0, 1e-4f);
    EXPECT_NEAR(b.max.y, 2, 1e-4f);

    auto* odd = h.world().Find("Odd")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(odd->sortingLayerIndex(), 1) << "an unknown layer draws on Default";
    ASSERT_EQ(h.log().errors().size(), 1u);
    for (const char* f : {"Odd", "sortingLayerName", "\"Sky\"", "Background, Default, Foreground, UI"})
        EXPECT_NE(h.log().errors()[0].find(f), std::string::npos) << h.log().errors()[0] << " lacks: " << f;
}

TEST(SpriteLoad, HeadlessFramesDrawNothingAndCallNoGL) {
    TempDir content;
    content.Write("sprites/a.svg", kGoodSvg);
    content.Write("scenes/S.json", R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
        {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "sprites/a.svg"}]}]})");
    Harness h(content.str());
    ASSERT_TRUE(h.Load("S"));
    Renderer& r = h.world().service<Renderer>();
    // Submitting a quad without a window has to be harmless, as interface code does it whether or
    // not anything is drawn.
    r.SubmitQuad(ScreenQuad::FromRect({0, 0, 10, 10}));
    h.Step(3);
    // The sprite is still listed as drawable when there is no window; only the drawing is left
    // out, so the camera and draw call counts stay 0.
    EXPECT_EQ(r.drawableCount(), 1u);
    EXPECT_FALSE(r.drawing());
    EXPECT_EQ(r.stats().drawCalls, 0);
    EXPECT_EQ(r.stats().cameras, 0);
    EXPECT_TRUE(r.ReadFramebuffer().empty());
    std::string error;
    EXPECT_FALSE(Screenshot::Save(r, "never-written.png", error));
    EXPECT_NE(error.find("no window"), std::string::npos) << error;
    // The count is read with no step in between, so the renderer has to leave the list during
    // SetActive itself and not at the next frame.
    h.world().Find("A")->SetActive(false);
    EXPECT_EQ(r.drawableCount(), 0u) << "a disabled renderer leaves the list";
}

struct BadMaterialCase {
    const char* name;
    const char* json;
    std::vector<std::string> fragments;
};
void PrintTo(const BadMaterialCase& c, std::ostream* os) { *os << c.name; }

class BadMaterials : public ::testing::TestWithParam<BadMaterialCase> {};

TEST_P(BadMaterials, FailWithTheFileAndTheField) {
    TempDir content;
    content.Write("materials/M.json", GetParam().json);
    // Written for every case, so that in the wrap case the texture exists and the wrap value is
    // the only fault.
    content.Write("sprites/w.svg", kGoodSvg);
    Harness h(content.str());
    EXPECT_EQ(Resources::Load<Material>("materials/M.json"), nullptr);
    ASSERT_EQ(h.log().errors().size(), 1u);
    for (const std::string& f : GetParam().fragments)
        EXPECT_NE(h.log().errors()[0].find(f), std::string::npos) << h.log().errors()[0] << " lacks: " << f;
}

// A missing texture must be reported with the material, the field and the texture's own path,
// since the material is the file to correct. The field offset is refused because the known name is
// mainTextureOffset; an unknown field fails the load instead of being skipped.
INSTANTIATE_TEST_SUITE_P(
    Files, BadMaterials,
    ::testing::Values(BadMaterialCase{"missing texture", R"({"texture": "sprites/none.svg"})",
                                      {"materials/M.json", "'texture'", "sprites/none.svg", "missing"}},
                      BadMaterialCase{"unknown wrap", R"({"texture": "sprites/w.svg", "wrap": "Mirror"})",
                                      {"materials/M.json", "'wrap'", "Clamp, Repeat"}},
                      BadMaterialCase{"unknown field", R"({"offset": [0, 0]})", {"materials/M.json", "'offset'"}},
                      BadMaterialCase{"colour of two", R"({"color": [1, 1]})", {"materials/M.json", "'color'"}}));

TEST(SpriteLoad, MaterialReadsItsFields) {
    TempDir content;
    content.Write("sprites/w.svg", Svg(R"(width="64" height="32")"));
    content.Write("materials/Water.json", R"({"texture": "sprites/w.svg", "color": [0.5, 0.5, 1, 1],
        "mainTextureOffset": [0.25, 0], "mainTextureScale": [8, 1], "rasterScale": 1})");
    Harness h(content.str());
    auto m = Resources::Load<Material>("materials/Water.json");
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->mainTexture);
    EXPECT_EQ(m->mainTexture->wrapMode(), TextureWrapMode::Repeat) << "repeat is the default for materials";
    // A raster scale of 1 gives one texel for each document pixel; the scale of 2 that sprites get
    // by default would make it 128.
    EXPECT_EQ(m->mainTexture->width(), 64);
    EXPECT_EQ(m->color, (Color{0.5f, 0.5f, 1, 1}));
    EXPECT_EQ(m->mainTextureOffset, (Vec2{0.25f, 0}));
    EXPECT_EQ(m->mainTextureScale, (Vec2{8, 1}));
    // The first pointer is still held, so the second load must find that same object and not build
    // an equal one.
    EXPECT_EQ(Resources::Load<Material>("materials/Water.json"), m) << "one shared material per file";
}

}  // namespace

namespace {

// A PNG whose header is sound and whose body is not: its size is read from the header at load,
// and the body is only found wanting when the picture is first drawn.
std::string PngHeaderOnly(int w, int h) {
    // The length is given because the text holds zero bytes, at which a plain literal would end: 8
    // bytes of signature, 4 of chunk length and 4 of chunk type make 16.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // PNG stores width and height as four bytes each, highest first: 300 becomes 00 00 01 2c.
    for (int v : {w, h})
        for (int shift : {24, 16, 8, 0}) s.push_back(char((v >> shift) & 0xff));
    // Again an explicit length for the zero bytes: 5 bytes finish the header fields and 33 of text
    // stand where the checksum and the compressed data belong.
    return s + std::string("\x08\x06\0\0\0garbage, not a compressed picture", 38);
}

// The body cannot be decoded, so a load that tried would log an error. The sprite comes out 300 px
// wide, 3 units, with an empty log.
TEST(SpriteLoad, PngSizeComesFromItsHeaderWithoutDecoding) {
    TempDir content;
    content.Write("sprites/hollow.png", PngHeaderOnly(300, 120));
    Harness h(content.str());
    auto sprite = Resources::Load<Sprite>("sprites/hollow.png");
    ASSERT_TRUE(sprite) << (h.log().errors().empty() ? "" : h.log().errors().front());
    EXPECT_EQ(sprite->texture()->width(), 300);
    EXPECT_EQ(sprite->texture()->height(), 120);
    EXPECT_FLOAT_EQ(sprite->size().x, 3);
    EXPECT_TRUE(h.log().errors().empty());
}

TEST(SpriteLoad, BodyThatCannotBeDecodedIsReportedOnceOnFirstDraw) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    testing_support::DrawHarness d;
    ASSERT_NE(d.window(), nullptr) << d.openError();
    d.content().Write("sprites/hollow.png", PngHeaderOnly(50, 50));
    d.AddCamera();
    d.AddSprite("Hollow", "sprites/hollow.png", {0, 0, 0});
    // Nothing is logged yet, because adding the sprite reads only the header. The error has to
    // come from drawing it.
    ASSERT_TRUE(d.harness().log().errors().empty()) << d.harness().log().errors().front();
    d.Frame();
    // The second frame shows the same broken picture again; the count of one below fails if
    // decoding is tried and reported on every frame.
    d.Frame();
    const auto& errors = d.harness().log().errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("sprites/hollow.png"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("cannot be decoded"), std::string::npos) << errors[0];
}

}  // namespace
