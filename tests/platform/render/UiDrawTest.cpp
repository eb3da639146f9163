// The interface drawn through the renderer's screen pass: placement over the scene, sprite and
// text textures the right way up, nine-slicing from a sprite's sidecar, mask clipping that keeps
// batching, group opacity, and text uploaded once per surface.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Camera.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/text/Font.h"
#include "platform/text/TextCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/DrawHarness.h"

using namespace eng;
using testing_support::DrawFixture;
using testing_support::Rgb;

namespace {

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// Builds canvas trees by hand in the fixture's world. Pixels are read back with At after a Frame,
// with y counted up from the bottom, so a change made after the last Frame is not yet in what At
// returns.
class UiDraw : public DrawFixture {
protected:
    GameObject* Canvas() {
        // The object is created with a RectTransform as its transform; Rect below depends on the
        // same request for its cast.
        GameObject* go = d->world().CreateGameObject("Canvas", &ComponentType::Of<RectTransform>());
        // Inside this class the plain name Canvas is the method, so the component needs its
        // namespace.
        go->AddComponent<eng::Canvas>();
        return go;
    }
    // An element of `size` canvas units whose lower left corner is at `at` (scale 1: pixels).
    GameObject* Rect(GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
        GameObject* go = d->world().CreateGameObject(name, &ComponentType::Of<RectTransform>());
        // The cast is unchecked. It holds because the object was created with RectTransform just
        // above.
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetParent(parent->transform(), false);
        // With both anchors and the pivot at the lower left corner, the size delta is the size
        // itself and the anchored position is the corner. At {20, 30} with size {60, 40} the
        // element covers x 20..80 and y 30..70 of its parent.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);
        return go;
    }
    Image* Block(GameObject* parent, const std::string& name, Vec2 at, Vec2 size, Color c) {
        // No sprite is set, so the colour alone fills the rectangle.
        Image* img = Rect(parent, name, at, size)->AddComponent<Image>();
        img->color = c;
        return img;
    }
    Asset<TextureSource> Picture(const std::string& path) {
        std::string error;
        // Asks for the base type TextureSource, the way an Image refers to its picture. A failed
        // load is reported with the loader's error but does not stop the test, and the returned
        // asset is then empty.
        auto p = Resources::LoadAsset(typeid(TextureSource), path, error);
        EXPECT_TRUE(p) << error;
        return Asset<TextureSource>(path, std::static_pointer_cast<TextureSource>(p));
    }
    Text* Label(GameObject* parent, const std::string& name, Vec2 at, Vec2 size, const std::string& text) {
        // The font has to be in the content folder before Resources is asked for it by its
        // relative path. An existing copy is kept, so a test can make several labels.
        std::filesystem::create_directories(d->content().path() / "fonts");
        std::filesystem::copy_file(testing_support::SourceAssets() + "/fonts/NotoSans-Bold.ttf",
                                   d->content().path() / "fonts/Bold.ttf",
                                   std::filesystem::copy_options::skip_existing);
        Text* t = Rect(parent, name, at, size)->AddComponent<Text>();
        t->font = Asset<Font>("fonts/Bold.ttf", Resources::Load<Font>("fonts/Bold.ttf"));
        t->text = text;
        t->fontSize = 60;
        t->alignment = TextAnchor::MiddleCenter;
        return t;
    }
    // The brightest red channel inside a rectangle of the last frame.
    int BrightestRed(int x0, int y0, int x1, int y1) {
        // The upper bounds are excluded and an empty rectangle gives 0. A result of 0 therefore
        // means no red at all, which is only useful over a background without red.
        int best = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) best = std::max(best, d->At(x, y).r);
        return best;
    }
    UiRenderer& ui() { return d->renderer().uiRenderer(); }
};

TEST_F(UiDraw, ImagesCoverTheSceneWherePlaced) {
    // The camera clears to blue, so green in the checks below can only come from the backdrop
    // sprite.
    d->AddCamera(1, {0, 0, 1, 1});
    d->content().Write("sprites/green.svg", testing_support::SquareSvg(100, "#00ff00"));
    d->AddSprite("Backdrop", "sprites/green.svg", {0, 0, 0})->transform()->SetLocalScale({4, 4, 1});
    GameObject* canvas = Canvas();
    Block(canvas, "Red", {20, 30}, {60, 40}, {1, 0, 0, 1});
    d->Frame();
    // The block covers x 20..80 and y 30..70. These points lie 2 px inside two opposite corners,
    // the next two 2 px outside its right and upper edges.
    EXPECT_TRUE(Near(d->At(22, 32), kRed)) << d->At(22, 32);
    EXPECT_TRUE(Near(d->At(78, 68), kRed)) << d->At(78, 68);
    EXPECT_TRUE(Near(d->At(82, 50), kGreen)) << d->At(82, 50) << " the scene shows beside it";
    EXPECT_TRUE(Near(d->At(50, 72), kGreen)) << d->At(50, 72);
    // Counts the interface's quads only; the backdrop goes through the scene and is not among
    // them.
    EXPECT_EQ(ui().quadsSubmitted(), 1);
}

