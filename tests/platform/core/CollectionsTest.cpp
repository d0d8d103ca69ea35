// Tests of the framework collections: the string map's enumeration under removal and its walk, its
// exact keys, the arrays' bounds checks and aliasing, and the pointer list's positions.
#include "platform/core/Array.h"
#include "platform/core/Exceptions.h"
#include "platform/core/MapStringToOb.h"
#include "platform/core/MapWalk.h"
#include "platform/core/PtrList.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The number ties a stored value back to its key: tests set n to the index of the key in their
// list.
struct Item : CObject {
    int n { 0 };
};

// Runs op and reports whether it threw CInvalidArgException (deleting whatever was thrown).
bool ThrowsInvalidArg(const std::function<void()>& op)
{
    try {
        op();
    } catch (CException* e) {
        // The type is tested before Delete, after which the exception must not be touched. The
        // result is false both when nothing was thrown and when another CException was.
        const bool invalidArg = dynamic_cast<CInvalidArgException*>(e) != nullptr;
        e->Delete();
        return invalidArg;
    }
    return false;
}

// Makes distinct keys, four to a number: 0 to 3 give 1000.TW, 1000.TWO, 1000.HK and 1000.SS, and 4
// gives 1001.TW. As .TW is a prefix of .TWO, a comparison that ignores length would confuse two of
// them.
std::vector<std::string> SymbolIDs(int count)
{
    static const char* const kSuffixes[] = { ".TW", ".TWO", ".HK", ".SS" };
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(std::to_string(1000 + i / 4) + kSuffixes[i % 4]);
    return ids;
}

// The keys in enumeration order.
std::vector<std::string> Keys(const CMapStringToOb& map)
{
    std::vector<std::string> keys;
    CString key;
    CObject* value = nullptr;
    // GetNextAssoc returns the association at pos and moves pos on, to null after the last, so the
    // loop has no step of its own.
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key.str());
    }
    return keys;
}

} // namespace

TEST(MapStringToOb, EnumerationWhileRemovingVisitsEveryKeyOnce)
{
    // Columns: keys held, bucket count forced after filling (0: as grown), remove every n-th
    // returned association (1: all of them). A table of one bucket puts every key in one chain.
    struct Case {
        int keys;
        UINT buckets;
        int removeEvery;
    };
    const Case cases[] = {
        { 1, 0, 1 }, { 5, 1, 1 }, { 200, 1, 1 }, { 200, 1, 2 }, { 200, 7, 3 },
        { 5000, 0, 1 }, { 5000, 0, 2 }, { 5000, 13, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << ", buckets " << c.buckets
                                        << ", remove every " << c.removeEvery);
        const std::vector<std::string> ids = SymbolIDs(c.keys);
        // Sized once and never grown, because the map holds pointers to these elements.
        std::vector<Item> items(ids.size());
        CMapStringToOb map;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            items[i].n = static_cast<int>(i);
            map.SetAt(ids[i], &items[i]);
        }
        // Rebuilding after the fill fixes the chain lengths: 200 keys in 7 buckets average more
        // than 28 to a chain, so removals happen in the middle of chains too.
        if (c.buckets)
            map.InitHashTable(c.buckets);

        // A multiset keeps repeats, so a key returned twice makes the comparison fail; a set would
        // hide it.
        std::multiset<std::string> visited;
        std::set<std::string> kept;
        int returned = 0;
        CString key;
        CObject* value = nullptr;
        for (POSITION pos = map.GetStartPosition(); pos;) {
            // By now pos already stands at the following association, so the removal below takes
            // away the one just returned and must not disturb pos.
            map.GetNextAssoc(pos, key, value);
            visited.insert(key.str());
            // Goes from the value to its number and from there to the key it was stored under,
            // which shows that key and value belong together.
            ASSERT_EQ(ids[static_cast<Item*>(value)->n], key.str()) << "value of another key";
            // With 200 keys and every third removed, 66 go and 134 stay. With 1, each returned key
            // goes and kept stays empty.
            if (++returned % c.removeEvery == 0)
                ASSERT_TRUE(map.RemoveKey(key));
            else
                kept.insert(key.str());
        }
        EXPECT_EQ(visited, std::multiset<std::string>(ids.begin(), ids.end()));
        EXPECT_EQ(map.GetCount(), static_cast<INT_PTR>(kept.size()));
        // A second enumeration checks the chains after the removals. Comparing sets finds missing
        // or extra keys, and comparing sizes finds repeated ones.
        const std::vector<std::string> left = Keys(map);
        EXPECT_EQ(std::set<std::string>(left.begin(), left.end()), kept);
        EXPECT_EQ(left.size(), kept.size());
    }
}

