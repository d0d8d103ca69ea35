// Arbitrary bytes as a symbol file: parsing either succeeds or throws SymbolFileError naming a
// line of the input, and whatever loads answers its own look-ups.
#include "host/bundled/SymbolDirectory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto directory = bundled::SymbolDirectory::Parse(text);
        for (const auto& symbol : directory.Symbols()) {
            if (directory.Find(symbol.id) != &symbol || directory.FindByReadId(symbol.readId) == nullptr)
                std::abort();
            directory.FindByName(symbol.nameTraditional);
        }
    } catch (const bundled::SymbolFileError& e) {
        if (e.line() < 1 || static_cast<std::size_t>(e.line()) > size + 1)
            std::abort();
    }
    return 0;
}
