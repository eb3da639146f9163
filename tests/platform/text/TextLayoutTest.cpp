#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/ArabicShaper.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf8.h"

using namespace eng;

namespace {

// Every character is 10 pixels wide, so widths can be counted by eye.
int TenPerChar(std::string_view s) { return int(Utf8::Decode(s).size()) * 10; }

struct WrapCase {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> expected;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class TextWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrap, BreaksBetweenWordsToFit) {
    EXPECT_EQ(TextLayout::Wrap(GetParam().text, GetParam().width, TenPerChar), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrap,
    ::testing::Values(WrapCase{"FitsOnOneLine", "Drag to aim", 110, {"Drag to aim"}},
                      WrapCase{"NoWidthMeansNoWrap", "Drag to aim", 0, {"Drag to aim"}},
                      WrapCase{"GreedyFromTheLeft", "Drag to aim now", 80, {"Drag to", "aim now"}},
                      WrapCase{"LongWordGetsItsOwnLine", "a Checkpoints b", 50, {"a", "Checkpoints", "b"}},
                      WrapCase{"ParagraphsKeptAndExactFitAllowed", "1\nDrag to aim", 60, {"1", "Drag", "to aim"}},
                      WrapCase{"EmptyLineKept", "a\n\nb", 50, {"a", "", "b"}},
                      WrapCase{"RepeatedSpacesCollapseAtBreaks", "ab  cd", 30, {"ab", "cd"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayoutTest, ShapedArabicFillsLinesFromTheRight) {
    // Logical "يجب عليك أن ترى": the first words read are at the right end of the visual line,
    // so they must make the first line.
    std::string visual = ArabicShaper::Shape("يجب عليك أن ترى", false, false);
    std::vector<std::string> lines = TextLayout::Wrap(visual, 80, TenPerChar);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], ArabicShaper::Shape("يجب عليك", false, false));
    EXPECT_EQ(lines[1], ArabicShaper::Shape("أن ترى", false, false));
}

TEST(TextLayoutTest, DirectionComesFromArabicLetters) {
    EXPECT_TRUE(TextLayout::ReadsRightToLeft(ArabicShaper::Shape("تحميل", false, false)));
    EXPECT_TRUE(TextLayout::ReadsRightToLeft("\xD8\xAA"));  // an unshaped letter counts too
    EXPECT_FALSE(TextLayout::ReadsRightToLeft("LEVEL - 12"));
    EXPECT_FALSE(TextLayout::ReadsRightToLeft("\xD9\xA1\xD9\xA2"));  // Eastern digits alone
}

}  // namespace
