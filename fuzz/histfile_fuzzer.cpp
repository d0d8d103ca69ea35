// Arbitrary bytes as a history file "AlertHist_YYYYMMDD.xml": loaded into the history map, through
// the streaming read and through the tree, which must agree; the map is then written out as the
// history dialog saves it.
#include "alerts/AlertItem.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "xml/XMLDOMParser.h"

#include "FuzzSupport.h"
#include "LoadRoutes.h"

#include <cstddef>
#include <cstdint>

using fuzz_support::WriteInputFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* path = WriteInputFile(data, size);
    CAlertMap<CAlertHistItem> map;
    if (!fuzz_support::LoadBothWays(path, map, detail::kHistListPath, detail::kHistSoundPath, detail::kHistListElement,
                                    detail::kHistSoundElement))
        return 0;
    CString text;
    map.WriteXmlText(detail::kHistListElement, detail::kHistSoundElement, text);
    return 0;
}
