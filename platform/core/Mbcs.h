// The process's multibyte code page and the character-boundary rules that text operations follow.
#pragma once

#include <cstddef>
#include <string_view>

// Code pages the library works in: Traditional Chinese (Big5) and Simplified Chinese (GBK).
inline constexpr unsigned CP_BIG5 = 950;
inline constexpr unsigned CP_GBK = 936;
inline constexpr unsigned CP_UTF8 = 65001;

// The process code page for 8-bit text. 950 until the host sets another one at start-up.
unsigned GetACP();
// Sets the process code page; accepts 950 or 936 and returns false for anything else.
bool SetProcessCodePage(unsigned codePage);

namespace detail {

// Both code pages use 0x81..0xFE as lead bytes and place trail bytes in 0x40..0xFE, so a trail
// byte can look like an ASCII letter or a backslash. Walking text by character is what keeps a
// search for '\\' from matching the second byte of a Big5 character.
constexpr bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Length in bytes of the character at s[i] of a text of n bytes: 2 for a lead byte followed by
// another byte, else 1 (a lead byte at the very end stands alone).
constexpr std::size_t CharLength(const char* s, std::size_t i, std::size_t n)
{
    return (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < n) ? 2 : 1;
}

// The longest prefix of text of at most limit bytes that ends on a character boundary. Every cut
// of a text goes through here: a lone lead byte left at the end would join the next byte written
// after it, and a file that holds one no longer decodes.
constexpr std::string_view CutAtCharacter(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = 0;
    while (true) {
        const std::size_t next = end + CharLength(text.data(), end, text.size());
        if (next > limit)
            return text.substr(0, end);
        end = next;
    }
}

} // namespace detail
