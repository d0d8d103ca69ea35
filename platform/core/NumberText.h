// Reading a number from a text the library wrote or stores, which always has a '.' for its point,
// whatever locale the host application (or its toolkit) has set for the process.
#pragma once

#include <locale.h>
#include <stdlib.h>

namespace detail {

// What atof reads of text in the C locale: its leading part that strtod takes (blanks, a sign, a
// decimal or hexadecimal number, an infinity or a NaN), else 0. Inline, so that each library keeps
// its own C locale and the readers on a record's path pay no call into another library.
inline double ReadCNumber(const char* text)
{
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return ::strtod_l(text, nullptr, cLocale);
}

} // namespace detail
