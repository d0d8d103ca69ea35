// Writing each record a player gets as a feed line.
#include "host/bundled/RecordingSource.h"

#include "host/bundled/FeedFile.h"
#include "host/bundled/RecordBuilder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace bundled {

RecordingSource::RecordingSource(std::unique_ptr<RecordSource> source, std::string path)
    : m_source(std::move(source)), m_path(std::move(path))
{
    // Tested before the file is opened, so a null source leaves a file already at the path
    // untouched.
    if (m_source == nullptr)
        throw FeedError(0, m_path + ": cannot be written: nothing to record");
    // The e (a C library extension) closes the file in programs started by exec.
    m_file = std::fopen(m_path.c_str(), "wbe");
    if (m_file == nullptr)
        FailToWrite(errno);
    Write(FeedHeaderLine());
    // fwrite may only fill the buffer, so flushing here lets a failed write of the heading surface
    // at construction.
    Flush();
}

RecordingSource::~RecordingSource()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

void RecordingSource::FailToWrite(int error) const
{
    throw FeedError(0, m_path + ": cannot be written: " + std::strerror(error));
}

void RecordingSource::Write(std::string_view text)
{
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size())
        FailToWrite(errno);
}

void RecordingSource::Flush()
{
    if (std::fflush(m_file) != 0)
        FailToWrite(errno);
}

const TimedRecord* RecordingSource::Next()
{
    // Outside the try, so the source's own errors reach the player unchanged.
    const TimedRecord* const record = m_source->Next();
    if (record == nullptr) {
        Flush();
        return nullptr;
    }
    try {
        EventOfRecord(record->bytes.data(), record->bytes.size(), m_event);
        // The line is appended to, so the previous record's text must go first; nothing is written
        // until the whole line is formed, so a record that fails conversion leaves no partial
        // line.
        m_line.clear();
        AppendFeedLine(m_event, m_line);
    } catch (const std::invalid_argument& error) {
        throw FeedError(0, m_path + ": cannot be written: a record has no feed line: " + error.what());
    }
    Write(m_line);
    if (m_source->Live())
        Flush();
    return record;
}

} // namespace bundled
