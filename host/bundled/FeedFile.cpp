// Reading and writing feed files, and building their records.
#include "host/bundled/FeedFile.h"

#include "host/bundled/RecordBuilder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace bundled {
namespace {

// A line is read whole before anything is taken from it, so an error names the line and nothing
// half-parsed escapes.
class LineReader {
public:
    explicit LineReader(std::string_view line) : m_rest(line) {}

    // The next blank-separated token, or an empty view at the end.
    std::string_view Next()
    {
        const std::size_t start = m_rest.find_first_not_of(" \t");
        if (start == std::string_view::npos) {
            m_rest = {};
            return {};
        }
        m_rest.remove_prefix(start);
        const std::size_t end = std::min(m_rest.find_first_of(" \t"), m_rest.size());
        const std::string_view token = m_rest.substr(0, end);
        m_rest.remove_prefix(end);
        return token;
    }

private:
    std::string_view m_rest;
};

std::string Quoted(std::string_view token) { return "\"" + std::string(token) + "\""; }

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
        throw std::invalid_argument(std::string(what) + " " + Quoted(token) + " is not a 32-bit whole number");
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
    throw std::invalid_argument("time " + Quoted(token) + " is not a clock time HH:MM:SS");
}

bool IsClockTime(std::int32_t time)
{
    return time >= 0 && time / 10000 < 24 && time / 100 % 100 < 60 && time % 100 < 60;
}

// A symbol ID must survive a round trip through a blank-separated line.
bool IsPlainSymbolId(std::string_view id)
{
    const std::size_t point = id.rfind('.');
    if (point == std::string_view::npos || point == 0 || point + 1 == id.size())
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 0x7f && c != '#' && c != '='; });
}

template <typename Fields>
bool HasDuplicate(const Fields& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        for (std::size_t j = i + 1; j < fields.size(); ++j)
            if (fields[i].first == fields[j].first)
                return true;
    return false;
}

void AddField(FeedEvent& event, std::string_view token)
{
    const std::size_t equals = token.find('=');
    if (equals == std::string_view::npos)
        throw std::invalid_argument(Quoted(token) + " is not field=value");
    std::string_view name = token.substr(0, equals);
    const std::string_view text = token.substr(equals + 1);
    const bool tick = !name.empty() && name.front() == 't';
    if (tick)
        name.remove_prefix(1);
    std::int32_t field = 0;
    if (!ParseInt(name, field))
        throw std::invalid_argument(Quoted(token.substr(0, equals)) + " is not a field ID (48 or t48)");
    if (tick) {
        std::int32_t value = 0;
        if (!ParseInt(text, value))
            throw std::invalid_argument("value " + Quoted(text) + " of tick field " + std::to_string(field)
                                        + " is not a 32-bit whole number");
        event.tickFields.emplace_back(field, value);
        if (HasDuplicate(event.tickFields))
            throw std::invalid_argument("tick field " + std::to_string(field) + " given twice");
    } else {
        double value = 0;
        if (!ParseDouble(text, value))
            throw std::invalid_argument("value " + Quoted(text) + " of field " + std::to_string(field)
                                        + " is not a finite number");
        event.quoteFields.emplace_back(field, value);
        if (HasDuplicate(event.quoteFields))
            throw std::invalid_argument("field " + std::to_string(field) + " given twice");
    }
}

FeedEvent ParseLine(std::string_view line)
{
    LineReader reader(line);
    std::string_view columns[6];
    for (std::string_view& column : columns) {
        column = reader.Next();
        if (column.empty())
            throw std::invalid_argument("expected time, symbol ID, kind, quote type, tick type and tick number");
    }
    FeedEvent event;
    event.time = ParseTime(columns[0]);
    if (!IsPlainSymbolId(columns[1]))
        throw std::invalid_argument("symbol ID " + Quoted(columns[1]) + " is not code.suffix");
    event.symbolId = std::string(columns[1]);
    event.kind = IntOrThrow(columns[2], "kind");
    event.quoteType = IntOrThrow(columns[3], "quote type");
    event.tickType = IntOrThrow(columns[4], "tick type");
    event.tickNo = IntOrThrow(columns[5], "tick number");
    for (std::string_view token = reader.Next(); !token.empty(); token = reader.Next())
        AddField(event, token);
    return event;
}

