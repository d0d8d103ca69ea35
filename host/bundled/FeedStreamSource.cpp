// Reading a stream of feed lines or snapshot records as they arrive.
#include "host/bundled/FeedStreamSource.h"

#include "host/bundled/FeedFile.h"
#include "host/bundled/SymbolDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace bundled {
namespace {

// Shared by Open and IsFeedStream, so both treat the same path as standard input.
constexpr const char* kStandardInput = "-";

} // namespace

FeedStreamSource::FeedStreamSource(int fd, std::string name, FeedFormat format, SkippedLine skipped,
                                   const SymbolDirectory* directory)
    : m_reader(fd, std::move(name), true), m_skipped(std::move(skipped))
{
    // The decoder shares the counts object that Next adds skipped lines to and Counts hands out.
    m_decoder = MakeDecoder(format, directory != nullptr ? *directory : CurrentDirectory(), m_counts);
}

std::unique_ptr<FeedStreamSource> FeedStreamSource::Open(const std::string& path, FeedFormat format, SkippedLine skipped,
                                                         const SymbolDirectory* directory)
{
    const bool standardInput = path == kStandardInput;
    // Standard input stays open for the rest of the process; the source closes a copy.
    const int fd = standardInput ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FeedError(0, path + ": cannot be read: " + std::strerror(errno));
    return std::make_unique<FeedStreamSource>(fd, standardInput ? "standard input" : path, format, std::move(skipped),
                                              directory);
}

void FeedStreamSource::Rewind() { m_reader.Rewind(); }

const TimedRecord* FeedStreamSource::Next()
{
    std::string_view line;
    while (m_reader.Next(line)) {
        // Counts lines that hold no event or do not read as well, so a reported number is the
        // line's place in the stream. Rewind leaves it alone, and numbering runs on across
        // sessions.
        ++m_line;
        try {
            // The result points at m_record, which the next call overwrites. A line without an
            // event gives false and is passed over unreported.
            if (m_decoder->Decode(line, m_record))
                return &m_record;
        } catch (const std::invalid_argument& error) {
            // Only a bad line is caught here; a failure of the reader itself lies outside the try
            // and reaches the caller.
            m_counts->skippedLines.fetch_add(1, std::memory_order_relaxed);
            if (m_skipped)
                m_skipped(FeedError(m_reader.Name(), FeedError(m_line, error.what())).what());
        }
    }
    return nullptr;
}

bool IsFeedStream(const std::string& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link to a pipe counts as a stream, while a path that
    // cannot be examined does not.
    return path == kStandardInput || (::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
}

} // namespace bundled
