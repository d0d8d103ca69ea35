// The field catalogue: watchable Field IDs, their name resources and order, the markers, and the
// split of quote record types into base and head types.
#include "alerts/FieldNames.h"
#include "records/Field.h"
#include "records/QuoteRecordTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <type_traits>

TEST(FieldCatalogue, WatchableFieldsInDialogOrderWithTheirNameResources)
{
    // Columns: constant, Field ID, name resource; rows in the settings dialog's order, from the
    // field catalogue table.
    const struct {
        Field field;
        std::int32_t id;
        UINT resource;
    } expected[] = {
        {FIELD_TRADE, 48, 1148},         {FIELD_BID, 49, 1149},        {FIELD_ASK, 50, 1150},
        {FIELD_TOTAL_BID_QTY, 72, 1172}, {FIELD_TOTAL_ASK_QTY, 74, 1174}, {FIELD_CHANGE, 78, 1178},
        {FIELD_CHANGE_PCT, 79, 1179},    {FIELD_INNER_VOL, 14, 1114},  {FIELD_OUTER_VOL, 15, 1115},
        {FIELD_INNER_OUTER_RATIO, 80, 1180}, {FIELD_TICK_VOL, 51, 1151}, {FIELD_TOTAL_VOL, 52, 1152},
        {FIELD_BASIS, 66, 1166},
    };
    ASSERT_EQ(detail::kWatchableFields.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i << " Field " << expected[i].id);
        EXPECT_EQ(static_cast<std::int32_t>(expected[i].field), expected[i].id);
        EXPECT_EQ(detail::kWatchableFields[i], expected[i].field);
        EXPECT_EQ(detail::FieldNameResource(expected[i].field), expected[i].resource);
    }
    static_assert(sizeof(Field) == 4 && std::is_signed_v<std::underlying_type_t<Field>>);
}

TEST(FieldCatalogue, Markers)
{
    EXPECT_EQ(detail::kNoValue, static_cast<std::int32_t>(0x80000000u));
    EXPECT_EQ(detail::kNoValueDouble, static_cast<double>(detail::kNoValue));
    EXPECT_EQ(detail::kMarketPrice, 999999999);
}

TEST(FieldCatalogue, BaseQuoteTypes)
{
    // From the quote record type table: these begin with the base, the rest of 1 to 24 with the head.
    const std::set<std::int32_t> base = {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 15, 18, 19, 21, 22, 23};
    for (std::int32_t type = -1; type <= 27; ++type)
        EXPECT_EQ(detail::IsBaseQuoteType(type), base.count(type) == 1) << "quote type " << type;
}
