// Arbitrary bytes as a hand-edited "AlertList.xml": loaded into the alert map, which is then
// written out, copied and compared as the settings dialog and the manager do.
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
    CAlertMap<CAlertItem> map;
    if (!CXMLDOMParser(path).Load(detail::kAlertListPath, detail::kAlertSoundPath, &map))
        return 0;
    CString text;
    map.WriteXmlText(detail::kAlertListElement, detail::kAlertSoundElement, text);
    CAlertMap<CAlertItem> copy;
    copy = map;
    copy.IsEqual(map);
    return 0;
}