TEST_F(UiDraw, SpriteImagesAreTheRightWayUpAndSliceByTheirSidecar) {
    d->AddCamera();
    // Top half red, bottom half blue.
    d->content().Write("sprites/halves.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">
      <rect width="40" height="20" fill="#ff0000"/><rect y="20" width="40" height="20" fill="#0000ff"/></svg>)");
    // A red frame 10 px wide round a green middle.
    d->content().Write("sprites/frame.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">
      <rect width="40" height="40" fill="#ff0000"/><rect x="10" y="10" width="20" height="20" fill="#00ff00"/></svg>)");
    // The sidecar is found by the picture's full file name plus .json, so it is written before the
    // picture is first loaded. The four tens match the width of the red frame.
    d->content().Write("sprites/frame.svg.json", R"({"border": [10, 10, 10, 10]})");
    GameObject* canvas = Canvas();
    Rect(canvas, "Halves", {0, 100}, {80, 80})->AddComponent<Image>()->SetSprite(Picture("sprites/halves.svg"));
    Image* sliced = Rect(canvas, "Sliced", {100, 0}, {100, 80})->AddComponent<Image>();
    sliced->SetSprite(Picture("sprites/frame.svg"));
    sliced->type = ImageType::Sliced;
    // Same picture and size as the sliced one but with the type left alone, so the two differ only
    // in how the border is treated.
    Image* stretched = Rect(canvas, "Stretched", {0, 0}, {100, 80})->AddComponent<Image>();
    stretched->SetSprite(Picture("sprites/frame.svg"));
    d->Frame();
    // SVG counts y downward and At counts it upward. The image covers y 100..180, so its red half
    // is 140..180 and its blue half 100..140; an upside down upload would swap the two results.
    EXPECT_TRUE(Near(d->At(40, 170), kRed)) << d->At(40, 170) << " the top of the picture is at the top";
    EXPECT_TRUE(Near(d->At(40, 110), kBlue)) << d->At(40, 110);
    // 15 px in: past a 10 px border kept at its size, but inside a border stretched 2.5 times.
    EXPECT_TRUE(Near(d->At(100 + 15, 40), kGreen, 12)) << d->At(115, 40);
    EXPECT_TRUE(Near(d->At(100 + 4, 40), kRed, 12)) << d->At(104, 40);
    // Stretching 40 px to 100 widens the border from 10 to 25 px, so 15 px in is still red here
    // while the sliced image is already green.
    EXPECT_TRUE(Near(d->At(15, 40), kRed, 12)) << d->At(15, 40);
    EXPECT_TRUE(Near(d->At(50, 40), kGreen, 12)) << d->At(50, 40);
}

TEST_F(UiDraw, AtlasSpriteShowsOnlyItsRegion) {
    d->AddCamera();
    // 2 x 2 texels, rows bottom up: blue, yellow below; red, green above.
    Bitmap atlas{2, 2, {0, 0, 255, 255, 255, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255}};
    auto texture = Texture::FromImage(std::move(atlas));
    // Each region is a single texel blown up to 100 px. Without point sampling, neighbouring
    // texels would bleed into it.
    texture->SetFilterMode(FilterMode::Point);
    // The region is x, y, width and height in texels from the lower left, so {1, 1} picks the last
    // texel of the data, green, and {0, 0} the first, blue.
    auto upperRight = Sprite::Create(texture, {1, 1, 1, 1});
    auto lowerLeft = Sprite::Create(texture, {0, 0, 1, 1});
    GameObject* canvas = Canvas();
    Rect(canvas, "A", {0, 0}, {100, 100})->AddComponent<Image>()->SetSprite(Asset<Sprite>("", upperRight));
    Rect(canvas, "B", {100, 0}, {100, 100})->AddComponent<Image>()->SetSprite(Asset<Sprite>("", lowerLeft));
    d->Frame();
    EXPECT_TRUE(Near(d->At(50, 50), kGreen)) << d->At(50, 50);
    EXPECT_TRUE(Near(d->At(150, 50), kBlue)) << d->At(150, 50);
}

