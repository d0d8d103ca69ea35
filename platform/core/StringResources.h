// String resources: the string tables of each module, by language, and the loading rule.
#pragma once

#include "platform/core/WinTypes.h"

#include <span>
#include <string>

struct StringResource {
    UINT id;
    const char* text; // UTF-8
};

// One module's string tables: 1028 (Traditional Chinese) and 2052 (Simplified Chinese).
struct StringTableSet {
    std::span<const StringResource> traditional;
    std::span<const StringResource> simplified;
};

// Loads string id into out in the process code page: the table of the language that the code
// page stands for (950: 1028, 936: 2052), looked up first in the current resource module, then
// in the other modules in the order they were registered. false and an empty out when no module
// has the string.
bool AfxLoadString(UINT id, std::string& out);
