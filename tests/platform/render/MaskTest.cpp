// Sprite masks hide what they should: inside, outside, and only where the mask is opaque.
#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/Resources.h"
#include "support/DrawHarness.h"

using namespace eng;
using testing_support::DrawFixture;
using testing_support::Rgb;
using testing_support::SquareSvg;

namespace {

// Black is the cameras' background, so a black pixel means that no sprite was drawn there.
const Rgb kBlack{0, 0, 0}, kBlue{0, 0, 255};

struct MaskCase {
    const char* name;
    SpriteMaskInteraction interaction;
    bool withMask;
    // The colours expected over the mask's opaque half, over its nearly clear half, and outside
    // its square.
    Rgb opaquePart, clearPart, beyond;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of MaskCase.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class Masking : public DrawFixture, public ::testing::WithParamInterface<MaskCase> {};

// The mask is 1 x 1 units at the centre (pixels 50..150), opaque on its left half only
// (50..100); a blue sprite fills the whole view behind it.
TEST_P(Masking, RendererShowsWhereItsInteractionSays) {
    const MaskCase& c = GetParam();
    // The pictures are written before anything loads them by path.
    d->content().Write("sprites/blue.svg", SquareSvg(100, "#0000ff"));
    d->content().Write("sprites/half.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
      <rect width="50" height="100" fill="#ffffff"/><rect x="50" width="50" height="100" fill="#ffffff" fill-opacity="0.1"/></svg>)");
    d->AddCamera();
    SpriteRenderer* sr = d->AddSprite("Sea", "sprites/blue.svg", {0, 0, 0});
    // The 100 pixel square covers one unit, pixels 50..150; doubled, it fills the 200 pixel view,
    // so each point checked below has the sprite behind it.
    sr->transform()->SetLocalScale({2, 2, 1});
    sr->maskInteraction = c.interaction;
    if (c.withMask) {
        auto* go = d->world().CreateGameObject("Mask");
        auto* mask = go->AddComponent<SpriteMask>();
        mask->sprite = Asset<Sprite>("sprites/half.svg", Resources::Load<Sprite>("sprites/half.svg"));
        // The left half has alpha 1, above the cutoff, and counts as mask; the right half has 0.1,
        // below it, and must act like the area beyond.
        mask->alphaCutoff = 0.2f;  // the 0.1 half does not count
    }
    d->Frame();
    EXPECT_TRUE(Near(d->At(75, 100), c.opaquePart)) << "opaque part of the mask: " << d->At(75, 100);
    EXPECT_TRUE(Near(d->At(125, 100), c.clearPart)) << "see-through part of the mask: " << d->At(125, 100);
    EXPECT_TRUE(Near(d->At(20, 100), c.beyond)) << "beyond the mask: " << d->At(20, 100);
    // This point shares its column with the opaque half but lies past the mask's edge at 150, so
    // it shows that the mask is bounded vertically too.
    EXPECT_TRUE(Near(d->At(75, 170), c.beyond)) << "above the mask: " << d->At(75, 170);
    // The mask is counted even in the case where the sprite's interaction is None.
    EXPECT_EQ(d->renderer().stats().masks, c.withMask ? 1 : 0);
}

// With no mask in the scene nothing is inside one and everything is outside, so the inside case
// shows only background and the outside case shows the whole sprite.
INSTANTIATE_TEST_SUITE_P(
    Interactions, Masking,
    ::testing::Values(MaskCase{"none ignores the mask", SpriteMaskInteraction::None, true, kBlue, kBlue, kBlue},
                      MaskCase{"inside", SpriteMaskInteraction::VisibleInsideMask, true, kBlue, kBlack, kBlack},
                      MaskCase{"outside", SpriteMaskInteraction::VisibleOutsideMask, true, kBlack, kBlue, kBlue},
                      MaskCase{"inside without any mask", SpriteMaskInteraction::VisibleInsideMask, false, kBlack,
                               kBlack, kBlack},
                      MaskCase{"outside without any mask", SpriteMaskInteraction::VisibleOutsideMask, false, kBlue,
                               kBlue, kBlue}));

// The mask's picture is white on a black background, so any colour it wrote would show at the
// centre. The count of 1 proves that the mask was processed; without it, a mask that was skipped
// would pass too.
TEST_F(DrawFixture, MaskDrawsNothingItself) {
    d->content().Write("sprites/white.svg", SquareSvg(100, "#ffffff"));
    d->AddCamera();
    auto* mask = d->world().CreateGameObject("Mask")->AddComponent<SpriteMask>();
    mask->sprite = Asset<Sprite>("sprites/white.svg", Resources::Load<Sprite>("sprites/white.svg"));
    d->Frame();
    EXPECT_TRUE(Near(d->At(100, 100), kBlack)) << d->At(100, 100);
    EXPECT_EQ(d->renderer().stats().masks, 1);
}

TEST_F(DrawFixture, MaskOfOneCameraDoesNotReachTheNext) {
    d->content().Write("sprites/white.svg", SquareSvg(100, "#ffffff"));
    d->content().Write("sprites/blue.svg", SquareSvg(100, "#0000ff"));
    Camera* first = d->AddCamera(1, Color::black(), "First");
    // The culling mask has one bit for each layer: bit 10 lets this camera see the mask's layer
    // only, and the second camera's value of 1 is bit 0, the layer the blue sprite is left on.
    first->cullingMask = 1 << 10;
    Camera* second = d->AddCamera(1, Color::black(), "Second");
    second->depth = 1;
    // The second camera draws over the first one's result without clearing, so its own clear
    // cannot be what removes the first camera's mask. If that mask carried over, the outside-only
    // sprite would be missing at the centre and the pixel would be black.
    second->clearFlags = CameraClearFlags::Nothing;
    second->cullingMask = 1;
    auto* mask = d->world().CreateGameObject("Mask")->AddComponent<SpriteMask>();
    mask->sprite = Asset<Sprite>("sprites/white.svg", Resources::Load<Sprite>("sprites/white.svg"));
    mask->gameObject()->SetLayer(10);  // seen by the first camera only
    SpriteRenderer* sr = d->AddSprite("Sea", "sprites/blue.svg", {0, 0, 0});
    sr->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    d->Frame();
    EXPECT_TRUE(Near(d->At(100, 100), kBlue)) << d->At(100, 100);
}

}  // namespace

// The stencil is cleared only when a pass first meets it: a mask gone from the view must not
// leave its shape for the next frame's interacting sprites.
TEST_F(DrawFixture, MaskGoneFromViewLeavesNoStencilForTheNextFrame) {
    d->content().Write("sprites/white.svg", SquareSvg(100, "#ffffff"));
    d->content().Write("sprites/blue.svg", SquareSvg(100, "#0000ff"));
    d->AddCamera();
    SpriteRenderer* sea = d->AddSprite("Sea", "sprites/blue.svg", {0, 0, 0});
    sea->transform()->SetLocalScale({2, 2, 1});
    // Visible only outside masks, the sprite turns any leftover mask shape into a black hole in
    // the blue.
    sea->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    GameObject* go = d->world().CreateGameObject("Mask");
    auto* mask = go->AddComponent<SpriteMask>();
    mask->sprite = Asset<Sprite>("sprites/white.svg", Resources::Load<Sprite>("sprites/white.svg"));
    d->Frame();
    // The first frame has to show the mask at work, or the second frame would prove nothing; hence
    // ASSERT.
    ASSERT_TRUE(Near(d->At(100, 100), kBlack)) << "hidden under the mask: " << d->At(100, 100);
    go->SetActive(false);
    d->Frame();
    // No mask is drawn in this frame, so a black centre could come only from the frame before.
    EXPECT_EQ(d->renderer().stats().masks, 0);
    EXPECT_TRUE(Near(d->At(100, 100), kBlue)) << "where the mask was: " << d->At(100, 100);
    // This corner lies outside the mask's 50..150 square and shows that the sprite itself is still
    // drawn.
    EXPECT_TRUE(Near(d->At(20, 20), kBlue)) << d->At(20, 20);
}
