// Arbitrary bytes as a history file "AlertHist_YYYYMMDD.xml": loaded into the history map, which is
// then written out as the history dialog saves it.
#include "alerts/AlertItem.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "xml/XMLDOMParser.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

using fuzz_support::WriteInputFile;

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
