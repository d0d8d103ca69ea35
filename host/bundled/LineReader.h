// Lines of a file or of a stream (standard input, a named pipe), read through a buffer that grows
// only to the longest line; a stream's wait for input can be cut short from another thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bundled {

class LineReader {
public:
    // Takes fd and closes it at the end. name is what errors call the input. A stream reader
    // waits for input in poll, so that Interrupt can end the wait; a file reader reads straight on.
    LineReader(int fd, std::string name, bool stream);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line without its '\n', valid until the next call; a last line without one counts.
    // False at the end of the input, and for a stream that was interrupted while it waited. Throws
    // FeedError "<name>: cannot be read: <reason>" when reading fails.
    bool Next(std::string_view& line);
    // Files: back to the first byte. Streams cannot go back: the next line is the one after the
    // last, and an interrupt that no wait has met yet is dropped.
    void Rewind();
    // Streams: ends the wait of a Next on another thread, or the next wait that begins.
    void Interrupt();

    const std::string& Name() const { return m_name; }

private:
    // Waits for input; false when interrupted.
    bool WaitForInput();
    void DropInterrupt();
    [[noreturn]] void FailToRead(int error) const;

    const std::string m_name;
    int m_fd = -1;
    int m_wake = -1; // an eventfd, for streams
    std::vector<char> m_buffer;
    std::size_t m_begin = 0; // the unread bytes are m_buffer[m_begin, m_end)
    std::size_t m_end = 0;
    bool m_endOfInput = false;
};

} // namespace bundled
