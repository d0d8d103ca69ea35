// String table 2052 (Simplified Chinese), sorted by ID.
#include "resources/Strings.h"

namespace {
constexpr StringResource kTable[] = {
    { 1306, "Event.wav" },
};
}

std::span<const StringResource> detail::StringTable2052() { return kTable; }
