// Checking a source by reading it through.
#include "host/bundled/RecordSource.h"

namespace bundled {

std::size_t CheckRecords(RecordSource& source)
{
    source.Rewind();
    std::size_t count = 0;
    while (source.Next() != nullptr)
        ++count;
    source.Rewind();
    return count;
}

} // namespace bundled
