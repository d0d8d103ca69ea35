// The names of the alert XML files.
#include "persistence/AlertFiles.h"

namespace detail {

CString HistFileName(const CString& date)
{
    return CString("AlertHist_") + date + ".xml";
}

} // namespace detail
