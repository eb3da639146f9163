/*
 * Builds small canvases, runs a frame and inspects the list of quads the UI hands to the renderer:
 * their order, colour, position, texture coordinates and clipping. The text tests add the
 * TextCache to that path, so they can also tell whether a label was rasterized again or reused its
 * surface. Changes to components reach the list when the next frame runs, so each check has to
 * follow a step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/text/ArabicShaper.h"
#include "platform/text/Font.h"
#include "platform/text/TextCache.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/SurfaceTexture.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/UiFixture.h"

using namespace eng;

namespace {

struct DrawListTest : testing_support::UiFixture {
    // Runs one frame before returning the list, so earlier changes to the scene are in it. A later
    // frame changes the list, so don't hold on to its quads across steps.
    const UiDrawList& Drawn() {
        Step();
        return canvases().drawList();
    }
    // Also runs a frame. Names come in drawing order, the first being furthest back, and a graphic
    // made of several quads would appear once for each.
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const UiQuad& q : Drawn().quads()) names.push_back(q.graphic->gameObject()->name());
        return names;
    }
    // Runs no frame itself: it looks in the list left by the last step, so call Drawn() or Step()
    // first. It gives the first quad of that name, or null when nothing was drawn for it. The
    // pointer leads into the list and should not be kept past the next frame.
    const UiQuad* QuadOf(const std::string& name) {
        for (const UiQuad& q : canvases().drawList().quads())
            if (q.graphic->gameObject()->name() == name) return &q;
        return nullptr;
    }
    // Anchored to the middle of the parent, so pos is the offset between the two centres and not
    // from a corner.
    Image* AddImage(GameObject* parent, const std::string& name, Vec2 pos = {}, Vec2 size = {100, 100}) {
        return MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size)->AddComponent<Image>();
    }
};

TEST_F(DrawListTest, CanvasOrderThenTreeOrder) {
    GameObject* hud = MakeCanvas("Hud", 1);
    GameObject* menu = MakeCanvas("Menu", 0);
    AddImage(hud, "HudIcon");
    Image* panel = AddImage(menu, "Panel");
    AddImage(panel->gameObject(), "PanelChildA");
    AddImage(panel->gameObject(), "PanelChildB");
    AddImage(menu, "MenuLast");
    // Menu has the lower sorting order and is drawn first although it was made second. Within a
    // canvas a parent comes before its children, and a child before its parent's next sibling.
    EXPECT_EQ(Order(), (std::vector<std::string>{"Panel", "PanelChildA", "PanelChildB", "MenuLast", "HudIcon"}));
    panel->transform()->GetChild(0)->SetAsLastSibling();  // A moves in front of B
    hud->GetComponent<Canvas>()->sortingOrder = -5;
    EXPECT_EQ(Order(), (std::vector<std::string>{"HudIcon", "Panel", "PanelChildB", "PanelChildA", "MenuLast"}));
}

TEST_F(DrawListTest, GroupOpacityMultipliesAndClampsAtOne) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* banner = MakeRect(canvas, "Banner", {0, 0}, {1, 1}, {}, {0, 0});
    auto* outer = banner->AddComponent<CanvasGroup>();
    Image* back = AddImage(banner, "Back");
    back->color = {1, 0.5f, 0.25f, 0.8f};
    GameObject* part = MakeRect(banner, "Part", {0, 0}, {1, 1}, {}, {0, 0});
    auto* inner = part->AddComponent<CanvasGroup>();
    AddImage(part, "Number");

    outer->alpha = 0.5f;
    inner->alpha = 0.5f;
    Drawn();
    // The image's own 0.8 times the group's 0.5.
    EXPECT_FLOAT_EQ(QuadOf("Back")->color.a, 0.4f);
    EXPECT_FLOAT_EQ(QuadOf("Back")->color.g, 0.5f) << "opacity changes alpha only";
    // Number has the default opaque colour and sits under both groups: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(QuadOf("Number")->color.a, 0.25f);

    outer->alpha = 1.025f;  // where a fade-in of 0.025 steps stops
    inner->alpha = 1.025f;
    Drawn();
    // The group's 1.025 has to be limited to 1 before it is multiplied in; limiting just the final
    // alpha would let 0.8 * 1.025 = 0.82 through.
    EXPECT_FLOAT_EQ(QuadOf("Back")->color.a, 0.8f);
    EXPECT_FLOAT_EQ(QuadOf("Number")->color.a, 1.f);

    inner->alpha = 0;
    Drawn();
    // Back lies under the outer group alone, so the inner group's zero must not touch it.
    EXPECT_NE(QuadOf("Back"), nullptr);
    EXPECT_EQ(QuadOf("Number"), nullptr) << "fully transparent quads are not drawn";

    // With the parents ignored, the outer 0.1 has no effect and Number is fully opaque again.
    inner->ignoreParentGroups = true;
    inner->alpha = 1;
    outer->alpha = 0.1f;
    Drawn();
    EXPECT_FLOAT_EQ(QuadOf("Number")->color.a, 1.f);
}

TEST_F(DrawListTest, PositionsAreScreenPixelsAtTheCanvasScale) {
    SetScreen(2560, 1440);
    GameObject* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    AddImage(canvas, "Icon", {100, -50}, {40, 20});
    Drawn();
    const UiQuad* q = QuadOf("Icon");
    ASSERT_NE(q, nullptr);
    Rect b = q->bounds();
    // The canvas centre is at 1280, 720 and the scale is 2. The left edge is 100 - 20 = 80 units
    // right of the centre, so x = 1440; the lower edge is 60 units below it, so y = 600.
    EXPECT_FLOAT_EQ(b.x, 1280 + (100 - 20) * 2);
    EXPECT_FLOAT_EQ(b.y, 720 + (-50 - 10) * 2);
    EXPECT_FLOAT_EQ(b.width, 80);
    EXPECT_FLOAT_EQ(b.height, 40);
    EXPECT_EQ(q->texture, nullptr);
    // Screen y grows upwards but v grows downwards, so the upper corners have v = 0. Corners run
    // from the lower left through upper left and upper right to the lower right.
    EXPECT_EQ(q->uvs[1], (Vec2{0, 0})) << "upper left corner samples the texture's top left";
    EXPECT_EQ(q->uvs[3], (Vec2{1, 1}));
}

TEST_F(DrawListTest, InactiveDisabledAndHiddenMarksAreLeftOut) {
    GameObject* canvas = MakeCanvas("Canvas");
    Image* a = AddImage(canvas, "A");
    Image* b = AddImage(canvas, "B");
    Image* mark = AddImage(b->gameObject(), "Mark");
    auto* toggle = b->gameObject()->AddComponent<Toggle>();
    toggle->graphic = mark;
    toggle->SetIsOn(false);
    // Deactivating the object hides A, while the toggle that is off hides its mark and leaves B
    // itself drawn.
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B"}));
    a->gameObject()->SetActive(true);
    // This disables B's Image component, not the object, so the child Mark can still be drawn once
    // the toggle is on.
    b->SetEnabled(false);
    toggle->SetIsOn(true);
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "Mark"}));
}

TEST_F(DrawListTest, SlicedImageKeepsBordersAtPixelSize) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto tex = SurfaceTexture::Solid(40, 20);
    tex->SetBorder({10, 5, 10, 5});
    Image* img = MakeRect(canvas, "Panel", {0, 0}, {0, 0}, {0, 0}, {200, 100}, {0, 0})->AddComponent<Image>();
    img->SetSprite(Asset<TextureSource>("mem/panel", tex));
    img->type = ImageType::Sliced;
    const UiDrawList& list = Drawn();
    // Three columns by three rows, listed from the lower left, which makes index 4 the middle
    // piece and 8 the upper right corner.
    ASSERT_EQ(list.size(), 9u);
    // Bottom-left corner piece, the stretched middle, and the top-right corner piece.
    EXPECT_EQ(list.quads()[0].bounds(), (Rect{0, 0, 10, 5}));
    // The middle takes what the borders leave: 200 - 2 * 10 = 180 by 100 - 2 * 5 = 90.
    EXPECT_EQ(list.quads()[4].bounds(), (Rect{10, 5, 180, 90}));
    EXPECT_EQ(list.quads()[8].bounds(), (Rect{190, 95, 10, 5}));
    EXPECT_EQ(list.quads()[0].uvs[0], (Vec2{0, 1}));
    // The borders as fractions of the 40x20 texture: 10 / 40 = 0.25 across and 1 - 5 / 20 = 0.75
    // down, v being counted from the top.
    EXPECT_EQ(list.quads()[0].uvs[2], (Vec2{0.25f, 0.75f}));
    EXPECT_EQ(list.quads()[4].uvs[0], (Vec2{0.25f, 0.75f}));
    EXPECT_EQ(list.quads()[4].uvs[2], (Vec2{0.75f, 0.25f}));
    for (const UiQuad& q : list.quads()) EXPECT_EQ(q.texture, tex.get());
    img->fillCenter = false;
    EXPECT_EQ(Drawn().size(), 8u);
    // The two side borders need 20 units but have 10, so they shrink to 5 each. The height has
    // room enough, so the lower border keeps its 5.
    Rt(img->gameObject())->SetSizeDelta({10, 100});  // narrower than both borders
    EXPECT_EQ(Drawn().quads()[0].bounds(), (Rect{0, 0, 5, 5}));
}

TEST_F(DrawListTest, NativeSizeAndPreservedAspect) {
    GameObject* canvas = MakeCanvas("Canvas");
    Image* img = MakeRect(canvas, "Flag", {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<Image>();
    img->SetSprite(Asset<TextureSource>("mem/flag", SurfaceTexture::Solid(64, 32)));
    // The rectangle was stretched over the canvas. Its anchors must collapse to one point, or the
    // 64x32 would be added to the canvas size instead of being the size.
    img->SetNativeSize();
    Drawn();
    EXPECT_EQ(Rt(img->gameObject())->rect().width, 64);
    EXPECT_EQ(Rt(img->gameObject())->rect().height, 32);
    EXPECT_EQ(Rt(img->gameObject())->anchorMax(), (Vec2{0, 0}));
    Rt(img->gameObject())->SetSizeDelta({100, 100});
    img->preserveAspect = true;
    Drawn();
    EXPECT_EQ(QuadOf("Flag")->bounds().width, 100);
    // The 64x32 sprite is twice as wide as high, so in a 100x100 rectangle the width limits it and
    // the height becomes 100 / 2 = 50.
    EXPECT_EQ(QuadOf("Flag")->bounds().height, 50);
}

TEST_F(DrawListTest, MaskClipsQuadsAndHits) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* list = MakeRect(canvas, "List", {0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0});
    list->AddComponent<RectMask2D>();
    // Spans x from 150 to 250 while the mask ends at 200: half of it shows, and the quad stays in
    // the list with a clip rectangle. The next image starts at 300, wholly beyond the mask, and is
    // left out.
    MakeRect(list, "Inside", {0, 0}, {0, 0}, {150, 0}, {100, 100}, {0, 0})->AddComponent<Image>();
    MakeRect(list, "Outside", {0, 0}, {0, 0}, {300, 0}, {100, 100}, {0, 0})->AddComponent<Image>();
    Drawn();
    const UiQuad* in = QuadOf("Inside");
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(in->clipped);
    EXPECT_EQ(in->clip, (Rect{0, 0, 200, 200}));
    EXPECT_EQ(QuadOf("Outside"), nullptr);
    EventSystem& es = world().service<EventSystem>();
    // Both points lie within Inside's rectangle, but 220 is past the mask's edge at 200.
    EXPECT_EQ(es.RaycastTopmost({180, 50})->gameObject()->name(), "Inside");
    EXPECT_EQ(es.RaycastTopmost({220, 50}), nullptr) << "the masked-off part does not catch the pointer";
}

// ---- Text -----------------------------------------------------------------------------------

struct TextDrawTest : DrawListTest {
    // The label is 400x100 units, centred in its parent, with its font already loaded. Later
    // expectations about edges and wrapping rest on this size unless the test sets another.
    Text* MakeLabel(GameObject* parent, const std::string& name, const std::string& text, const char* font = "fonts/NotoSans-Regular.ttf") {
        Text* t = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 100})->AddComponent<Text>();
        t->font = Asset<Font>(font, Resources::Load<Font>(font));
        t->fontSize = 24;
        t->text = text;
        return t;
    }
    TextCache& cache() { return world().service<TextCache>(); }
};

TEST_F(TextDrawTest, UnchangedTextIsNeverRasterizedAgain) {
    GameObject* canvas = MakeCanvas("Canvas");
    Text* jewels = MakeLabel(canvas, "Jewels", "125");
    Text* level = MakeLabel(canvas, "Level", "LEVEL - 3");
    Step();
    EXPECT_EQ(cache().stats().rasterizations, 2);
    const SurfaceTexture* first = jewels->surface();
    ASSERT_NE(first, nullptr);
    Step(60);
    jewels->color = {1, 0.8f, 0, 0.5f};  // recolouring and fading reuse the surface
    canvas->AddComponent<CanvasGroup>()->alpha = 0.3f;
    Step(10);
    EXPECT_EQ(cache().stats().rasterizations, 2);
    EXPECT_EQ(jewels->surface(), first);
    const UiQuad* q = QuadOf("Jewels");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->texture, first);
    // Label alpha 0.5 times group alpha 0.3. Both are applied to the quad's colour, which is why
    // fading needs no new surface.
    EXPECT_FLOAT_EQ(q->color.a, 0.15f);

    jewels->text = "126";
    Step(5);
    EXPECT_EQ(cache().stats().rasterizations, 3) << "a new text is rasterized once";
    jewels->text = "125";
    Step();
    // The label gave up the "125" surface when it changed to "126", but the cache still had it.
    EXPECT_EQ(cache().stats().rasterizations, 3) << "going back finds the earlier surface";
    EXPECT_EQ(jewels->surface(), first);
    level->text = "";
    Step();
    EXPECT_EQ(QuadOf("Level"), nullptr);
}

TEST_F(TextDrawTest, RasterizedAtScreenPixelsAndAlignedInItsRectangle) {
    SetScreen(2560, 1440);
    GameObject* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    Text* t = MakeLabel(canvas, "Title", "Settings");
    t->alignment = TextAnchor::UpperRight;
    Drawn();
    auto font = Resources::Load<Font>("fonts/NotoSans-Regular.ttf");
    ASSERT_NE(t->surface(), nullptr);
    EXPECT_EQ(t->surface()->height(), font->LineHeight(48)) << "24 canvas units at scale 2";
    EXPECT_EQ(t->surface()->width(), font->MeasureLine(48, "Settings"));
    Rect b = QuadOf("Title")->bounds();
    EXPECT_FLOAT_EQ(b.width, float(t->surface()->width()));
    // The label reaches 200 units to the right of the centre, 400 pixels at scale 2, so its edge
    // is at 1680.
    EXPECT_FLOAT_EQ(b.x + b.width, 1280 + 200 * 2) << "flush with the right edge";
    EXPECT_FLOAT_EQ(b.y + b.height, 720 + 50 * 2) << "and with the top";
    t->alignment = TextAnchor::LowerCenter;
    Drawn();
    b = QuadOf("Title")->bounds();
    EXPECT_FLOAT_EQ(b.y, 720 - 50 * 2);
    // Centring can give half a pixel, which is then rounded to a whole one, so the middle may be
    // off by up to 0.5.
    EXPECT_NEAR(b.x + b.width / 2, 1280, 0.5f);
    EXPECT_EQ(b.x, std::round(b.x)) << "text lands on whole pixels";
}

TEST_F(TextDrawTest, WrapsToItsWidthAndTruncatesToItsHeight) {
    GameObject* canvas = MakeCanvas("Canvas");
    Text* t = MakeLabel(canvas, "Hint", "YOU HAVE TO SEE WHAT IS BEHIND THE FACES.");
    Rt(t->gameObject())->SetSizeDelta({200, 400});
    Drawn();
    auto font = Resources::Load<Font>("fonts/NotoSans-Regular.ttf");
    ASSERT_NE(t->surface(), nullptr);
    EXPECT_LE(t->surface()->width(), 200);
    // A block of n lines is one line height plus n - 1 line skips high; this solves that for n.
    int lines = (t->surface()->height() - font->LineHeight(24)) / font->LineSkip(24) + 1;
    EXPECT_GE(lines, 3);
    // The height is exactly that of two lines, so a line that just fits must be kept.
    Rt(t->gameObject())->SetSizeDelta({200, float(font->LineHeight(24) + font->LineSkip(24))});
    Drawn();
    EXPECT_EQ(t->surface()->height(), font->LineHeight(24) + font->LineSkip(24)) << "two lines fit";
    // With overflow allowed, the box height no longer limits the text, so the third line and those
    // after it return.
    t->verticalOverflow = VerticalWrapMode::Overflow;
    Drawn();
    EXPECT_GT(t->surface()->height(), font->LineHeight(24) + font->LineSkip(24));
}

TEST_F(TextDrawTest, ShapedArabicLabelDraws) {
    GameObject* canvas = MakeCanvas("Canvas");
    Text* t = MakeLabel(canvas, "Ins", "", "fonts/NotoSansArabic-Regular.ttf");
    t->text = ArabicShaper::Shape("تحميل", false, false);
    Rt(t->gameObject())->SetSizeDelta({200, 30});  // sized for English: the Arabic face is taller
    Drawn();
    ASSERT_NE(t->surface(), nullptr);
    // A box lower than one line still shows the first line at full height, so a label sized too
    // small does not vanish.
    EXPECT_GT(t->surface()->height(), 30);
    EXPECT_NE(QuadOf("Ins"), nullptr);
    EXPECT_TRUE(harness().log().errors().empty()) << testing::PrintToString(harness().log().errors());
}

TEST_F(TextDrawTest, MissingFontIsReportedOnceAndNothingDraws) {
    GameObject* canvas = MakeCanvas("Canvas");
    Text* t = MakeRect(canvas, "Nameless", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 50})->AddComponent<Text>();
    t->text = "no font";
    // Three frames pass but the message is expected once, so a broken label cannot flood the log.
    Step(3);
    EXPECT_EQ(harness().log().Count("Text on 'Canvas/Nameless' has no font"), 1) << testing::PrintToString(harness().log().errors());
    EXPECT_EQ(QuadOf("Nameless"), nullptr);
}

}  // namespace

namespace {

// The release hook below captures nothing, so it reaches the test's local vector through this
// pointer. While it is null, released ids are ignored.
std::vector<std::uint64_t>* g_released = nullptr;

TEST_F(TextDrawTest, ChangedTextReleasesItsOldSurfaceForTheRenderer) {
    std::vector<std::uint64_t> released;
    g_released = &released;
    TextureSource::SetReleaseHook([](std::uint64_t id) {
        if (g_released) g_released->push_back(id);
    });
    GameObject* canvas = MakeCanvas("Canvas");
    Text* t = MakeLabel(canvas, "Count", "7");
    Step();
    ASSERT_NE(t->surface(), nullptr);
    // The id is copied now, because the surface is destroyed before the final comparison.
    std::uint64_t first = t->surface()->textureId();
    t->text = "8";
    Step();
    EXPECT_NE(t->surface()->textureId(), first) << "new pixels come as a new source";
    // The label has moved on to "8", so just the cache still holds the "7" surface. Dropping it
    // destroys the surface and reports its id; "8" is in use and must not be reported.
    world().service<TextCache>().DropUnused();
    EXPECT_EQ(released, (std::vector<std::uint64_t>{first}));
    // The fixture and its remaining surfaces are torn down after the test body, when the local
    // vector no longer exists, so the hook and the pointer are cleared here.
    TextureSource::SetReleaseHook(nullptr);
    g_released = nullptr;
}

}  // namespace
