/*
 * Sends text requests to the world's TextCache and checks which ones share a surface, how lines
 * are stacked and cut, and what is evicted over budget. Results are compared as shared pointers,
 * so equality means the very same surface, and the cache's counters show whether text was drawn
 * again. A surface whose pointer a test keeps counts as in use; one whose result is dropped may be
 * evicted.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/Resources.h"
#include "platform/text/Font.h"
#include "platform/text/TextCache.h"
#include "platform/ui/SurfaceTexture.h"
#include "support/Harness.h"

using namespace eng;

namespace {

struct TextCacheTest : ::testing::Test {
    // Must stay the first member: members are initialised in order of declaration, and cache is
    // taken from this harness's world. Destruction runs in reverse, so font is released before the
    // harness goes.
    testing_support::Harness h;
    std::shared_ptr<Font> font = Resources::Load<Font>("fonts/NotoSans-Regular.ttf");
    TextCache& cache = h.world().service<TextCache>();

    std::shared_ptr<SurfaceTexture> Get(std::string_view text, int size = 20, int wrap = 0, int maxHeight = 0,
                                        float spacing = 1) {
        TextRequest r;
        r.text = text;
        r.pixelSize = size;
        r.wrapWidth = wrap;
        r.maxHeight = maxHeight;
        r.lineSpacing = spacing;
        return cache.Get(*font, r);
    }
    // Coverage of one pixel of a surface (text is white, so alpha carries the glyphs).
    static int CoveredPixels(const SurfaceTexture& t) {
        const SDL_Surface* s = t.surface();
        int n = 0;
        // Rows start pitch bytes apart, which can be more than 4 * w. Alpha is byte 3 of each
        // four-byte pixel, so x = 2 in the first row reads byte 11.
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) n += static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3] > 0;
        return n;
    }
};

TEST_F(TextCacheTest, SameRequestIsRasterizedOnce) {
    ASSERT_TRUE(font);
    auto a = Get("Checkpoints");
    auto b = Get("Checkpoints");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(cache.stats().rasterizations, 1);
    EXPECT_EQ(cache.stats().cacheHits, 1);
    EXPECT_GT(CoveredPixels(*a), 0);
}

TEST_F(TextCacheTest, EveryPartOfTheKeyMakesANewSurface) {
    auto base = Get("Drag to aim");
    EXPECT_NE(Get("Drag to aim", 30), base);
    EXPECT_NE(Get("Drag to aim", 20, 60), base);
    EXPECT_NE(Get("Drag to aim!"), base);
    EXPECT_NE(Get("Drag to aim", 20, 60, 0, 2), Get("Drag to aim", 20, 60));
    // Six requests follow the first one's pattern of size, width, text and spacing, but the plain
    // 60-wide one occurs twice and is found the second time, which leaves five.
    EXPECT_EQ(cache.stats().rasterizations, 5);
}

TEST_F(TextCacheTest, WrappingStacksLinesWithinTheWidth) {
    auto one = Get("Drag to aim");
    auto wrapped = Get("Drag to aim", 20, 60);
    auto spaced = Get("Drag to aim", 20, 60, 0, 2);
    ASSERT_TRUE(one && wrapped && spaced);
    EXPECT_LT(wrapped->width(), one->width());
    EXPECT_LE(wrapped->width(), 60);
    EXPECT_EQ(one->height(), font->LineHeight(20));
    EXPECT_EQ(wrapped->height(), font->LineSkip(20) + font->LineHeight(20)) << "two lines, one line skip apart";
    EXPECT_GT(spaced->height(), wrapped->height());
}

TEST_F(TextCacheTest, TruncationDropsLinesBelowTheBox) {
    auto full = Get("a\nb\nc");
    ASSERT_TRUE(full);
    int lineHeight = Get("a")->height();
    // One pixel less than three lines need is enough to drop the whole last line; lines are not
    // cut through.
    auto cut = Get("a\nb\nc", 20, 0, full->height() - 1);
    ASSERT_TRUE(cut);
    EXPECT_LT(cut->height(), full->height());
    auto first = Get("a\nb\nc", 20, 0, lineHeight - 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->height(), lineHeight) << "a box lower than one line still shows the first";
}

TEST_F(TextCacheTest, BlankTextDrawsNothingAndCostsNothing) {
    EXPECT_EQ(Get(""), nullptr);
    EXPECT_EQ(Get("  \n "), nullptr);
    EXPECT_EQ(cache.stats().rasterizations, 0);
}

TEST_F(TextCacheTest, OverBudgetOnlyUnusedSurfacesGo) {
    auto held = Get("held by a label");
    // Room for two surfaces of this size, so the twenty texts below must overflow it. Their
    // pointers are dropped at once, while held keeps its surface in use.
    cache.SetBudgetBytes(held->byteSize() * 2);
    for (int i = 0; i < 20; ++i) Get("passing text " + std::to_string(i));
    EXPECT_GT(cache.stats().evictions, 0);
    // The bound allows one surface beyond the budget.
    EXPECT_LE(cache.stats().cachedBytes, held->byteSize() * 2 + Get("passing text 19")->byteSize());
    long long before = cache.stats().rasterizations;
    EXPECT_EQ(Get("held by a label"), held);
    EXPECT_EQ(cache.stats().rasterizations, before) << "a surface still in use must stay cached";
}

}  // namespace