std::string Number(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

void WriteTime(std::ostringstream& out, std::int32_t time)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(time / 10000), static_cast<int>(time / 100 % 100),
                  static_cast<int>(time % 100));
    out << text;
}

std::string EventNumber(std::size_t index) { return "event " + std::to_string(index + 1); }

std::vector<TimedRecord> BuildAll(const std::vector<FeedEvent>& events, const std::vector<int>* lines)
{
    std::vector<TimedRecord> records;
    records.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        try {
            records.push_back({events[i].time, BuildRecord(events[i])});
        } catch (const RecordBuildError& error) {
            if (lines != nullptr && i < lines->size())
                throw FeedError((*lines)[i], error.what());
            throw FeedError(0, EventNumber(i) + ": " + error.what());
        }
    }
    return records;
}

} // namespace

FeedError::FeedError(int line, const std::string& reason)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + reason : reason), m_line(line)
{
}

FeedError::FeedError(const std::string& file, const FeedError& error)
    : std::runtime_error(file + ": " + error.what()), m_line(error.line())
{
}

ParsedFeed ParseFeedLines(std::string_view text)
{
    ParsedFeed feed;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        ++number;
        line = line.substr(0, std::min(line.find('#'), line.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        const auto control = std::find_if(line.begin(), line.end(), [](char c) {
            return (static_cast<unsigned char>(c) < ' ' && c != '\t') || c == 0x7f;
        });
        if (control != line.end())
            throw FeedError(number, "control character " + std::to_string(static_cast<unsigned char>(*control)));
        try {
            feed.events.push_back(ParseLine(line));
        } catch (const std::invalid_argument& error) {
            throw FeedError(number, error.what());
        }
        feed.lines.push_back(number);
    }
    return feed;
}

std::vector<FeedEvent> ParseFeed(std::string_view text) { return ParseFeedLines(text).events; }

std::string WriteFeed(const std::vector<FeedEvent>& events)
{
    std::ostringstream out;
    out << "# time symbol kind quote-type tick-type tick-number quote-field=value... tick-field t<id>=value...\n";
    for (std::size_t i = 0; i < events.size(); ++i) {
        const FeedEvent& event = events[i];
        if (!IsClockTime(event.time))
            throw std::invalid_argument(EventNumber(i) + ": time " + std::to_string(event.time) + " is no clock time");
        if (!IsPlainSymbolId(event.symbolId))
            throw std::invalid_argument(EventNumber(i) + ": symbol ID " + Quoted(event.symbolId) + " is not code.suffix");
        if (HasDuplicate(event.quoteFields) || HasDuplicate(event.tickFields))
            throw std::invalid_argument(EventNumber(i) + ": a field is given twice");
        WriteTime(out, event.time);
        out << ' ' << event.symbolId << ' ' << event.kind << ' ' << event.quoteType << ' ' << event.tickType << ' '
            << event.tickNo;
        for (const auto& [field, value] : event.quoteFields) {
            if (!std::isfinite(value))
                throw std::invalid_argument(EventNumber(i) + ": field " + std::to_string(field) + " is not finite");
            out << ' ' << field << '=' << Number(value);
        }
        for (const auto& [field, value] : event.tickFields)
            out << " t" << field << '=' << value;
        out << '\n';
    }
    return out.str();
}

std::vector<TimedRecord> BuildRecords(const ParsedFeed& feed) { return BuildAll(feed.events, &feed.lines); }

std::vector<TimedRecord> BuildRecords(const std::vector<FeedEvent>& events) { return BuildAll(events, nullptr); }

std::vector<TimedRecord> LoadFeedFile(const std::string& path)
{
    std::error_code ignored;
    std::ifstream file(path, std::ios::binary);
    if (!file || std::filesystem::is_directory(path, ignored))
        throw FeedError(0, path + ": cannot be read");
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        throw FeedError(0, path + ": cannot be read");
    }
    try {
        return BuildRecords(ParseFeedLines(text));
    } catch (const FeedError& error) {
        throw FeedError(path, error);
    }
}

} // namespace bundled
