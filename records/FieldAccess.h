// The accessors through which every reader takes a field out of an arriving record by Field ID.
#pragma once

#include "records/AlertData.h"

#include <cstdint>

// The field from the quote record, or the no-value marker as a double.
double GetQuoteDouble(const AlertDataNotify::AlertData* pData, std::int32_t nField) noexcept;

// GetQuoteDouble truncated toward zero; the marker when the value is absent, not a number or does
// not fit an int32 once truncated.
std::int32_t GetQuoteInt(const AlertDataNotify::AlertData* pData, std::int32_t nField) noexcept;

// The field from the tick record, or the no-value marker.
std::int32_t GetTickInt(const AlertDataNotify::AlertData* pData, std::int32_t nField) noexcept;
