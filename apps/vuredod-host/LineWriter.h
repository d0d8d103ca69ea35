// Whole lines to a stream from any thread: alerts are printed from the proxy's delivery thread
// while the main thread may print too.
#pragma once

#include <cstdio>
#include <mutex>
#include <string_view>

namespace detail {

class LineWriter {
public:
    explicit LineWriter(std::FILE* stream) : m_stream(stream) {}
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Writes the text and a line end as one piece.
    void Write(std::string_view line);
    void Flush();

private:
    std::mutex m_mutex;
    std::FILE* m_stream;
};

} // namespace detail
