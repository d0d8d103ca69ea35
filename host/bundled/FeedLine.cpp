// Reading one feed line: columns, fields and the reasons a line is refused.
#include "host/bundled/FeedLine.h"

#include "host/bundled/Excerpt.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace bundled {
namespace {

// What a byte is to the split: part of a token (printable ASCII but '#', which begins a comment,
// and every byte from 0x80), a blank between tokens, or where the split stops to look closer.
enum ByteClass : std::uint8_t { kTokenByte, kBlankByte, kStopByte };

constexpr std::array<std::uint8_t, 256> kByteClasses = [] {
    std::array<std::uint8_t, 256> classes {};
    for (int c = 0; c < 256; ++c)
        classes[static_cast<std::size_t>(c)] = c > ' ' && c != 0x7f && c != '#' ? kTokenByte : kStopByte;
    classes[' '] = kBlankByte;
    classes['\t'] = kBlankByte;
    return classes;
}();

std::uint8_t ClassOf(char c) { return kByteClasses[static_cast<unsigned char>(c)]; }

// A control character met while splitting; Parse turns it into its message.
class ControlCharacter : public std::invalid_argument {
public:
    ControlCharacter() : std::invalid_argument("control character") {}
};

// The line's blank-separated tokens, one at a time, up to its comment. A '\r' that ends the line
// or stands before its comment belongs to a Windows line end; any other control character stops
// the split.
class Tokens {
public:
    explicit Tokens(std::string_view line) : m_at(line.data()), m_end(line.data() + line.size()) {}

    // The next token, or an empty view at the end.
    std::string_view Next()
    {
        for (; m_at != m_end; ++m_at) {
            const std::uint8_t byteClass = ClassOf(*m_at);
            if (byteClass == kBlankByte)
                continue;
            if (byteClass == kTokenByte)
                break;
            if (*m_at == '#' || (*m_at == '\r' && (m_at + 1 == m_end || m_at[1] == '#'))) {
                m_end = m_at;
                break;
            }
            throw ControlCharacter();
        }
        const char* const start = m_at;
        while (m_at != m_end && ClassOf(*m_at) == kTokenByte)
            ++m_at;
        return {start, static_cast<std::size_t>(m_at - start)};
    }

private:
    const char* m_at;
    const char* m_end;
};

// The first control character of the line outside its comment and its Windows line end, or -1.
int FirstControl(std::string_view line)
{
    line = line.substr(0, line.find('#'));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < ' ' && c != '\t') || u == 0x7f)
            return u;
    }
    return -1;
}

// An optional '-' and at most maxDigits decimal digits, the shape that the short paths below read
// exactly in one pass; false for anything else, which goes to from_chars.
[[gnu::always_inline]] inline bool ReadShortWhole(std::string_view text, std::size_t maxDigits, std::int64_t& value, bool& negative)
{
    const char* at = text.data();
    const char* const end = at + text.size();
    negative = at != end && *at == '-';
    at += negative ? 1 : 0;
    if (at == end || static_cast<std::size_t>(end - at) > maxDigits)
        return false;
    std::int64_t whole = 0;
    for (; at != end; ++at) {
        const unsigned digit = static_cast<unsigned char>(*at) - static_cast<unsigned>('0');
        if (digit > 9)
            return false;
        whole = whole * 10 + digit;
    }
    value = negative ? -whole : whole;
    return true;
}

[[gnu::always_inline]] inline bool ParseInt(std::string_view token, std::int32_t& value)
{
    // Ten digits always fit 64 bits; from_chars reads longer ones, which may have leading zeros.
    std::int64_t whole = 0;
    bool negative = false;
    if (ReadShortWhole(token, 10, whole, negative)) {
        if (whole < INT32_MIN || whole > INT32_MAX)
            return false;
        value = static_cast<std::int32_t>(whole);
        return true;
    }
    const char* const end = token.data() + token.size();
    const auto [at, error] = std::from_chars(token.data(), end, value);
    return error == std::errc() && at == end && !token.empty();
}

std::int32_t IntOrThrow(std::string_view token, const char* what)
{
    std::int32_t value = 0;
    if (!ParseInt(token, value))
        throw std::invalid_argument(std::string(what) + " " + QuotedExcerpt(token) + " is not a 32-bit whole number");
    return value;
}

