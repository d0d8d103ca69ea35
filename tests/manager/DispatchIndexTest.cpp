// The dispatch index over many keys: every key of either map leads to its alert-map slot and to
// the slots of the keys under it as a read ID; keys no map holds, and keys too long for a record,
// lead nowhere.
#include "manager/DispatchIndex.h"

#include "platform/core/MapStringToOb.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using detail::DispatchIndex;

// A key as a record carries it: in a buffer readable for the index's longest key and past it.
struct RecordKey {
    explicit RecordKey(const std::string& text)
    {
        text.copy(bytes.data(), text.size());
        length = text.size();
    }
    std::string_view view() const { return { bytes.data(), length }; }
    std::array<char, DispatchIndex::kMaxKey + 1> bytes {};
    std::size_t length {};
};

DispatchIndex::Route Find(const DispatchIndex& index, const std::string& key)
{
    const RecordKey record(key);
    return index.Find(record.view(), detail::CStringHash {}(record.view()));
}

std::string Key(int n) { return "K" + std::to_string(n) + ".TW"; }

DispatchIndex::Hints NoHints(const CObject*) { return {}; }

// Values the maps hold; the index never looks into them.
struct Value : CObject {};

} // namespace

TEST(DispatchIndex, EveryKeyLeadsToItsSlotAndTheSlotsUnderIt)
{
    // 3,000 alert keys; read IDs: every tenth key lists itself and the next two keys, and 500 read
    // IDs that are no alert key list one alert key and one key the map does not hold.
    constexpr int kKeys = 3000;
    CMapStringToOb items;
    std::vector<Value> values(kKeys);
    for (int n = 0; n < kKeys; ++n)
        items.SetAt(Key(n), &values[static_cast<std::size_t>(n)]);
    const std::string tooLong(DispatchIndex::kMaxKey + 1, 'X');
    items.SetAt(tooLong, nullptr);
    DispatchIndex::ReadIDMap readIDs;
    for (int n = 0; n + 2 < kKeys; n += 10)
        readIDs[Key(n).c_str()] = { Key(n).c_str(), Key(n + 1).c_str(), Key(n + 2).c_str() };
    for (int n = 0; n < 500; ++n)
        readIDs[("R" + std::to_string(n) + ".TW").c_str()] = { Key(n).c_str(), "ABSENT.TW" };

    DispatchIndex index;
    EXPECT_FALSE(index.IsCurrent(4, 2));
    index.Rebuild(items, readIDs, NoHints, 4, 2);
    EXPECT_TRUE(index.IsCurrent(4, 2));
    EXPECT_FALSE(index.IsCurrent(5, 2));
    EXPECT_FALSE(index.IsCurrent(4, 3));

    for (int n = 0; n < kKeys; ++n) {
        SCOPED_TRACE(Key(n));
        const DispatchIndex::Route route = Find(index, Key(n));
        ASSERT_TRUE(route.held);
        ASSERT_EQ(route.slot, items.LookupSlot(Key(n)));
        if (n % 10 == 0 && n + 2 < kKeys) {
            ASSERT_EQ(route.otherCount, 2u) << "the key itself is left out";
            EXPECT_EQ(route.others[0], items.LookupSlot(Key(n + 1)));
            EXPECT_EQ(route.others[1], items.LookupSlot(Key(n + 2)));
        } else {
            EXPECT_EQ(route.otherCount, 0u);
        }
    }
    for (int n = 0; n < 500; ++n) {
        const DispatchIndex::Route route = Find(index, "R" + std::to_string(n) + ".TW");
        ASSERT_TRUE(route.held);
        EXPECT_EQ(route.slot, nullptr) << "not an alert key";
        ASSERT_EQ(route.otherCount, 1u) << "a listed key the map lacks is left out";
        EXPECT_EQ(route.others[0], items.LookupSlot(Key(n)));
    }
    for (const std::string& absent : { std::string("K3000.TW"), std::string("k1.TW"), std::string("K1.T"), std::string() })
        EXPECT_FALSE(Find(index, absent).held) << "'" << absent << "'";
    const RecordKey cut(tooLong.substr(0, DispatchIndex::kMaxKey));
    EXPECT_FALSE(index.Find(cut.view(), detail::CStringHash {}(cut.view())).held);
}

TEST(DispatchIndex, ARebuildForgetsKeysThatAreGone)
{
    CMapStringToOb items;
    Value first;
    Value second;
    items.SetAt("2330.TW", &first);
    DispatchIndex index;
    index.Rebuild(items, {}, NoHints, 1, 0);
    ASSERT_TRUE(Find(index, "2330.TW").held);

    items.RemoveKey("2330.TW");
    items.SetAt("2317.TW", &second);
    index.Rebuild(items, {}, NoHints, 3, 0);
    EXPECT_FALSE(Find(index, "2330.TW").held);
    const DispatchIndex::Route route = Find(index, "2317.TW");
    ASSERT_TRUE(route.held);
    EXPECT_EQ(*route.slot, &second);

    items.RemoveAll();
    index.Rebuild(items, {}, NoHints, 4, 0);
    EXPECT_FALSE(Find(index, "2317.TW").held);
}
