// A symbol directory of generated stocks for benchmarks that need more symbols than the bundled
// directory has.
#pragma once

#include "host/bundled/SymbolDirectory.h"

#include <cstdio>
#include <string>

namespace bench_support {

// "S00000.TW", "S00001.TW", ..., "S99999.TW", "S100000.TW", ...
inline std::string GeneratedSymbolId(int n)
{
    char id[16];
    std::snprintf(id, sizeof id, "S%05d.TW", n);
    return id;
}

// Installs the stocks S00000.TW and up (count of them) on exchange 1, of 2 decimals in lots of
// 1000, closing at 100.00, in place of the bundled directory.
inline void InstallGeneratedDirectory(int count)
{
    std::string text;
    for (int n = 0; n < count; ++n) {
        const std::string id = GeneratedSymbolId(n);
        text += id + "|1|" + id.substr(0, id.find('.')) + "|Name|Name|1|0|2|1000|" + id + "|10000\n";
    }
    bundled::InstallDirectory(bundled::SymbolDirectory::Parse(text));
}

} // namespace bench_support
