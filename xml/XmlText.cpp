// The text rules of attribute values: escaping and whole numbers.
#include "xml/XmlText.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace detail {

void AppendEscaped(std::string& out, std::string_view text)
{
    for (const char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // A parser reads these as blanks when they stand in an attribute value as they are.
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += ch; break;
        }
    }
}

namespace {

template <class Int>
std::optional<Int> ParseWhole(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars itself takes no '+' and no blanks, so what is left must be digits only.
    const char* const first = text.data() + i;
    const char* const last = text.data() + text.size();
    if (first == last || !std::isdigit(static_cast<unsigned char>(*first)))
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(first, last, magnitude);
    if (error != std::errc() || end != last)
        return std::nullopt;
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<Int>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<Int>::max());
    if (magnitude > limit)
        return std::nullopt;
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return static_cast<Int>(value);
}

} // namespace

std::optional<std::int16_t> ParseInt16(std::string_view text)
{
    return ParseWhole<std::int16_t>(text);
}

std::optional<std::int32_t> ParseInt32(std::string_view text)
{
    return ParseWhole<std::int32_t>(text);
}

} // namespace detail
