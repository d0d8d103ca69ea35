// String table 1028 (Traditional Chinese), sorted by ID.
#include "resources/Strings.h"

namespace {
constexpr StringResource kTable[] = {
    { 1306, "Event.wav" },
};
}

std::span<const StringResource> detail::StringTable1028() { return kTable; }
