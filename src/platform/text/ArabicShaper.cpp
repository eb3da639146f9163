#include "platform/text/ArabicShaper.h"

#include <fribidi.h>

#include <vector>

#include "platform/text/Utf8.h"

namespace eng {

bool ArabicShaper::IsDiacritic(char32_t c) {
    return (c >= 0x0610 && c <= 0x061A)     // honorifics and small high letters
           || (c >= 0x064B && c <= 0x065F)  // harakat: fathatan .. wavy hamza below
           || c == 0x0670                   // superscript alef
           || (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
           (c >= 0x06EA && c <= 0x06ED);    // Quranic annotation marks
}

std::string ArabicShaper::Shape(std::string_view utf8, bool showDiacritics, bool easternDigits) {
    return Utf8::Encode(Shape(Utf8::Decode(utf8), showDiacritics, easternDigits));
}

std::u32string ArabicShaper::Shape(std::u32string text, bool showDiacritics, bool easternDigits) {
    std::u32string filtered;
    filtered.reserve(text.size());
    for (char32_t c : text) {
        if (!showDiacritics && IsDiacritic(c)) continue;
        if (easternDigits && c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
        filtered.push_back(c);
    }
    std::u32string out;
    out.reserve(filtered.size());
    size_t start = 0;
    for (;;) {
        size_t end = filtered.find(U'\n', start);
        out += ShapeParagraph(filtered.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start));
        if (end == std::u32string::npos) break;
        out.push_back(U'\n');
        start = end + 1;
    }
    return out;
}

std::u32string ArabicShaper::ShapeParagraph(const std::u32string& logical) {
    const auto n = FriBidiStrIndex(logical.size());
    const size_t count = logical.size();
    if (n == 0) return {};
    std::vector<FriBidiChar> str(logical.begin(), logical.end());
    std::vector<FriBidiCharType> types(count);
    std::vector<FriBidiBracketType> brackets(count);
    std::vector<FriBidiLevel> levels(count);
    std::vector<FriBidiArabicProp> joining(count);

    fribidi_get_bidi_types(str.data(), n, types.data());
    fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
    // Every label that goes through here is an Arabic one, so the paragraph is right to left
    // even when it opens with a digit or a Latin word.
    FriBidiParType base = FRIBIDI_PAR_RTL;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()))
        return logical;  // out of memory inside FriBidi: show the text unshaped rather than nothing

    fribidi_get_joining_types(str.data(), n, joining.data());
    fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
    const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
    fribidi_shape(flags, levels.data(), n, joining.data(), str.data());
    if (!fribidi_reorder_line(flags, types.data(), n, 0, base, levels.data(), str.data(), nullptr)) return logical;

    std::u32string visual;
    visual.reserve(str.size());
    for (FriBidiChar c : str)
        if (c != FRIBIDI_CHAR_FILL) visual.push_back(char32_t(c));  // the slot a lam-alef ligature freed
    return visual;
}

}  // namespace eng
