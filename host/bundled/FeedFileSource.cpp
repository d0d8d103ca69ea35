// Reading a feed file line by line and building each line's record on demand.
#include "host/bundled/FeedFileSource.h"

#include "host/bundled/FeedFile.h"
#include "host/bundled/RecordBuilder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace bundled {
namespace {

// Reads are this large; a longer line makes the buffer grow to hold it whole.
constexpr std::size_t kReadSize = 64 * 1024;

} // namespace

FeedFileSource::FeedFileSource(std::string path) : m_path(std::move(path)), m_buffer(2 * kReadSize)
{
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (m_fd < 0 || ::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (m_fd >= 0)
            ::close(m_fd);
        throw FeedError(0, m_path + ": cannot be read");
    }
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

FeedFileSource::~FeedFileSource() { ::close(m_fd); }

void FeedFileSource::FailToRead(int error) const
{
    throw FeedError(0, m_path + ": cannot be read: " + std::strerror(error));
}

void FeedFileSource::Rewind()
{
    if (::lseek(m_fd, 0, SEEK_SET) != 0)
        FailToRead(errno);
    m_begin = 0;
    m_end = 0;
    m_endOfFile = false;
    m_line = 0;
}

bool FeedFileSource::NextLine(std::string_view& line)
{
    std::size_t searched = m_begin;
    for (;;) {
        const char* const from = m_buffer.data() + searched;
        if (const void* newline = std::memchr(from, '\n', m_end - searched)) {
            const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(newline) - m_buffer.data());
            line = std::string_view(m_buffer.data() + m_begin, end - m_begin);
            m_begin = end + 1;
            return true;
        }
        if (m_endOfFile) {
            if (m_begin == m_end)
                return false;
            line = std::string_view(m_buffer.data() + m_begin, m_end - m_begin);
            m_begin = m_end;
            return true;
        }
        // The part line read so far moves to the front; a line longer than the buffer grows it.
        const std::size_t kept = m_end - m_begin;
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, kept);
        m_begin = 0;
        m_end = kept;
        searched = kept;
        if (m_buffer.size() - m_end < kReadSize)
            m_buffer.resize(std::max(m_buffer.size() * 2, m_end + kReadSize));
        ssize_t got = 0;
        do
            got = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
        while (got < 0 && errno == EINTR);
        if (got < 0)
            FailToRead(errno);
        m_endOfFile = got == 0;
        m_end += static_cast<std::size_t>(got);
    }
}

const TimedRecord* FeedFileSource::Next()
{
    std::string_view line;
    while (NextLine(line)) {
        ++m_line;
        try {
            if (!m_parser.Parse(line, m_event))
                continue;
            BuildRecordInto(m_event, m_record.bytes);
        } catch (const std::invalid_argument& error) {
            throw FeedError(m_path, FeedError(m_line, error.what()));
        }
        m_record.time = m_event.time;
        return &m_record;
    }
    return nullptr;
}

} // namespace bundled