TEST(MapStringToOb, KeysDifferingInCaseOrOneTrailByteStayDistinct)
{
    // Columns: two keys that only an inexact comparison would merge. Big5 a5 78 / a5 58 is the
    // first character of 台積電 with its trail byte case-changed; b3 5c is 許, whose trail byte is
    // a backslash. The long keys differ in one byte of a middle or final word.
    struct Case {
        const char* a;
        const char* b;
    };
    // Besides case and Big5 bytes, the rows cover a key that is a prefix of the other and the
    // empty key, which is a key like the rest. The last two pairs differ at byte 20 of 20 and at
    // byte 9 of 17.
    const Case cases[] = {
        { "2330.TW", "2330.tw" },
        { "\xa5\x78\xbf\x6e.TW", "\xa5\x58\xbf\x6e.TW" },
        { "\xb3\x5c", "\xb3\x7c" },
        { "2330", "2330.TW" },
        { "", " " },
        { "0050.TW.ETF.LONGNAME", "0050.TW.ETF.LONGNAMF" },
        { "12345678A12345678", "12345678B12345678" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys '" << c.a << "' and '" << c.b << "'");
        Item first;
        Item second;
        CMapStringToOb map;
        map.SetAt(c.a, &first);
        map.SetAt(c.b, &second);
        // Two entries show that the second SetAt did not overwrite the first.
        EXPECT_EQ(map.GetCount(), 2);
        CObject* value = nullptr;
        ASSERT_TRUE(map.Lookup(c.a, value));
        EXPECT_EQ(value, &first);
        // The second key is looked up as a CString and the first as a plain string, so both forms
        // must find what SetAt stored.
        ASSERT_TRUE(map.Lookup(CString(c.b), value));
        EXPECT_EQ(value, &second);
        // Removing one key of the pair must leave its near twin in place, which the two lookups
        // after it check.
        EXPECT_TRUE(map.RemoveKey(c.b));
        EXPECT_FALSE(map.Lookup(c.b, value));
        EXPECT_TRUE(map.Lookup(c.a, value));
    }
}

TEST(MapStringToOb, LookupTakesEveryKeyFormWithoutChangingAMiss)
{
    Item item;
    CMapStringToOb map;
    map["2330.TW"] = &item;
    const std::string record = "2330.TWxyz";
    // Views the first 7 bytes, "2330.TW", with no NUL behind them. A lookup that searched for a
    // terminator would read on into "xyz" and miss.
    const std::string_view unterminated(record.data(), 7);
    CObject* value = nullptr;
    EXPECT_TRUE(map.Lookup(unterminated, value));
    EXPECT_EQ(value, &item);
    // Reset so that the next check cannot pass on the result of the lookup before.
    value = nullptr;
    EXPECT_TRUE(map.Lookup(std::string("2330.TW"), value));
    EXPECT_EQ(value, &item);

    // Three misses: "2330.T" is one byte short, the whole record is three too long, and a null
    // pointer is simply not found. The value still holds the item from the last hit.
    EXPECT_FALSE(map.Lookup(std::string_view(record.data(), 6), value));
    EXPECT_FALSE(map.Lookup(record, value));
    EXPECT_FALSE(map.Lookup(static_cast<const char*>(nullptr), value));
    EXPECT_EQ(value, &item) << "a miss must leave the value alone";

    // LookupKey hands out the map's own copy of the key. It is terminated although the key asked
    // for was not, and it does not point into the caller's buffer.
    LPCTSTR stored = nullptr;
    ASSERT_TRUE(map.LookupKey(unterminated, stored));
    EXPECT_STREQ(stored, "2330.TW");
    EXPECT_NE(static_cast<const void*>(stored), static_cast<const void*>(record.data()));
}

TEST(MapStringToOb, SetAtReplacesInPlaceAndIndexingInsertsNull)
{
    const std::vector<std::string> ids = SymbolIDs(300);
    // One item for the first fill and one for the replacements, so a lookup tells which of the two
    // a key holds.
    std::vector<Item> items(2);
    CMapStringToOb map;
    for (const std::string& id : ids)
        map.SetAt(id, &items[0]);
    // Taken before the replacements: setting an existing key must change neither its place in the
    // enumeration nor the count.
    const std::vector<std::string> before = Keys(map);

    // Replaces indexes 0, 3, 6 and so on, 100 of the 300 keys.
    for (std::size_t i = 0; i < ids.size(); i += 3)
        map.SetAt(ids[i], &items[1]);
    EXPECT_EQ(Keys(map), before);
    EXPECT_EQ(map.GetCount(), 300);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        CObject* value = nullptr;
        ASSERT_TRUE(map.Lookup(ids[i], value)) << ids[i];
        EXPECT_EQ(value, i % 3 == 0 ? &items[1] : &items[0]) << ids[i];
    }

    // Merely reading a missing key through the index operator inserts it with a null value, which
    // raises the count to 301. Code that only wants to ask must use Lookup.
    EXPECT_EQ(map["9999.TW"], nullptr);
    // Starts as a real pointer, so the null seen afterwards must have been written by Lookup. A
    // key that holds null is thus found, unlike a missing one.
    CObject* value = &items[0];
    EXPECT_TRUE(map.Lookup("9999.TW", value));
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(map.GetCount(), 301);
}

