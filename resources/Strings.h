// The library's string tables, kept as UTF-8 source and converted to the process code page when
// a string is loaded.
#pragma once

#include "platform/core/StringResources.h"

#include <span>

namespace detail {
std::span<const StringResource> StringTable1028();
std::span<const StringResource> StringTable2052();
}
