// Reading lines from a file descriptor, and waiting for a stream's input in a way that another
// thread can end.
#include "host/bundled/LineReader.h"

#include "host/bundled/FeedFile.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace bundled {
namespace {

// Reads are this large; a longer line makes the buffer grow to hold it whole.
constexpr std::size_t kReadSize = 64 * 1024;

} // namespace

LineReader::LineReader(int fd, std::string name, bool stream)
    : m_name(std::move(name)), m_fd(fd), m_buffer(2 * kReadSize)
{
    if (stream) {
        m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_wake < 0) {
            const int error = errno;
            ::close(m_fd);
            FailToRead(error);
        }
    }
}

LineReader::~LineReader()
{
    ::close(m_fd);
    if (m_wake >= 0)
        ::close(m_wake);
}

void LineReader::FailToRead(int error) const
{
    throw FeedError(0, m_name + ": cannot be read: " + std::strerror(error));
}

void LineReader::Rewind()
{
    if (m_wake >= 0) {
        DropInterrupt();
        return;
    }
    if (::lseek(m_fd, 0, SEEK_SET) != 0)
        FailToRead(errno);
    m_begin = 0;
    m_end = 0;
    m_endOfInput = false;
}

void LineReader::Interrupt()
{
    if (m_wake < 0)
        return;
    const std::uint64_t one = 1;
    // Only a full counter refuses the write, and then an interrupt is pending anyway.
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

void LineReader::DropInterrupt()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(m_wake, &count, sizeof count);
}

bool LineReader::WaitForInput()
{
    pollfd fds[2] = { { m_fd, POLLIN, 0 }, { m_wake, POLLIN, 0 } };
    for (;;) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            FailToRead(errno);
        }
        if (fds[1].revents != 0) {
            DropInterrupt();
            return false;
        }
        // Hang-up and error states are for read to tell apart: it gives the rest of the data,
        // then the end or the error.
        if (fds[0].revents != 0)
            return true;
    }
}

bool LineReader::Next(std::string_view& line)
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
        if (m_endOfInput) {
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
        if (m_wake >= 0 && !WaitForInput())
            return false;
        ssize_t got = 0;
        do
            got = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
        while (got < 0 && errno == EINTR);
        if (got < 0)
            FailToRead(errno);
        m_endOfInput = got == 0;
        m_end += static_cast<std::size_t>(got);
    }
}

} // namespace bundled