// Maps are compared by enumerating them in step, so the order must not depend on how a map
// reached its keys.
TEST(MapStringToOb, OrderDependsOnlyOnTheKeysHeld)
{
    const std::vector<std::string> ids = SymbolIDs(2000);
    Item item;
    CMapStringToOb forward;
    for (const std::string& id : ids)
        forward.SetAt(id, &item);

    // Reaches the same keys in reverse order and with another constructor argument.
    CMapStringToOb backward(1);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        backward.SetAt(*it, &item);

    // Starts with 5 buckets, grows under 9000 other keys and then loses them again. Their "X"
    // ending keeps them from ever equalling one of the ids.
    CMapStringToOb shrunk;
    shrunk.InitHashTable(5);
    for (const std::string& extra : SymbolIDs(9000))
        shrunk.SetAt(extra + "X", &item);
    for (const std::string& id : ids)
        shrunk.SetAt(id, &item);
    for (const std::string& extra : SymbolIDs(9000))
        shrunk.RemoveKey(extra + "X");
    // Checks the premise: the table stays large after the removals, so the equal orders below come
    // from different bucket counts.
    EXPECT_GT(shrunk.GetHashTableSize(), forward.GetHashTableSize());

    const std::vector<std::string> order = Keys(forward);
    EXPECT_EQ(order.size(), ids.size());
    EXPECT_EQ(Keys(backward), order);
    EXPECT_EQ(Keys(shrunk), order);
    // Rehashing 2000 keys into 3 buckets must keep the order as well.
    shrunk.InitHashTable(3);
    EXPECT_EQ(Keys(shrunk), order);
}

TEST(MapStringToOb, RemoveAllThenReuse)
{
    Item item;
    CMapStringToOb map;
    // This requested size is the one the map must return to. 1000 keys grow the table past 31
    // buckets, and RemoveAll brings it back to 31.
    map.InitHashTable(31);
    for (const std::string& id : SymbolIDs(1000))
        map.SetAt(id, &item);
    EXPECT_GT(map.GetHashTableSize(), 31U);

    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    // An empty map has a null start position, so the usual enumeration loop does not run at all.
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_EQ(map.GetHashTableSize(), 31U);
    CObject* value = nullptr;
    // On the emptied map a lookup and a removal report failure by their result and do not throw.
    EXPECT_FALSE(map.Lookup("1000.TW", value));
    EXPECT_FALSE(map.RemoveKey("1000.TW"));

    map.SetAt("2330.TW", &item);
    EXPECT_EQ(Keys(map), std::vector<std::string> { "2330.TW" });
    EXPECT_TRUE(map.Lookup("2330.TW", value));
    EXPECT_EQ(value, &item);
}

