// Texts of the directory as the fixed-layout host records carry them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bundled {
struct SymbolRecord;
}

namespace bundled::detail {

// The display name in the process code page: Simplified under 936, Traditional otherwise.
std::string DisplayName(const SymbolRecord& symbol);
// The Traditional or Simplified UTF-8 text by the same rule, converted to the process code page.
std::string InProcessCodePage(std::string_view traditional, std::string_view simplified);
// Copies text into a fixed field of size bytes with its terminator, never splitting a double-byte
// character of the process code page.
void CopyField(char* field, std::size_t size, std::string_view text);

} // namespace bundled::detail
