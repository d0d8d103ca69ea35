// Arbitrary bytes as a hand-edited "AlertList.xml": loaded into the alert map, through the streaming
// read and through the tree, which must agree; the map is then written out, copied and compared as
// the settings dialog and the manager do.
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
    CAlertMap<CAlertItem> map;
    if (!fuzz_support::LoadBothWays(path, map, detail::kAlertListPath, detail::kAlertSoundPath,
                                    detail::kAlertListElement, detail::kAlertSoundElement))
        return 0;
    CString text;
    map.WriteXmlText(detail::kAlertListElement, detail::kAlertSoundElement, text);
    CAlertMap<CAlertItem> copy;
    copy = map;
    copy.IsEqual(map);
    return 0;
}
