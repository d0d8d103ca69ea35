// The look-up of record types that hold a set of fields, for tests that build records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace testing_support {

// The first record type up to last that holds every field of the list (pairs of field and value).
template <typename Pair, typename Holds>
std::int32_t TypeHolding(const std::vector<Pair>& fields, std::int32_t last, Holds holds)
{
    if (fields.empty())
        return 0;
    for (std::int32_t type = 1; type <= last; ++type) {
        bool all = true;
        for (const auto& [field, value] : fields)
            all = all && holds(type, field);
        if (all)
            return type;
    }
    ADD_FAILURE() << "no record type holds every field";
    return 0;
}

} // namespace testing_support
