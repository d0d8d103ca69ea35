// A feed file played as it is read: each line is parsed and built into its record when the player
// asks for it, through a read buffer that grows only to the longest line.
#pragma once

#include "host/bundled/FeedLine.h"
#include "host/bundled/RecordSource.h"

#include <string>
#include <vector>

namespace bundled {

class FeedFileSource final : public RecordSource {
public:
    // Opens the file; a FeedError says "<path>: cannot be read" when it cannot be opened or is no
    // regular file (a feed is read once to check it and again to play it, so it must be one that
    // can be read from its start again).
    explicit FeedFileSource(std::string path);
    ~FeedFileSource() override;
    FeedFileSource(const FeedFileSource&) = delete;
    FeedFileSource& operator=(const FeedFileSource&) = delete;

    void Rewind() override;
    // Throws FeedError "<path>: line N: <reason>" for a line that does not parse or build, and
    // "<path>: cannot be read: <reason>" when reading fails.
    const TimedRecord* Next() override;

    const std::string& Path() const { return m_path; }

private:
    // The next line without its '\n', valid until the next call; false at the end of the file.
    bool NextLine(std::string_view& line);
    [[noreturn]] void FailToRead(int error) const;

    const std::string m_path;
    int m_fd = -1;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0; // the unread bytes are m_buffer[m_begin, m_end)
    std::size_t m_end = 0;
    bool m_endOfFile = false;
    int m_line = 0;
    FeedLineParser m_parser;
    FeedEvent m_event;
    TimedRecord m_record;
};

} // namespace bundled
