// Arbitrary bytes as a history file "AlertHist_YYYYMMDD.xml": loaded into the history map, which is
// then written out as the history dialog saves it.
#include "alerts/AlertItem.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "persistence/XMLDOMParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The loader reads paths only, so each input goes through a scratch file of this process's own,
// removed when the process ends.
const char* WriteInputFile(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = [] {
        std::string name = "/tmp/vuredod-xmlfuzz-XXXXXX";
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            std::abort();
        ::close(fd);
        return name;
    }();
    static const int removeAtExit = std::atexit([] { ::unlink(path.c_str()); });
    (void)removeAtExit;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.c_str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* path = WriteInputFile(data, size);
    CAlertMap<CAlertHistItem> map;
    if (!CXMLDOMParser(path).Load(detail::kHistListPath, detail::kHistSoundPath, &map))
        return 0;
    CString text;
    map.WriteXmlText(detail::kHistListElement, detail::kHistSoundElement, text);
    return 0;
}
