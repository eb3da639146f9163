#pragma once
// Prepares Arabic text for a renderer that lays glyphs out strictly left to right: letters are
// replaced by their joined presentation forms (initial, medial, final, isolated; lam-alef as one
// ligature) and the line is put in visual order for a right-to-left paragraph. Runs of Latin
// letters and of digits keep their reading order inside the reversed line.
//
//   label.SetText(ArabicShaper::Shape("المستوى - " + ArabicShaper::Shape("12", false, true), false, false));
#include <string>
#include <string_view>

namespace eng {

class ArabicShaper {
public:
    /// `showDiacritics` false drops the harakat and other Arabic marks before joining.
    /// `easternDigits` true turns 0-9 into U+0660..U+0669; Eastern digits in the input always
    /// stay as they are. Each line (split at '\n') is its own right-to-left paragraph.
    static std::string Shape(std::string_view utf8, bool showDiacritics, bool easternDigits);
    static std::u32string Shape(std::u32string text, bool showDiacritics, bool easternDigits);

    /// The Arabic combining marks that `showDiacritics` false removes.
    static bool IsDiacritic(char32_t c);

private:
    static std::u32string ShapeParagraph(const std::u32string& logical);
};

}  // namespace eng
