// Where the display name of a Field ID lives: its string resource, in both string tables.
#pragma once

#include "platform/core/WinTypes.h"
#include "resources/Resource.h"

#include <cstdint>

namespace detail {

constexpr UINT FieldNameResource(std::int32_t field)
{
    return IDS_FIELD_NAME_BASE + static_cast<UINT>(field);
}

} // namespace detail