TEST(MapStringToOb, LargeMapFindsEveryKeyAndNoOther)
{
    // The numbers run from 1000 to 25999, each with four suffixes, so all 100000 keys are
    // distinct.
    const std::vector<std::string> ids = SymbolIDs(100000);
    std::vector<Item> items(ids.size());
    CMapStringToOb map;
    for (std::size_t i = 0; i < ids.size(); ++i)
        map.SetAt(ids[i], &items[i]);
    ASSERT_EQ(map.GetCount(), 100000);

    for (std::size_t i = 0; i < ids.size(); ++i) {
        CObject* value = nullptr;
        ASSERT_TRUE(map.Lookup(ids[i], value)) << ids[i];
        ASSERT_EQ(value, &items[i]) << ids[i];
        // An id followed by "0", such as 1000.TW0, is never an id, so each hit is paired with a
        // near miss. ASSERT stops at the first failure instead of printing thousands.
        ASSERT_FALSE(map.Lookup(ids[i] + "0", value)) << ids[i] << "0";
    }
    // Removes the even indexes, which are the .TW and .HK keys, and leaves the 50000 keys ending
    // in .TWO and .SS.
    for (std::size_t i = 0; i < ids.size(); i += 2)
        ASSERT_TRUE(map.RemoveKey(ids[i])) << ids[i];
    EXPECT_EQ(map.GetCount(), 50000);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        CObject* value = nullptr;
        // Compares with TRUE itself, so a lookup that returned some other non-zero number would
        // fail here.
        ASSERT_EQ(map.Lookup(ids[i], value), i % 2 ? TRUE : FALSE) << ids[i];
    }
}

TEST(MapStringToOb, WalkGivesEveryEntryInOrderUntilTheFunctionSaysStop)
{
    CMapStringToOb map;
    std::vector<Item> items(40);
    const std::vector<std::string> ids = SymbolIDs(static_cast<int>(items.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        items[i].n = static_cast<int>(i);
        // Every fifth key holds null, which the walk passes on as it is.
        map.SetAt(ids[i].c_str(), i % 5 == 0 ? nullptr : &items[i]);
    }
    std::vector<std::string> walked;
    std::set<int> seen;
    // This function returns nothing, so the walk goes on to the end. It must give the same order
    // as GetNextAssoc does in Keys.
    detail::ForEachItem<const Item>(map, [&](const CString& key, const Item* item) {
        walked.push_back(key.str());
        if (item != nullptr)
            seen.insert(item->n);
    });
    EXPECT_EQ(walked, Keys(map));
    // Of the 40 entries, the 8 at indexes 0, 5, up to 35 hold null, which leaves 32 different
    // items.
    EXPECT_EQ(seen.size(), items.size() - items.size() / 5);

    // A function that returns bool ends the walk with the first false it returns.
    std::vector<std::string> untilNull;
    detail::ForEachItem<Item>(map, [&](const CString& key, Item* item) {
        untilNull.push_back(key.str());
        return item != nullptr;
    });
    // Finds independently where the walk should have stopped. The index operator inserts missing
    // keys, but these keys come from the map itself, so nothing is added.
    const std::vector<std::string> all = Keys(map);
    std::size_t firstNull = 0;
    while (firstNull < all.size() && map[all[firstNull].c_str()] != nullptr)
        ++firstNull;
    // Makes sure a null was found; without one the range below would run past the end.
    ASSERT_LT(firstNull, all.size());
    // The extra one counts the null entry itself: its key is recorded before the function returns
    // false.
    EXPECT_EQ(untilNull, std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(firstNull) + 1));
}

