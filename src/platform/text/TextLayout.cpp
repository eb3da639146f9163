/*
 * Splits text into paragraphs at newlines and breaks those that are too wide between words. Wrap
 * measures a paragraph whole first and splits it into words only if it does not fit, then fills
 * lines greedily from the left, or from the right if it holds an Arabic letter. Widths come solely
 * from the caller's measure function.
 */
#include "platform/text/TextLayout.h"

#include "platform/text/Utf8.h"

namespace eng {

namespace {
// The last two ranges hold presentation forms, needed because the text arrives shaped. Eastern
// digits, U+0660 to U+0669, fall outside, so a line of digits alone is filled from the left.
bool IsArabicLetter(char32_t c) {
    return (c >= 0x0620 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D3) || (c >= 0x0750 && c <= 0x077F) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

// The words are views into the paragraph, so its text must outlive them. Repeated spaces produce
// no empty words and shrink to one when Join rebuilds a line.
std::vector<std::string_view> Words(std::string_view paragraph) {
    std::vector<std::string_view> words;
    size_t start = 0;
    while (start <= paragraph.size()) {
        size_t end = paragraph.find(' ', start);
        if (end == std::string_view::npos) end = paragraph.size();
        if (end > start) words.push_back(paragraph.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::string Join(const std::vector<std::string_view>& words, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) {
        if (i > from) s.push_back(' ');
        s.append(words[i]);
    }
    return s;
}

void WrapLeftToRight(const std::vector<std::string_view>& words, int maxWidth, const TextLayout::Measure& measure,
                     std::vector<std::string>& out) {
    size_t first = 0;
    while (first < words.size()) {
        // Taking one word unmeasured guarantees progress even when it is wider than the box.
        size_t end = first + 1;
        while (end < words.size() && measure(Join(words, first, end + 1)) <= maxWidth) ++end;
        out.push_back(Join(words, first, end));
        first = end;
    }
}

// With words 40 wide, spaces 10 and a limit of 100, "c b a" becomes "b a" and then "c"; filling
// from the left would put "c b" first.
void WrapRightToLeft(const std::vector<std::string_view>& words, int maxWidth, const TextLayout::Measure& measure,
                     std::vector<std::string>& out) {
    size_t end = words.size();
    while (end > 0) {
        size_t first = end - 1;
        while (first > 0 && measure(Join(words, first - 1, end)) <= maxWidth) --first;
        out.push_back(Join(words, first, end));
        end = first;
    }
}
}  // namespace

bool TextLayout::ReadsRightToLeft(std::string_view line) {
    for (char32_t c : Utf8::Decode(line))
        if (IsArabicLetter(c)) return true;
    return false;
}

std::vector<std::string> TextLayout::Wrap(std::string_view text, int maxWidth, const Measure& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A paragraph that fits is kept verbatim, including its spacing. Empty text still yields
        // one empty line, so the result is never empty.
        if (maxWidth <= 0 || paragraph.empty() || measure(paragraph) <= maxWidth) {
            lines.emplace_back(paragraph);
        } else {
            auto words = Words(paragraph);
            // Only spaces, yet too wide: one empty line keeps its place in the block.
            if (words.empty()) lines.emplace_back();
            else if (ReadsRightToLeft(paragraph)) WrapRightToLeft(words, maxWidth, measure, lines);
            else WrapLeftToRight(words, maxWidth, measure, lines);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace eng
