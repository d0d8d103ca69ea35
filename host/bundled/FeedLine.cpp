// Reading one feed line: columns, fields and the reasons a line is refused.
#include "host/bundled/FeedLine.h"

#include "host/bundled/Excerpt.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace bundled {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line's blank-separated tokens, one at a time.
class Tokens {
public:
    explicit Tokens(std::string_view line) : m_at(line.data()), m_end(line.data() + line.size()) {}

    // The next token, or an empty view at the end.
    std::string_view Next()
    {
        while (m_at != m_end && IsBlank(*m_at))
            ++m_at;
        const char* const start = m_at;
        while (m_at != m_end && !IsBlank(*m_at))
            ++m_at;
        return {start, static_cast<std::size_t>(m_at - start)};
    }

private:
    const char* m_at;
    const char* m_end;
};

bool ParseInt(std::string_view token, std::int32_t& value)
{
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

bool IsControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u < ' ' && c != '\t') || u == 0x7f;
}

} // namespace

bool FieldIdSet::Insert(std::int32_t field)
{
    if (field >= 0 && field < kBitIds) {
        std::uint64_t& word = m_bits[field / 64];
        const std::uint64_t bit = std::uint64_t {1} << (field % 64);
        const bool fresh = (word & bit) == 0;
        word |= bit;
        return fresh;
    }
    return m_others.insert(field).second;
}

void FieldIdSet::Clear()
{
    std::memset(m_bits, 0, sizeof m_bits);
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
    const std::size_t equals = token.find('=');
    if (equals == std::string_view::npos)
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
    if (const void* hash = std::memchr(line.data(), '#', line.size()))
        line = line.substr(0, static_cast<std::size_t>(static_cast<const char*>(hash) - line.data()));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    bool blank = true;
    for (const char c : line) {
        if (IsControl(c))
            throw std::invalid_argument("control character " + std::to_string(static_cast<unsigned char>(c)));
        blank = blank && IsBlank(c);
    }
    if (blank)
        return false;

    Tokens tokens(line);
    std::string_view columns[6];
    for (std::string_view& column : columns) {
        column = tokens.Next();
        if (column.empty())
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
