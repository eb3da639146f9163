#pragma once
// UTF-8 <-> code points. Malformed input never throws: each bad byte reads as U+FFFD, so a
// broken label shows a replacement mark instead of stopping the game.
#include <string>
#include <string_view>

namespace eng {

class Utf8 {
public:
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view codePoints);
    static void Append(std::string& out, char32_t c);
};

}  // namespace eng
