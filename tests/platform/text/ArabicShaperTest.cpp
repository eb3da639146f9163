#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/ArabicShaper.h"
#include "platform/text/Utf8.h"

using namespace eng;

namespace {

// Expected sequences are worked out from the joining rules: a dual-joining letter takes its
// initial, medial or final form from whether its neighbours join it, a right-joining letter
// (alef, dal, reh, waw, ...) never joins the letter after it, lam followed by alef becomes one
// ligature, and the right-to-left line is reversed for left-to-right display, number runs and
// Latin runs keeping their own order.
struct ShapeCase {
    const char* name;
    const char* input;
    bool showDiacritics;
    bool easternDigits;
    std::vector<char32_t> expected;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

std::string Hex(const std::u32string& s) {
    std::string out;
    char buf[16];
    for (char32_t c : s) {
        std::snprintf(buf, sizeof buf, "%04X ", unsigned(c));
        out += buf;
    }
    return out;
}

const std::vector<char32_t> kLoading = {0xFEDE, 0xFEF4, 0xFEE4, 0xFEA4, 0xFE97};
// "١- يجب عليك أن ترى ما خلف الوجوه", right to left: the Eastern digit ends the visual line.
const std::vector<char32_t> kHint1 = {
    0xFEE9, 0xFEEE, 0xFE9F, 0xFEEE, 0xFEDF, 0xFE8D, 0x0020,  // الوجوه
    0xFED2, 0xFEE0, 0xFEA7, 0x0020,                          // خلف
    0xFE8E, 0xFEE3, 0x0020,                                  // ما
    0xFEEF, 0xFEAE, 0xFE97, 0x0020,                          // ترى: isolated alef maksura after reh
    0xFEE5, 0xFE83, 0x0020,                                  // أن
    0xFEDA, 0xFEF4, 0xFEE0, 0xFECB, 0x0020,                  // عليك
    0xFE90, 0xFEA0, 0xFEF3, 0x0020,                          // يجب
    0x002D, 0x0661};
const std::vector<char32_t> kLevelPrefix = {0x0020, 0x002D, 0x0020, 0xFEEF, 0xFEEE, 0xFE98, 0xFEB4, 0xFEE4, 0xFEDF, 0xFE8D};

std::vector<char32_t> Concat(std::vector<char32_t> a, const std::vector<char32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ArabicShaping : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ArabicShaping, GivesJoinedFormsInVisualOrder) {
    const ShapeCase& c = GetParam();
    std::u32string got = Utf8::Decode(ArabicShaper::Shape(std::string(c.input), c.showDiacritics, c.easternDigits));
    std::u32string want(c.expected.begin(), c.expected.end());
    EXPECT_EQ(got, want) << c.name << "\n got: " << Hex(got) << "\nwant: " << Hex(want);
}

INSTANTIATE_TEST_SUITE_P(
    WordTableAndRules, ArabicShaping,
    ::testing::Values(
        ShapeCase{"Loading", "تحميل", false, false, kLoading},
        ShapeCase{"HintsTitle", "تلميح", false, false, {0xFEA2, 0xFEF4, 0xFEE4, 0xFEE0, 0xFE97}},
        // ا isolated, لأ isolated ligature (the alef before it does not join on), عد, ا, د, ا, ت all apart.
        ShapeCase{"SettingsLamAlefLigature", "الأعدادات", false, false,
                  {0xFE95, 0xFE8D, 0xFEA9, 0xFE8D, 0xFEAA, 0xFECB, 0xFEF7, 0xFE8D}},
        ShapeCase{"LamAlefFinalForm", "سلام", false, false, {0xFEE1, 0xFEFC, 0xFEB3}},
        ShapeCase{"Hint1KeepsItsEasternDigit", "١- يجب عليك أن ترى ما خلف الوجوه", false, false, kHint1},
        ShapeCase{"Hint1SameWithSubstitutionOn", "١- يجب عليك أن ترى ما خلف الوجوه", false, true, kHint1},
        ShapeCase{"WesternDigitStaysWithSubstitutionOff", "1- يجب", false, false,
                  {0xFE90, 0xFEA0, 0xFEF3, 0x0020, 0x002D, 0x0031}},
        ShapeCase{"WesternDigitBecomesEastern", "1- يجب", false, true, {0xFE90, 0xFEA0, 0xFEF3, 0x0020, 0x002D, 0x0661}},
        ShapeCase{"LevelNumberEastern", "المستوى - 12", false, true, Concat({0x0661, 0x0662}, kLevelPrefix)},
        ShapeCase{"LevelNumberWesternReadsLeftToRight", "المستوى - 12", false, false,
                  Concat({0x0031, 0x0032}, kLevelPrefix)},
        ShapeCase{"NumberAloneKeepsItsOrder", "36", false, true, {0x0663, 0x0666}},
        ShapeCase{"DiacriticsDropped", "تَحْمِيل", false, false, kLoading},
        // Kept marks follow their letter in the visual line, so a left-to-right renderer puts them on it.
        ShapeCase{"DiacriticsKept", "تَحْمِيل", true, false,
                  {0xFEDE, 0xFEF4, 0xFEE4, 0x0650, 0xFEA4, 0x0652, 0xFE97, 0x064E}},
        ShapeCase{"LatinRunNotReversed", "تحميل abc", false, false,
                  Concat({0x0061, 0x0062, 0x0063, 0x0020}, kLoading)},
        // The brackets swap glyphs: the opening one ends up at the right, drawn as ')'.
        ShapeCase{"BracketsMirrored", "(٣٦ مستوى)", false, false,
                  {0x0028, 0xFEEF, 0xFEEE, 0xFE98, 0xFEB4, 0xFEE3, 0x0020, 0x0663, 0x0666, 0x0029}},
        ShapeCase{"EachLineIsItsOwnParagraph", "تلميح\nالمتجر", false, false,
                  {0xFEA2, 0xFEF4, 0xFEE4, 0xFEE0, 0xFE97, 0x000A, 0xFEAE, 0xFEA0, 0xFE98, 0xFEE4, 0xFEDF, 0xFE8D}},
        ShapeCase{"Empty", "", false, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArabicShaperTest, LevelBannerBuiltFromShapedNumberAndShapedAgain) {
    // The banner shapes the number on its own, appends it to the prefix and shapes the whole.
    std::string banner = ArabicShaper::Shape("المستوى - " + ArabicShaper::Shape("12", false, true), false, true);
    std::vector<char32_t> want = Concat({0x0661, 0x0662}, kLevelPrefix);
    EXPECT_EQ(Utf8::Decode(banner), std::u32string(want.begin(), want.end()));
}

TEST(ArabicShaperTest, DiacriticRangeCoversHarakatButNotLetters) {
    for (char32_t c = 0x064B; c <= 0x0652; ++c) EXPECT_TRUE(ArabicShaper::IsDiacritic(c)) << std::hex << unsigned(c);
    EXPECT_TRUE(ArabicShaper::IsDiacritic(0x0670));
    for (char32_t c : {U'\u0627', U'\u0644', U'\u064A', U'\u0660', U'a'}) EXPECT_FALSE(ArabicShaper::IsDiacritic(c));
}

TEST(ArabicShaperTest, MalformedInputDoesNotStopShaping) {
    std::string bad = std::string("\xD8") + "تحميل";  // a lead byte with no continuation
    std::u32string got = Utf8::Decode(ArabicShaper::Shape(bad, false, false));
    ASSERT_FALSE(got.empty());
    std::u32string loading(kLoading.begin(), kLoading.end());
    EXPECT_NE(got.find(loading), std::u32string::npos) << Hex(got);
    EXPECT_NE(got.find(U'\uFFFD'), std::u32string::npos);
}

}  // namespace
