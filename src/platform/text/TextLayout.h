#pragma once
// Breaks a label's text into lines for a box of a given width. Text that holds Arabic letters
// arrives shaped, in visual order; its lines are filled from the right end, where the reading
// starts, so the first line holds the first words.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class TextLayout {
public:
    /// Width in pixels of one line of text as the font draws it.
    using Measure = std::function<int(std::string_view)>;

    /// Lines of `text`: split at '\n', and, when `maxWidth` > 0, between words so that each line
    /// fits (a single word wider than the box gets a line of its own).
    static std::vector<std::string> Wrap(std::string_view text, int maxWidth, const Measure& measure);
    /// Whether a visual-order line reads right to left (it holds an Arabic letter).
    static bool ReadsRightToLeft(std::string_view line);
};

}  // namespace eng
