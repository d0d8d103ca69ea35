// Whole lines to a stream from any thread: alerts are printed from the proxy's delivery thread
// while the main thread may print too.
#pragma once

#include <cstdio>
#include <mutex>
#include <string_view>

namespace detail {

class LineWriter {
public:
    // With flushEachLine every line goes out as it is written (alerts of a live stream must reach
    // a pipe while the stream goes on); otherwise the stream's buffering decides.
    explicit LineWriter(std::FILE* stream, bool flushEachLine = false) : m_stream(stream), m_flushEachLine(flushEachLine) {}
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Writes the text and a line end as one piece.
    void Write(std::string_view line);
    void Flush();

private:
    std::mutex m_mutex;
    std::FILE* m_stream;
    const bool m_flushEachLine;
};

} // namespace detail
