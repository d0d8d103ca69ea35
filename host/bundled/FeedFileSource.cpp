// Reading a feed file line by line and building each line's record on demand.
#include "host/bundled/FeedFileSource.h"

#include "host/bundled/FeedFile.h"
#include "host/bundled/SymbolDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace bundled {

// Plays a feed file one line at a time: the reader supplies a line, the decoder builds its record,
// and Next returns the address of the one record member. That member is reused, so a caller must
// finish with a record or copy it before calling Next again. Rewind resets reader, decoder and
// line count together, so a second pass numbers its errors like the first.
FeedFileSource::FeedFileSource(std::string path, FeedFormat format, const SymbolDirectory* directory)
    : m_path(std::move(path))
{
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        throw FeedError(0, m_path + ": cannot be read");
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_reader = std::make_unique<LineReader>(fd, m_path, false);
    m_decoder = MakeDecoder(format, directory != nullptr ? *directory : CurrentDirectory(), m_counts);
}

void FeedFileSource::Rewind()
{
    m_reader->Rewind();
    m_decoder->Reset();
    m_line = 0;
}

const TimedRecord* FeedFileSource::Next()
{
    std::string_view line;
    while (m_reader->Next(line)) {
        // Lines that yield no record count too.
        ++m_line;
        try {
            if (m_decoder->Decode(line, m_record))
                return &m_record;
        } catch (const std::invalid_argument& error) {
            // The inner error adds the line number, the outer one the path.
            throw FeedError(m_path, FeedError(m_line, error.what()));
        }
    }
    return nullptr;
}

} // namespace bundled
