/*
 * Loads fonts through Resources and checks that sizes open on demand, that missing characters come
 * from a fallback font, and that bad files are named in the log. Each test builds a Harness before
 * it loads a font. Tests that need special content write it to a TempDir first and start the
 * Harness on that path, so the files exist before the load. Glyph checks walk the fallback chain,
 * and width checks compare measured lines with the rendered surface.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>

#include "platform/Resources.h"
#include "platform/text/ArabicShaper.h"
#include "platform/text/Font.h"
#include "platform/text/Utf8.h"
#include "support/Harness.h"

using namespace eng;
using testing_support::Harness;
using testing_support::TempDir;

namespace {

TEST(FontTest, SizesOpenOnDemandAndStay) {
    Harness h;
    auto font = Resources::Load<Font>("fonts/NotoSans-Bold.ttf");
    ASSERT_TRUE(font) << testing::PrintToString(h.log().errors());
    // Sizes are counted from here, so the test holds whatever number of sizes loading itself has
    // opened.
    int before = font->openSizeCount();
    TTF_Font* big = font->AtSize(37);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(font->openSizeCount(), before + 1);
    // The same pointer and an unchanged count together show that the second request reuses the
    // open size.
    EXPECT_EQ(font->AtSize(37), big);
    EXPECT_EQ(font->openSizeCount(), before + 1);
    EXPECT_EQ(TTF_FontHeight(font->AtSize(37)), TTF_FontHeight(big));
    EXPECT_GT(TTF_FontHeight(big), TTF_FontHeight(font->AtSize(12)));
}

TEST(FontTest, MissingAndBrokenFilesAreNamedInTheError) {
    TempDir content;
    content.Write("fonts/Broken.ttf", "this is not a font");
    Harness h(content.str());
    EXPECT_FALSE(Resources::Load<Font>("fonts/Nowhere.ttf"));
    EXPECT_TRUE(h.log().Contains("fonts/Nowhere.ttf")) << testing::PrintToString(h.log().errors());
    // Unlike the first load, this file exists, so the failure comes from its content and has its
    // own message.
    EXPECT_FALSE(Resources::Load<Font>("fonts/Broken.ttf"));
    EXPECT_TRUE(h.log().Contains("\"fonts/Broken.ttf\" is not a font")) << testing::PrintToString(h.log().errors());
}

// Asks the font and then each of its fallbacks, at the same pixel size, until one provides the
// character. The walk ends at a font with no fallback, so it relies on the chain having no loop.
bool ChainHas(Font* font, int size, char32_t c) {
    for (Font* p = font; p; p = p->fallback().get())
        if (TTF_GlyphIsProvided32(p->AtSize(size), Uint32(c))) return true;
    return false;
}

// Shaped Arabic is drawn from presentation forms: the Arabic font and its fallback must hold
// every character the word table's texts turn into, or labels would show empty boxes.
TEST(FontTest, ArabicFontChainHoldsEveryCharacterTheWordTableNeeds) {
    Harness h;
    auto font = Resources::Load<Font>("fonts/NotoSansArabic-Regular.ttf");
    ASSERT_TRUE(font);
    ASSERT_TRUE(font->fallback()) << "the brackets of the instructions come from the Latin face";
    const char* words[] = {"نقاط عوده", "تلميح", "١- يجب عليك أن ترى ما خلف الوجوه", "٢-عندما تتعلم القراءه الحياه تصبح أسهل",
                           "٣-يجب أن تستخدم بداية كل شيء حتى تصل النهايه", "تعليمات",
                           "يجب أن تكمل اللعبه (٣٦ مستوى) لترى خريطة الكنز الحقيقيه", "الأعدادات", "المتجر", "المجوهرات",
                           "تحميل", "يجب عليك أن تهبط في الأماكن التي يتواجد فيها علم القراصنه", "اسحب للتصويب",
                           "اضغط هنا لكي تستخدم علم نقطة العوده", "المستوى - 12"};
    // Shaping with Eastern digits on means the "12" of the last label is looked up as U+0661 and
    // U+0662, not as ASCII digits.
    for (const char* w : words)
        for (char32_t c : Utf8::Decode(ArabicShaper::Shape(w, false, true)))
            EXPECT_TRUE(ChainHas(font.get(), 24, c)) << std::hex << unsigned(c) << " in " << w;
}

}  // namespace

namespace {

TEST(FontTest, FallbackDrawsWhatThePrimaryLacksOnOneLine) {
    Harness h;
    auto arabic = Resources::Load<Font>("fonts/NotoSansArabic-Regular.ttf");
    auto latin = Resources::Load<Font>("fonts/NotoSans-Regular.ttf");
    ASSERT_TRUE(arabic && latin);
    ASSERT_EQ(arabic->fallback(), latin);
    // If the Arabic face had its own bracket, the widths below would add up without the fallback
    // being used at all.
    EXPECT_FALSE(TTF_GlyphIsProvided32(arabic->AtSize(24), U'('));
    // "(" comes from the Latin face, the digits and letters from the Arabic one.
    std::string line = ArabicShaper::Shape("(٣٦ مستوى)", false, false);
    int withBrackets = arabic->MeasureLine(24, line);
    int inner = arabic->MeasureLine(24, ArabicShaper::Shape("٣٦ مستوى", false, false));
    int brackets = latin->MeasureLine(24, "()");
    // Shaping mirrors the brackets but still leaves one of each, so "()" measures the same as the
    // pair in the line. The sum must match to the pixel, so changing face in mid-line may add no
    // gap.
    EXPECT_EQ(withBrackets, inner + brackets);
    SDL_Surface* s = arabic->RenderLine(24, line);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, withBrackets);
    // The height is that of the primary font, even though some glyphs come from the other face.
    EXPECT_EQ(s->h, arabic->LineHeight(24));
    SDL_FreeSurface(s);
}

TEST(FontTest, FallbackCannotLoop) {
    Harness h;
    auto a = Resources::Load<Font>("fonts/NotoSansArabic-Bold.ttf");
    ASSERT_TRUE(a && a->fallback());
    // Accepting this would make the chain run from a to its fallback and back to a. The call must
    // return false and, as the next check shows, leave the fallback's own link empty.
    EXPECT_FALSE(a->fallback()->SetFallback(a));
    EXPECT_FALSE(a->fallback()->fallback());
}

TEST(FontTest, FallbackFileErrorsNameTheFileAndField) {
    TempDir content;
    std::string font = testing_support::SourceAssets() + "/fonts/NotoSans-Regular.ttf";
    std::filesystem::create_directories(content.path() / "fonts");
    std::filesystem::copy_file(font, content.path() / "fonts/A.ttf");
    std::filesystem::copy_file(font, content.path() / "fonts/B.ttf");
    // A names B and B names A. Loading A needs B, whose side file leads back to A, so the error is
    // expected against fonts/B.ttf.json.
    content.Write("fonts/A.ttf.json", R"({"fallback": "fonts/B.ttf"})");
    content.Write("fonts/B.ttf.json", R"({"fallback": "fonts/A.ttf"})");
    std::filesystem::copy_file(font, content.path() / "fonts/C.ttf");
    // The key is misspelt on purpose: an unknown field must fail the load, not be skipped and
    // leave the font without its fallback.
    content.Write("fonts/C.ttf.json", R"({"fallbak": "fonts/A.ttf"})");
    Harness h(content.str());
    EXPECT_FALSE(Resources::Load<Font>("fonts/A.ttf"));
    EXPECT_TRUE(h.log().Contains("fonts/B.ttf.json")) << testing::PrintToString(h.log().errors());
    EXPECT_TRUE(h.log().Contains("the fallbacks form a loop"));
    EXPECT_FALSE(Resources::Load<Font>("fonts/C.ttf"));
    EXPECT_TRUE(h.log().Contains("fonts/C.ttf.json: field 'fallbak': no such field")) << testing::PrintToString(h.log().errors());
}

}  // namespace
