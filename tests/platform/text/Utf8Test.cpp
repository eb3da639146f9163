/*
 * Checks UTF-8 decoding against a table of byte strings, and encoding by a round trip. Malformed
 * input never fails the decode; it shows up as U+FFFD in the result.
 */
#include <gtest/gtest.h>

#include "platform/text/Utf8.h"

using namespace eng;

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, ReadsCodePointsAndReplacesBadBytes) { EXPECT_EQ(Utf8::Decode(GetParam().bytes), GetParam().expected); }

// Bad input gives one U+FFFD per byte, not per sequence: the cut-off E2 82 gives two and the
// encoded surrogate ED A0 80 gives three.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    ::testing::Values(DecodeCase{"Ascii", "Ab1", U"Ab1"}, DecodeCase{"Arabic", "تح", U"\u062A\u062D"},
                      DecodeCase{"FourBytes", "\xF0\x9F\x99\x82", U"\U0001F642"},
                      DecodeCase{"StrayContinuation", "a\x80z", U"a\uFFFDz"},
                      DecodeCase{"TruncatedAtEnd", "a\xE2\x82", U"a\uFFFD\uFFFD"},
                      DecodeCase{"Overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
                      DecodeCase{"Surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Test, EncodeRoundTrips) {
    // Covers every encoded length: one byte for a, two for U+00E9 and U+062A, three for U+FEFB and
    // four for U+1F642.
    std::u32string s = U"a\u00E9\u062A\uFEFB\U0001F642";
    EXPECT_EQ(Utf8::Decode(Utf8::Encode(s)), s);
    EXPECT_EQ(Utf8::Encode(U"\u0661"), "\xD9\xA1");
}

}  // namespace
