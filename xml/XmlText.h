// The text rules of attribute values that the alert files' readers and writers share: escaping,
// whole numbers, and fixed fields cut on a character boundary.
#pragma once

#include "platform/core/Mbcs.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace detail {

// Appends text for an attribute value: the five XML special characters replaced by their entities,
// tab, line feed and carriage return by character references. Every ampersand of the text is
// escaped, so a note that holds "&amp;" is written "&amp;amp;" and reads back as it was.
void AppendEscaped(std::string& out, std::string_view text);

// A numeric attribute: optional leading white space, an optional sign, then decimal digits to the
// end of the text. Anything else ("1.5", "abc", "", "0x10", "5 ") or a value outside the width is
// no number, and the element that carries it is abandoned.
std::optional<std::int16_t> ParseInt16(std::string_view text);
std::optional<std::int32_t> ParseInt32(std::string_view text);

// Copies text into a fixed field, cut to at most the field's size less its terminator and before a
// double-byte character that would not fit whole.
template <std::size_t N>
void CopyCut(char (&field)[N], std::string_view text)
{
    const std::string_view kept = CutAtCharacter(text, N - 1);
    std::memcpy(field, kept.data(), kept.size());
    field[kept.size()] = '\0';
}

// The text of a fixed field up to its terminator, never beyond the field.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N])
{
    return std::string_view(field, strnlen(field, N));
}

} // namespace detail