TEST_F(UiDraw, ImageAndSpriteRendererShareOneLoadedSprite) {
    d->content().Write("sprites/red.svg", testing_support::SquareSvg(20, "#ff0000"));
    auto sprite = Resources::Load<Sprite>("sprites/red.svg");
    Asset<TextureSource> picture = Picture("sprites/red.svg");
    // Stops here if either load failed, since both are dereferenced below.
    ASSERT_TRUE(sprite && picture);
    // The cast brings both sides to the same pointer type. Equal addresses mean that asking for a
    // Sprite and asking for a TextureSource gave one object, not two copies of the picture.
    EXPECT_EQ(picture.get(), static_cast<TextureSource*>(sprite.get()));
    EXPECT_EQ(picture->width(), 20);
}

TEST_F(UiDraw, MaskClipsItsChildrenAndClippedNeighboursShareADrawCall) {
    d->AddCamera();
    GameObject* canvas = Canvas();
    Block(canvas, "Below", {0, 0}, {200, 20}, {0, 0, 1, 1});
    GameObject* window = Rect(canvas, "Window", {50, 50}, {100, 100});
    window->AddComponent<RectMask2D>();
    // Relative to the window at 50, this block spans x 0..200 and y 50..100 on screen, so the mask
    // at 50..150 has to cut it on both sides.
    Block(window, "Wide", {-50, 0}, {200, 50}, {1, 0, 0, 1});
    // Spans x 50..100 and y 100..250 on screen, so only its top is cut, at y 150.
    Block(window, "Tall", {0, 50}, {50, 150}, {0, 1, 0, 1});
    d->Frame();
    EXPECT_TRUE(Near(d->At(55, 60), kRed)) << d->At(55, 60);
    EXPECT_TRUE(Near(d->At(45, 60), kBlack)) << d->At(45, 60) << " left of the mask";
    EXPECT_TRUE(Near(d->At(145, 60), kRed)) << d->At(145, 60);
    EXPECT_TRUE(Near(d->At(155, 60), kBlack)) << d->At(155, 60) << " right of the mask";
    EXPECT_TRUE(Near(d->At(75, 145), kGreen)) << d->At(75, 145);
    EXPECT_TRUE(Near(d->At(75, 155), kBlack)) << d->At(75, 155) << " above the mask";
    EXPECT_TRUE(Near(d->At(100, 10), kBlue)) << d->At(100, 10);
    // The unclipped quad is one run, the two under the same mask another.
    EXPECT_EQ(d->renderer().stats().screenQuads, 3);
    EXPECT_EQ(d->renderer().stats().drawCalls, 2);
}

class UiDrawLetterboxed : public UiDraw {
protected:
    // The size is set in the constructor, which gtest runs before SetUp.
    UiDrawLetterboxed() { width = 200, height = 100; }
};

TEST_F(UiDrawLetterboxed, MaskClipsInGameScreenPixels) {
    d->window()->SetAspect(1);  // the game area is x 50..150 of the window
    d->AddCamera();
    GameObject* canvas = Canvas();
    GameObject* window = Rect(canvas, "Window", {10, 10}, {50, 50});
    window->AddComponent<RectMask2D>();
    // Fills the whole 100 x 100 game area if unclipped, so each edge seen below is the mask's.
    Block(window, "Fill", {-10, -10}, {100, 100}, {1, 0, 0, 1});
    d->Frame();
    // The pixel checks only mean something with this offset, so a wrong one ends the test.
    ASSERT_EQ(eng::Screen::offsetX(), 50);
    // The mask covers game pixels 10..60, which is x 60..110 of the window. The samples are in
    // game pixels: (12, 12) is window pixel (62, 12), and a clip that forgot the offset would end
    // at window x 60 and leave it black.
    EXPECT_TRUE(Near(d->At(12, 12), kRed)) << d->At(12, 12);
    EXPECT_TRUE(Near(d->At(58, 58), kRed)) << d->At(58, 58);
    EXPECT_TRUE(Near(d->At(5, 30), kBlack)) << d->At(5, 30);
    EXPECT_TRUE(Near(d->At(65, 30), kBlack)) << d->At(65, 30);
}

TEST_F(UiDraw, GroupOpacityBlendsOverTheScene) {
    d->AddCamera(1, {0, 0, 1, 1});
    GameObject* canvas = Canvas();
    GameObject* faded = Rect(canvas, "Faded", {0, 0}, {200, 200});
    // The opacity is set on the parent only, so the child has to inherit it.
    faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Block(faded, "White", {0, 0}, {100, 100}, Color::white());
    d->Frame();
    // Half white over blue: red and green come to 255 * 0.5 = 127.5, about 128, and blue stays at
    // 255.
    EXPECT_TRUE(Near(d->At(50, 50), {128, 128, 255}, 6)) << d->At(50, 50);
    // Still inside the group's rectangle but outside the block. The group draws nothing of its
    // own.
    EXPECT_TRUE(Near(d->At(150, 150), kBlue)) << d->At(150, 150);
}