TEST(MapStringToOb, BadPositionsAndSizesThrow)
{
    Item item;
    CMapStringToOb map;
    // One bucket puts both keys in the same chain, so the first step has to move along the chain
    // and the second has to find its end.
    map.InitHashTable(1);
    map.SetAt("2330.TW", &item);
    map.SetAt("2317.TW", &item);
    CString key;
    CObject* value = nullptr;
    POSITION pos = map.GetStartPosition();
    map.GetNextAssoc(pos, key, value);
    ASSERT_NE(pos, nullptr);
    map.GetNextAssoc(pos, key, value);
    ASSERT_EQ(pos, nullptr);

    // The start position stands for the first key enumerated, and Keys lists that same key first.
    // Removing it leaves pos pointing at an association that is gone.
    pos = map.GetStartPosition();
    map.RemoveKey(Keys(map).front());
    EXPECT_TRUE(ThrowsInvalidArg([&] { map.GetNextAssoc(pos, key, value); })) << "stale position";
    // A null position is refused too, so an enumeration must test pos before each call.
    POSITION none = nullptr;
    EXPECT_TRUE(ThrowsInvalidArg([&] { map.GetNextAssoc(none, key, value); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { map.InitHashTable(0); }));
    EXPECT_TRUE(ThrowsInvalidArg([] { CMapStringToOb zeroBlocks(0); }));
}

TEST(Array, OutOfRangeOperationsThrowAndLeaveTheArrayAlone)
{
    // Columns: what the operation does to a 3-element array {a, b, c}.
    struct Case {
        const char* what;
        // Runs on a fresh array in each case, so one operation cannot affect the next.
        std::function<void(CPtrArray&)> op;
    };
    int a = 0;
    int b = 0;
    int c = 0;
    // Index 3 is one past the last element. RemoveAt(2, 2) starts at a valid element but reaches
    // beyond the end. The casts of null choose between the InsertAt that takes an element and the
    // one that takes an array.
    const Case cases[] = {
        { "GetAt(-1)", [](CPtrArray& x) { x.GetAt(-1); } },
        { "GetAt(3)", [](CPtrArray& x) { x.GetAt(3); } },
        { "SetAt(3)", [](CPtrArray& x) { x.SetAt(3, nullptr); } },
        { "ElementAt(3)", [](CPtrArray& x) { x.ElementAt(3) = nullptr; } },
        { "operator[](-1)", [](CPtrArray& x) { x[-1] = nullptr; } },
        { "const operator[](3)", [](CPtrArray& x) { static_cast<const CPtrArray&>(x)[3]; } },
        { "RemoveAt(3)", [](CPtrArray& x) { x.RemoveAt(3); } },
        { "RemoveAt(2, 2)", [](CPtrArray& x) { x.RemoveAt(2, 2); } },
        { "RemoveAt(0, -1)", [](CPtrArray& x) { x.RemoveAt(0, -1); } },
        { "InsertAt(-1)", [](CPtrArray& x) { x.InsertAt(-1, static_cast<void*>(nullptr)); } },
        { "InsertAt(0, -2 copies)", [](CPtrArray& x) { x.InsertAt(0, static_cast<void*>(nullptr), -2); } },
        { "InsertAt(0, null array)", [](CPtrArray& x) { x.InsertAt(0, static_cast<CPtrArray*>(nullptr)); } },
        { "SetSize(-1)", [](CPtrArray& x) { x.SetSize(-1); } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CPtrArray array;
        array.Add(&a);
        array.Add(&b);
        array.Add(&c);
        EXPECT_TRUE(ThrowsInvalidArg([&] { k.op(array); }));
        // The size is asserted first, because indexing a shortened array would itself throw.
        ASSERT_EQ(array.GetSize(), 3);
        EXPECT_EQ(array[0], &a);
        EXPECT_EQ(array[1], &b);
        EXPECT_EQ(array[2], &c);
    }
    CPtrArray empty;
    // An upper bound of -1 lets a loop that runs up to and including it do nothing on an empty
    // array.
    EXPECT_EQ(empty.GetUpperBound(), -1);
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_TRUE(ThrowsInvalidArg([&] { empty.GetAt(0); }));
}

TEST(Array, InsertRemoveAndAppendKeepElementOrder)
{
    int v[5] = {};
    CPtrArray array;
    EXPECT_EQ(array.Add(&v[0]), 0);
    EXPECT_EQ(array.Add(&v[1]), 1);
    // Inserting past the end extends the array: with two elements, index 4 first fills 2 and 3
    // with null and makes the size 5.
    array.InsertAt(4, &v[4]);
    const std::vector<void*> extended { &v[0], &v[1], nullptr, nullptr, &v[4] };
    EXPECT_EQ(std::vector<void*>(array.GetData(), array.GetData() + array.GetSize()), extended);

    // Dropping the two nulls leaves v0, v1, v4. Two copies of v2 at index 1 then give v0, v2, v2,
    // v1, v4.
    array.RemoveAt(2, 2);
    array.InsertAt(1, &v[2], 2);
    const std::vector<void*> inserted { &v[0], &v[2], &v[2], &v[1], &v[4] };
    EXPECT_EQ(std::vector<void*>(array.GetData(), array.GetData() + array.GetSize()), inserted);

    // Append returns the index of the first element it added, here 5. The array is its own source
    // both times and doubles from 5 to 10 to 20, so each block of five repeats the same sequence.
    EXPECT_EQ(array.Append(array), 5);
    array.InsertAt(0, &array);
    ASSERT_EQ(array.GetSize(), 20);
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        EXPECT_EQ(array[i], inserted[static_cast<std::size_t>(i % 5)]) << "index " << i;

    CPtrArray copy;
    // Copy must discard this element: it replaces the contents and does not add to them.
    copy.Add(&v[3]);
    copy.Copy(array);
    EXPECT_EQ(copy.GetSize(), 20);
    copy.RemoveAll();
    EXPECT_TRUE(copy.IsEmpty());
    // Emptying the copy leaves the source whole, so the two do not share their storage.
    EXPECT_EQ(array.GetSize(), 20);
}

// Elements passed by reference may be elements of the array that the operation reallocates.
TEST(Array, ElementOfTheArrayItselfCanBeAddedOrInserted)
{
    CArray<CString> array;
    array.Add("2330.TW");
    array.Add("2317.TW");
    for (int i = 0; i < 40; ++i)
        array.Add(array[1]);
    // After 42 elements, index 41 holds 2317.TW. Inserting 30 copies in front moves that very
    // element while it is still the argument, so its value must be taken first. 2330.TW moves from
    // index 0 to 30, and the size becomes 72.
    array.InsertAt(0, array[41], 30);
    array.SetAt(1, array.GetAt(0));
    ASSERT_EQ(array.GetSize(), 72);
    EXPECT_EQ(array[30], "2330.TW");
    for (INT_PTR i = 0; i < array.GetSize(); ++i) {
        if (i != 30) {
            EXPECT_EQ(array[i], "2317.TW") << "index " << i;
        }
    }

    CUIntArray widths;
    // Growing from 9 to 12 must keep what was stored and set the new elements to zero.
    widths.SetSize(9);
    widths[8] = 120;
    widths.SetSize(12);
    EXPECT_EQ(widths.GetAt(8), 120U);
    EXPECT_EQ(widths.GetAt(11), 0U);
}

TEST(PtrList, PositionsStayValidAcrossInsertsAndRemovals)
{
    int v[8] = {};
    // A small block size with six elements added makes the list obtain storage several times, and
    // the positions handed out earlier must survive that.
    CPtrList list(2);
    const POSITION p1 = list.AddTail(&v[1]);
    const POSITION p3 = list.AddTail(&v[3]);
    const POSITION p0 = list.AddHead(&v[0]);
    const POSITION p2 = list.InsertAfter(p1, &v[2]);
    const POSITION p4 = list.InsertBefore(nullptr, &v[4]);
    // With a null position InsertAfter adds at the tail, which the next check confirms.
    const POSITION p5 = list.InsertAfter(nullptr, &v[5]);
    EXPECT_EQ(list.GetTailPosition(), p5);
    // Removal by position takes out v4 alone. After that v6 goes in before v3, v5 leaves the tail,
    // and p2 holds v7 in place of v2, giving v0, v1, v7, v6, v3.
    list.RemoveAt(p4);
    list.InsertBefore(p3, &v[6]);
    EXPECT_EQ(list.RemoveTail(), &v[5]);
    list.SetAt(p2, &v[7]);

    const std::vector<void*> expected { &v[0], &v[1], &v[7], &v[6], &v[3] };
    std::vector<void*> forward;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        forward.push_back(list.GetNext(pos));
    EXPECT_EQ(forward, expected);
    std::vector<void*> backward;
    // Walks from the tail and puts each element in front, so the same expected list checks the
    // backward links.
    for (POSITION pos = list.GetTailPosition(); pos;)
        backward.insert(backward.begin(), list.GetPrev(pos));
    EXPECT_EQ(backward, expected);
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetAt(p0), &v[0]);
    EXPECT_EQ(list.GetAt(p1), &v[1]);
    EXPECT_EQ(list.GetAt(p3), &v[3]);
    EXPECT_EQ(list.GetHead(), &v[0]);
    EXPECT_EQ(list.GetTail(), &v[3]);
    // Indexes count from zero, so 3 is v6. An index outside the list gives a null position and
    // does not throw.
    EXPECT_EQ(list.FindIndex(3), list.Find(&v[6]));
    EXPECT_EQ(list.FindIndex(5), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
}

TEST(PtrList, RemovingTheCurrentElementDuringTraversal)
{
    int v[6] = {};
    CPtrList list;
    for (int& x : v)
        list.AddTail(&x);
    // v2 now occurs twice, at the third place and at the tail.
    list.AddTail(&v[2]);
    // The search begins after the given position, not at it: starting from the first v2 finds the
    // second, and starting from the tail finds nothing.
    EXPECT_EQ(list.Find(&v[2], list.Find(&v[2])), list.GetTailPosition());
    EXPECT_EQ(list.Find(&v[2], list.GetTailPosition()), nullptr);

    std::vector<void*> visited;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // Kept because GetNext moves pos on. Removing current afterwards is allowed, since pos
        // already stands at the next element, or is null.
        const POSITION current = pos;
        void* const element = list.GetNext(pos);
        visited.push_back(element);
        if (element == &v[2] || element == &v[0])
            list.RemoveAt(current);
    }
    // All seven elements are visited although three are removed on the way: v0 and both places of
    // v2.
    EXPECT_EQ(visited.size(), 7U);
    std::vector<void*> left;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        left.push_back(list.GetNext(pos));
    EXPECT_EQ(left, (std::vector<void*> { &v[1], &v[3], &v[4], &v[5] }));

    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    // The first element added to an emptied list must become its tail as well as its head.
    list.AddHead(&v[5]);
    EXPECT_EQ(list.GetTail(), &v[5]);
}

TEST(PtrList, BadPositionsAndEmptyEndsThrow)
{
    int v = 0;
    CPtrList list;
    // On an empty list the end functions throw, whereas the head position is simply null.
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveHead(); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveTail(); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetHead(); }));
    // The cast selects the const overload, which must check for an empty list too.
    EXPECT_TRUE(ThrowsInvalidArg([&] { static_cast<const CPtrList&>(list).GetTail(); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetAt(nullptr); }));

    // Both elements hold the same pointer, so only their positions tell them apart.
    const POSITION kept = list.AddTail(&v);
    const POSITION removed = list.AddTail(&v);
    list.RemoveAt(removed);
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveAt(removed); })) << "removed twice";
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.InsertAfter(removed, &v); }));
    // GetNext changes the position it is given, so it needs a copy that is not const.
    POSITION stale = removed;
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetNext(stale); }));
    // None of the refused calls may have touched the list: the one element left is both head and
    // tail.
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetHeadPosition(), kept);
    EXPECT_EQ(list.GetTailPosition(), kept);
    EXPECT_TRUE(ThrowsInvalidArg([] { CPtrList zeroBlocks(0); }));
}