bool ParseDouble(std::string_view token, double& value)
{
    // Prices and volumes are whole numbers: up to 15 digits they convert to a double exactly, as
    // from_chars would read them, "-0" included.
    std::int64_t whole = 0;
    bool negative = false;
    if (ReadShortWhole(token, 15, whole, negative)) {
        value = whole == 0 && negative ? -0.0 : static_cast<double>(whole);
        return true;
    }
    const char* const end = token.data() + token.size();
    const auto [at, error] = std::from_chars(token.data(), end, value);
    return error == std::errc() && at == end && !token.empty() && std::isfinite(value);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::int32_t ParseTime(std::string_view token)
{
    const bool shaped = token.size() == 8 && token[2] == ':' && token[5] == ':' && IsDigit(token[0])
                        && IsDigit(token[1]) && IsDigit(token[3]) && IsDigit(token[4]) && IsDigit(token[6])
                        && IsDigit(token[7]);
    if (shaped) {
        const auto pair = [&](std::size_t at) { return (token[at] - '0') * 10 + (token[at + 1] - '0'); };
        const int hours = pair(0);
        const int minutes = pair(3);
        const int seconds = pair(6);
        if (hours < 24 && minutes < 60 && seconds < 60)
            return hours * 10000 + minutes * 100 + seconds;
    }
    throw std::invalid_argument("time " + QuotedExcerpt(token) + " is not a clock time HH:MM:SS");
}

} // namespace

bool FieldIdSet::Insert(std::int32_t field)
{
    if (field >= 0 && field < kStampedIds) {
        std::uint32_t& stamp = m_stamps[field];
        const bool fresh = stamp != m_generation;
        stamp = m_generation;
        return fresh;
    }
    return m_others.insert(field).second;
}

void FieldIdSet::Clear()
{
    if (++m_generation == 0) {
        std::memset(m_stamps, 0, sizeof m_stamps);
        m_generation = 1;
    }
    if (m_others.empty())
        return;
    // clear() would keep the buckets of the largest line and sweep them on every line after it.
    if (m_others.size() > 64)
        m_others = {};
    else
        m_others.clear();
}

bool IsFeedSymbolId(std::string_view id)
{
    const std::size_t point = id.rfind('.');
    if (point == std::string_view::npos || point == 0 || point + 1 == id.size())
        return false;
    for (const char c : id)
        if (!(c > ' ' && c < 0x7f && c != '#' && c != '='))
            return false;
    return true;
}

void FeedLineParser::AddField(FeedEvent& event, std::string_view token)
{
    std::size_t equals = 0;
    while (equals < token.size() && token[equals] != '=')
        ++equals;
    if (equals == token.size())
        throw std::invalid_argument(QuotedExcerpt(token) + " is not field=value");
    std::string_view name = token.substr(0, equals);
    const std::string_view text = token.substr(equals + 1);
    const bool tick = !name.empty() && name.front() == 't';
    if (tick)
        name.remove_prefix(1);
    std::int32_t field = 0;
    if (!ParseInt(name, field))
        throw std::invalid_argument(QuotedExcerpt(token.substr(0, equals)) + " is not a field ID (48 or t48)");
    if (tick) {
        std::int32_t value = 0;
        if (!ParseInt(text, value))
            throw std::invalid_argument("value " + QuotedExcerpt(text) + " of tick field " + std::to_string(field)
                                        + " is not a 32-bit whole number");
        if (!m_tickIds.Insert(field))
            throw std::invalid_argument("tick field " + std::to_string(field) + " given twice");
        event.tickFields.emplace_back(field, value);
    } else {
        double value = 0;
        if (!ParseDouble(text, value))
            throw std::invalid_argument("value " + QuotedExcerpt(text) + " of field " + std::to_string(field)
                                        + " is not a finite number");
        if (!m_quoteIds.Insert(field))
            throw std::invalid_argument("field " + std::to_string(field) + " given twice");
        event.quoteFields.emplace_back(field, value);
    }
}

bool FeedLineParser::Parse(std::string_view line, FeedEvent& event)
{
    try {
        return ParseTokens(line, event);
    } catch (const std::invalid_argument&) {
        // The split stops at a control character, perhaps after a token already failed: a line
        // that holds one is refused for it, whatever else is wrong with it.
        if (const int control = FirstControl(line); control >= 0)
            throw std::invalid_argument("control character " + std::to_string(control));
        throw;
    }
}

bool FeedLineParser::ParseTokens(std::string_view line, FeedEvent& event)
{
    Tokens tokens(line);
    std::string_view columns[6];
    columns[0] = tokens.Next();
    if (columns[0].empty())
        return false;
    for (std::size_t i = 1; i < std::size(columns); ++i) {
        columns[i] = tokens.Next();
        if (columns[i].empty())
            throw std::invalid_argument("expected time, symbol ID, kind, quote type, tick type and tick number");
    }
    event.time = ParseTime(columns[0]);
    if (!IsFeedSymbolId(columns[1]))
        throw std::invalid_argument("symbol ID " + QuotedExcerpt(columns[1]) + " is not code.suffix");
    event.symbolId.assign(columns[1]);
    event.kind = IntOrThrow(columns[2], "kind");
    event.quoteType = IntOrThrow(columns[3], "quote type");
    event.tickType = IntOrThrow(columns[4], "tick type");
    event.tickNo = IntOrThrow(columns[5], "tick number");
    event.quoteFields.clear();
    event.tickFields.clear();
    m_quoteIds.Clear();
    m_tickIds.Clear();
    for (std::string_view token = tokens.Next(); !token.empty(); token = tokens.Next())
        AddField(event, token);
    return true;
}

} // namespace bundled
