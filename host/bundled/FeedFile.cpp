// Reading and writing feed texts, and building their records.
#include "host/bundled/FeedFile.h"

#include "host/bundled/Excerpt.h"
#include "host/bundled/FeedLine.h"
#include "host/bundled/RecordBuilder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace bundled {
namespace {

// Turns feed text into events, events back into text, and events into timed records. Parsing gives
// each line to a line parser and keeps its number beside the event, so that a record which fails
// to build later can still be reported by line. Writing checks an event before appending it, so
// that its line can be parsed again. The first bad line or event ends the whole call with an
// exception, so no partial result is returned.
bool IsClockTime(std::int32_t time)
{
    // The sign is tested apart because negative remainders would pass the other tests. 93060 is
    // refused: its last two digits give 60 seconds.
    return time >= 0 && time / 10000 < 24 && time / 100 % 100 < 60 && time % 100 < 60;
}

template <typename Fields>
bool HasDuplicate(const Fields& fields)
{
    FieldIdSet seen;
    for (const auto& entry : fields)
        if (!seen.Insert(entry.first))
            return true;
    return false;
}

// Shortest text that reads back to the same number, as from_chars reads it.
template <typename Number>
void AppendNumber(std::string& out, Number value)
{
    // The shortest form of a double takes at most 24 characters, so to_chars can't run out of room
    // here.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void AppendTime(std::string& out, std::int32_t time)
{
    // Expects a time that IsClockTime accepts, which makes exactly eight characters: 91500 becomes
    // "09:15:00".
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(time / 10000),
                                     static_cast<int>(time / 100 % 100), static_cast<int>(time % 100));
    out.append(text, static_cast<std::size_t>(length));
}

std::string EventNumber(std::size_t index) { return "event " + std::to_string(index + 1); }

// lines runs parallel to events, or is null for events that came from no text; errors then give
// the event's position instead.
std::vector<TimedRecord> BuildAll(const std::vector<FeedEvent>& events, const std::vector<int>* lines)
{
    std::vector<TimedRecord> records;
    records.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        try {
            records.push_back({events[i].time, BuildRecord(events[i])});
        } catch (const RecordBuildError& error) {
            // With a line number the error carries it in line(); without one, line() is 0 and the
            // text starts with, say, "event 1".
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

// error.what() already begins with "line N: " when a line is known, so only the file name goes in
// front, and line() keeps its number.
FeedError::FeedError(const std::string& file, const FeedError& error)
    : std::runtime_error(file + ": " + error.what()), m_line(error.line())
{
}

ParsedFeed ParseFeedLines(std::string_view text)
{
    ParsedFeed feed;
    FeedLineParser parser;
    // One event serves all lines: Parse overwrites each member when it returns true, and push_back
    // stores a copy.
    FeedEvent event;
    int number = 0;
    while (!text.empty()) {
        const void* const newline = std::memchr(text.data(), '\n', text.size());
        const std::size_t end = newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - text.data())
                                                   : text.size();
        const std::string_view line = text.substr(0, end);
        // Drops the newline with its line; a last line without one is still parsed, and a final
        // newline adds no empty line.
        text.remove_prefix(newline != nullptr ? end + 1 : end);
        // Counted before parsing, so blank and comment lines keep the numbering in step with the
        // text.
        ++number;
        try {
            if (!parser.Parse(line, event))
                continue;
        } catch (const std::invalid_argument& error) {
            throw FeedError(number, error.what());
        }
        feed.events.push_back(event);
        feed.lines.push_back(number);
    }
    return feed;
}

std::vector<FeedEvent> ParseFeed(std::string_view text) { return ParseFeedLines(text).events; }

std::string_view FeedHeaderLine()
{
    return "# time symbol kind quote-type tick-type tick-number quote-field=value... tick-field t<id>=value...\n";
}

void AppendFeedLine(const FeedEvent& event, std::string& out)
{
    // All checks come before the first append, so a refused event leaves out unchanged.
    if (!IsClockTime(event.time))
        throw std::invalid_argument("time " + std::to_string(event.time) + " is no clock time");
    if (!IsFeedSymbolId(event.symbolId))
        throw std::invalid_argument("symbol ID " + QuotedExcerpt(event.symbolId) + " is not code.suffix");
    // Quote and tick fields are checked separately, as the parser does: 48 and t48 may stand on
    // one line.
    if (HasDuplicate(event.quoteFields) || HasDuplicate(event.tickFields))
        throw std::invalid_argument("a field is given twice");
    for (const auto& [field, value] : event.quoteFields)
        if (!std::isfinite(value))
            throw std::invalid_argument("field " + std::to_string(field) + " is not finite");
    AppendTime(out, event.time);
    out += ' ';
    out += event.symbolId;
    for (const std::int32_t number : { event.kind, event.quoteType, event.tickType, event.tickNo }) {
        out += ' ';
        AppendNumber(out, number);
    }
    for (const auto& [field, value] : event.quoteFields) {
        out += ' ';
        AppendNumber(out, field);
        out += '=';
        AppendNumber(out, value);
    }
    for (const auto& [field, value] : event.tickFields) {
        // The "t" is what sends the field back to tickFields when parsed.
        out += " t";
        AppendNumber(out, field);
        out += '=';
        AppendNumber(out, value);
    }
    out += '\n';
}

std::string WriteFeed(const std::vector<FeedEvent>& events)
{
    std::string out(FeedHeaderLine());
    for (std::size_t i = 0; i < events.size(); ++i) {
        try {
            AppendFeedLine(events[i], out);
        } catch (const std::invalid_argument& error) {
            // The text built so far is dropped with the exception.
            throw std::invalid_argument(EventNumber(i) + ": " + error.what());
        }
    }
    return out;
}

std::vector<TimedRecord> BuildRecords(const ParsedFeed& feed) { return BuildAll(feed.events, &feed.lines); }

std::vector<TimedRecord> BuildRecords(const std::vector<FeedEvent>& events) { return BuildAll(events, nullptr); }

} // namespace bundled