TEST_F(UiDraw, TextIsUploadedOncePerSurfaceAndLetGoWhenReplaced) {
    d->AddCamera();
    GameObject* canvas = Canvas();
    Text* label = Label(canvas, "Score", {0, 50}, {200, 100}, "HI");
    // The text stays the same over five frames, so a renderer that uploaded on each frame would
    // count 5.
    for (int i = 0; i < 5; ++i) d->Frame();
    EXPECT_GT(BrightestRed(0, 50, 200, 150), 200) << "white glyphs inside the label";
    EXPECT_EQ(BrightestRed(0, 0, 200, 45), 0) << "nothing below it";
    // uploads() is a running total, while copies() is the number held now; the checks below depend
    // on the difference.
    EXPECT_EQ(ui().uploads(), 1);
    EXPECT_EQ(ui().copies(), 1u);

    label->text = "OK";
    d->Frame();
    // The second frame with the same text must reuse the copy made in the first.
    d->Frame();
    EXPECT_EQ(ui().uploads(), 2) << "new text, new surface, one new copy";
    // Once the cache lets go of the surface for the old text, a frame has to run before the count,
    // as that gives the renderer the chance to drop its own copy.
    d->world().service<TextCache>().DropUnused();
    d->Frame();
    EXPECT_EQ(ui().copies(), 1u) << "the old surface's copy goes with it";
    EXPECT_GT(BrightestRed(0, 50, 200, 150), 200);
}

// Pixels that live nowhere the renderer can reach.
struct Elsewhere : TextureSource {
    // The size is not zero, so the refusal tested below is due to the kind of source, not to an
    // empty picture.
    int width() const override { return 8; }
    int height() const override { return 8; }
};

TEST_F(UiDraw, AnUnusableSourceIsReportedOnceAndTheRestStillDraws) {
    d->AddCamera();
    GameObject* canvas = Canvas();
    Rect(canvas, "Odd", {0, 0}, {100, 100})->AddComponent<Image>()->SetSprite(
        Asset<TextureSource>("", std::make_shared<Elsewhere>()));
    // Added after the odd one, so it would be missing if the interface pass gave up at the first
    // bad picture.
    Block(canvas, "Red", {100, 0}, {100, 100}, {1, 0, 0, 1});
    d->Frame();
    d->Frame();
    // Two frames have run, so a count of 1 shows that the report is not repeated per frame. The
    // element is named by its path from the canvas.
    EXPECT_EQ(d->harness().log().Count("the picture of 'Canvas/Odd' is neither a sprite nor held in memory"), 1)
        << testing::PrintToString(d->harness().log().errors());
    EXPECT_TRUE(Near(d->At(50, 50), kBlack)) << d->At(50, 50) << " drawn as nothing, not as a white box";
    EXPECT_TRUE(Near(d->At(150, 50), kRed)) << d->At(150, 50);
}

TEST(UiDrawHeadless, TheListBuildsButNothingIsDrawnOrUploaded) {
    // No draw fixture and so no window here, yet the Renderer service still exists and its
    // counters can be read.
    testing_support::Harness h;
    World& w = h.world();
    Renderer& renderer = w.service<Renderer>();
    GameObject* canvas = w.CreateGameObject("Canvas", &ComponentType::Of<RectTransform>());
    canvas->AddComponent<eng::Canvas>();
    GameObject* label = w.CreateGameObject("Label", &ComponentType::Of<RectTransform>());
    label->transform()->SetParent(canvas->transform(), false);
    Text* t = label->AddComponent<Text>();
    t->font = Asset<Font>("fonts/NotoSans-Bold.ttf", Resources::Load<Font>("fonts/NotoSans-Bold.ttf"));
    t->text = "HEADLESS";
    h.Step(3);
    // The label is the one entry; the canvas object has nothing to draw. The list is built on the
    // world's side, so it fills even though the renderer counts no quads.
    EXPECT_EQ(w.service<CanvasSystem>().drawList().size(), 1u);
    EXPECT_EQ(renderer.stats().screenQuads, 0);
    EXPECT_EQ(renderer.uiRenderer().uploads(), 0);
    EXPECT_TRUE(h.log().errors().empty()) << testing::PrintToString(h.log().errors());
}

}  // namespace
