// Writing whole lines under one lock.
#include "apps/vuredod-host/LineWriter.h"

namespace detail {

// Writes the text, its line end and any flush under one mutex, so that threads sharing a writer
// cannot mix their lines.
void LineWriter::Write(std::string_view line)
{
    const std::lock_guard lock(m_mutex);
    std::fwrite(line.data(), 1, line.size(), m_stream);
    std::fputc('\n', m_stream);
    if (m_flushEachLine)
        std::fflush(m_stream);
}

void LineWriter::Flush()
{
    const std::lock_guard lock(m_mutex);
    std::fflush(m_stream);
}

} // namespace detail
