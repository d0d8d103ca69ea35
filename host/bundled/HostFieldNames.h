// The bundled alert center's own names of the watchable quote fields and of the condition types
// that tell a direction, by which it reads the texts the alert library reports with a firing.
#pragma once

#include <cstdint>
#include <string_view>

namespace bundled::detail {

// The item value type (1 to 13) of the field whose display name, in the process code page, is
// name; 0 when no watchable field has that name.
std::int32_t ValueTypeForFieldName(std::string_view name);

// The direction of a condition text, which is the field's display name followed by the
// condition type's name: "1" for greater-than, "2" for less-than, empty for the other types or a
// text that does not begin with fieldName.
std::string_view DirectionText(std::string_view condition, std::string_view fieldName);

// The center's source text for the library's alerts, in the host's language and the process code
// page.
std::string_view SourceText();

} // namespace bundled::detail
