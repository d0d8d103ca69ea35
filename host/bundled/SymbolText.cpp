// Code-page texts of the directory for the fixed-layout host records.
#include "host/bundled/SymbolText.h"

#include "host/bundled/SymbolDirectory.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"

#include <cstring>

namespace bundled::detail {

// Picks and converts directory texts for the process code page and fits them into fixed-size
// fields.
std::string InProcessCodePage(std::string_view traditional, std::string_view simplified)
{
    return FromUtf8(GetACP() == CP_GBK ? simplified : traditional);
}

std::string DisplayName(const SymbolRecord& symbol) { return InProcessCodePage(symbol.nameTraditional, symbol.nameSimplified); }

void CopyField(char* field, std::size_t size, std::string_view text)
{
    if (size == 0)
        return;
    std::size_t used = 0;
    while (used < text.size()) {
        // Whole characters are counted in while one byte stays free for the terminator: with size
        // 4, two double-byte characters need 4 bytes, more than 3, so only the first is copied.
        const std::size_t length = ::detail::CharLength(text.data(), used, text.size());
        if (used + length > size - 1)
            break;
        used += length;
    }
    std::memcpy(field, text.data(), used);
    field[used] = '\0';
}

} // namespace bundled::detail
