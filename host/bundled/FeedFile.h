// Feed texts: recorded market sessions as text, one event a line (the format is documented in the
// README), parsed whole and built into records, for tests and tools; the host plays a feed file
// through FeedFileSource, which reads it as it plays.
#pragma once

#include "host/bundled/FeedEvent.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bundled {

// A feed that cannot be read or built; line() is the first bad line (0 when no line is to blame).
class FeedError : public std::runtime_error {
public:
    FeedError(int line, const std::string& reason);
    // The same error seen from a named file.
    FeedError(const std::string& file, const FeedError& error);
    int line() const { return m_line; }

private:
    int m_line = 0;
};

// A feed's events with the line of each, so that errors found after parsing can still name it.
struct ParsedFeed {
    std::vector<FeedEvent> events;
    std::vector<int> lines;
};

// Parses a whole feed text; throws FeedError naming the first bad line.
ParsedFeed ParseFeedLines(std::string_view text);
std::vector<FeedEvent> ParseFeed(std::string_view text);

// A feed text that parses back to the same events. Throws std::invalid_argument for an event that
// no feed line can express (a time that is no clock time, a symbol ID with blanks, ...).
std::string WriteFeed(const std::vector<FeedEvent>& events);

// The comment line that a written feed begins with, '\n' included.
std::string_view FeedHeaderLine();
// One event's line of a written feed, '\n' included, appended to out; throws std::invalid_argument
// (without the event's number) where WriteFeed would, and then appends nothing.
void AppendFeedLine(const FeedEvent& event, std::string& out);

// The records of the events, all or none: a FeedError names the line of the first event that
// cannot be built (for bare events, its position counted from 1).
std::vector<TimedRecord> BuildRecords(const ParsedFeed& feed);
std::vector<TimedRecord> BuildRecords(const std::vector<FeedEvent>& events);

} // namespace bundled
