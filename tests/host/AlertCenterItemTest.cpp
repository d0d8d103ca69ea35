// The alert-center data item's byte layout and default state, and the host string type its texts
// use: inline and heap storage, independent copies, moves.
#include "host/HostString.h"
#include "host/KTSymbolAlertCenterDataItem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace {

using detail::HostString;

// Checks host strings and the alert item through their raw bytes, then compares these with what
// the members and accessors report. LengthAt, CapacityAt and CharsAt build on At and see a string
// as 16 bytes of characters or a heap address, a length at byte 16 and a capacity at byte 20. The
// HostString tests apply this layout to a lone string at offset 0. The item tests apply the same
// helpers to texts embedded at fixed offsets, so they rely on the layout that the string tests
// establish.
template <typename T>
T At(const void* object, std::size_t offset)
{
    // Copying the bytes keeps the read valid at an offset that does not suit T's alignment, such
    // as a heap address read at 68, which a dereferenced cast pointer would not. T must be
    // trivially copyable.
    T value {};
    std::memcpy(&value, static_cast<const unsigned char*>(object) + offset, sizeof value);
    return value;
}

// The length and capacity words of a host string at an offset of an object.
std::uint32_t LengthAt(const void* object, std::size_t offset) { return At<std::uint32_t>(object, offset + 16); }
// The capacity word ends the string at byte 24. A text at 8 has its length at 24 and its capacity
// at 28, and the next text can begin at 32.
std::uint32_t CapacityAt(const void* object, std::size_t offset) { return At<std::uint32_t>(object, offset + 20); }

// Where the characters of a host string at an offset live: inline in its area, or at the address
// that its first bytes hold.
const char* CharsAt(const void* object, std::size_t offset)
{
    // Capacity decides, not length. With 15 the characters are in the object itself, with 16 the
    // first eight bytes are an address.
    if (CapacityAt(object, offset) < 16)
        return static_cast<const char*>(object) + offset;
    return At<const char*>(object, offset);
}

TEST(HostString, StoresShortTextsInlineAndLongOnesOnTheHeap)
{
    // text, inline: from the format's rule that characters stay inline while the capacity is below 16
    const struct {
        // Lengths 15 and 16 stand on either side of the limit: 15 characters and a terminator just
        // fill the 16-byte area, and one more character needs the heap.
        std::string text;
        bool inlined;
    } cases[] = {
        { "", true }, { "2330.TW", true }, { std::string(15, 'x'), true },
        { std::string(16, 'y'), false }, { std::string(200, 'z'), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text of " + std::to_string(c.text.size()) + " bytes");
        const HostString s(c.text);
        EXPECT_EQ(LengthAt(&s, 0), c.text.size());
        const std::uint32_t capacity = CapacityAt(&s, 0);
        EXPECT_EQ(capacity < 16, c.inlined) << "capacity " << capacity;
        // Only a lower bound is checked, so a string may reserve more than its text needs.
        EXPECT_GE(capacity, c.text.size());
        EXPECT_EQ(CharsAt(&s, 0) == reinterpret_cast<const char*>(&s), c.inlined);
        EXPECT_EQ(CharsAt(&s, 0), s.c_str());
        // Building from a bare pointer stops at the first zero byte, so this also proves that a
        // terminator follows the text.
        EXPECT_EQ(std::string(CharsAt(&s, 0)), c.text);
        EXPECT_EQ(s.view(), c.text);
    }
}

TEST(HostString, DefaultIsEmptyWithInlineCapacity)
{
    const HostString s;
    EXPECT_EQ(LengthAt(&s, 0), 0u);
    // 15 is the 16-byte area less the terminator. A capacity of 0 would also read as inline, but
    // it would break the format's default.
    EXPECT_EQ(CapacityAt(&s, 0), 15u);
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_TRUE(s.empty());
}

TEST(HostString, CopiesAreIndependent)
{
    // One text fits inline and one of 40 bytes needs the heap, so both ways of copying run.
    for (const std::string& text : { std::string("short"), std::string(40, 'q') }) {
        SCOPED_TRACE(text);
        HostString original(text);
        HostString copy(original);
        HostString assigned;
        assigned = original;
        // The original changes only after both copies exist. If either shared its heap block, the
        // new text or a freed block would show in the checks below.
        original = std::string_view("changed after copying, and long enough for the heap");
        EXPECT_EQ(copy.view(), text);
        EXPECT_EQ(assigned.view(), text);
        EXPECT_NE(copy.c_str(), original.c_str());
        EXPECT_TRUE(copy == assigned);
        EXPECT_FALSE(copy == original);
    }
}

TEST(HostString, MovesHandTheTextOverAndLeaveTheSourceEmpty)
{
    for (const std::string& text : { std::string("inline"), std::string(32, 'h') }) {
        SCOPED_TRACE(text);
        HostString source(text);
        // The address must be taken before the move. An inline text has no block to hand over, so
        // null skips the address check for it.
        const char* const heapChars = text.size() >= 16 ? source.c_str() : nullptr;
        HostString moved(std::move(source));
        EXPECT_EQ(moved.view(), text);
        if (heapChars != nullptr) {
            EXPECT_EQ(moved.c_str(), heapChars) << "a heap block moves without a copy";
        }
        EXPECT_TRUE(source.empty()); // NOLINT(bugprone-use-after-move): the moved-from state is specified
        // The source must return to the inline state. With a capacity of 16 or more it would still
        // count as the holder of the block that now belongs to the other string.
        EXPECT_EQ(CapacityAt(&source, 0), 15u);

        // The target starts with a heap block of its own, so the move assignment has to replace a
        // text rather than fill an empty string.
        HostString target(std::string(20, 't'));
        target = std::move(moved);
        EXPECT_EQ(target.view(), text);
        EXPECT_TRUE(moved.empty()); // NOLINT(bugprone-use-after-move)
    }
}

TEST(HostString, GrowsAndShrinksAcrossTheInlineLimit)
{
    HostString s(std::string_view("abc"));
    s = std::string(30, 'g');
    EXPECT_EQ(s.view(), std::string(30, 'g'));
    s = std::string_view("back");
    EXPECT_EQ(s.view(), "back");
    EXPECT_EQ(LengthAt(&s, 0), 4u);
    // The view points into the string's own characters, so source and destination overlap: "back"
    // must become "ack" without being overwritten before it is read.
    s = s.view().substr(1);
    EXPECT_EQ(s.view(), "ack");
    // An empty view need not point at any character.
    s = std::string_view {};
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(LengthAt(&s, 0), 0u);
}

TEST(HostString, OrdersByBytes)
{
    // The first difference is the third byte, '1' against '3', which puts 2317.TW first.
    EXPECT_LT(HostString(std::string_view("2317.TW")), HostString(std::string_view("2330.TW")));
    EXPECT_EQ(HostString(std::string_view("abc")), HostString(std::string_view("abc")));
}

TEST(KTSymbolAlertCenterDataItem, DefaultStateAtTheFormatsOffsets)
{
    const KTSymbolAlertCenterDataItem item;
    // A wrong size ends the test here, because the reads below go up to the int32 at 416, which
    // ends at byte 420.
    ASSERT_EQ(sizeof item, 424u);
    // Texts: offsets from the item's format.
    for (const std::size_t offset : { 8u, 32u, 68u, 92u, 208u, 236u, 268u, 292u, 384u }) {
        SCOPED_TRACE("text at " + std::to_string(offset));
        EXPECT_EQ(LengthAt(&item, offset), 0u);
        EXPECT_EQ(CapacityAt(&item, offset), 15u);
        EXPECT_STREQ(CharsAt(&item, offset), "");
    }
    // Eleven doubles fill 120 to 207, right up to the text at 208.
    for (std::size_t offset = 120; offset <= 200; offset += 8) {
        SCOPED_TRACE("double at " + std::to_string(offset));
        EXPECT_EQ(At<double>(&item, offset), 0.0);
    }
    // Six more doubles fill 320 to 367, and the int32 members resume at 368.
    for (std::size_t offset = 320; offset <= 360; offset += 8) {
        SCOPED_TRACE("double at " + std::to_string(offset));
        EXPECT_EQ(At<double>(&item, offset), 0.0);
    }
    // int32 members: all 0 except the trade unit and the two host members that start at -1.
    const struct {
        std::size_t offset;
        std::int32_t value;
    } ints[] = {
        { 0, 0 },   { 4, 0 },   { 56, 0 },  { 60, 0 },  { 64, 0 },  { 232, 0 },  { 260, 0 },  { 264, 1 },
        { 316, 0 }, { 368, 0 }, { 372, 0 }, { 376, 0 }, { 380, 0 }, { 408, 0 }, { 412, -1 }, { 416, -1 },
    };
    for (const auto& c : ints)
        EXPECT_EQ(At<std::int32_t>(&item, c.offset), c.value) << "int32 at " << c.offset;
}

TEST(KTSymbolAlertCenterDataItem, MembersSitAtTheFormatsOffsets)
{
    KTSymbolAlertCenterDataItem item;
    item.m_nDate = 20240105;
    item.m_nTriggerTime = 90507;
    item.m_sSymbolID = std::string_view("2330.TW");
    // This text has 31 characters and so lies on the heap, which makes CharsAt follow the address
    // stored at 32. The other texts set here are short enough for inline storage.
    item.m_sNote = std::string_view("a note long enough for the heap");
    item.m_sCondition = std::string_view("cond");
    item.m_sTriggerField = std::string_view("field");
    item.m_nValueType = 13;
    item.m_sDirection = std::string_view("2");
    item.m_nTradeUnit = 1000;
    item.m_sDetail = std::string_view("detail");
    item.m_sSource = std::string_view("source");
    // Each double gets its own offset as its value, so a member at the wrong place shows which.
    double* const doubles[] = {
        &item.m_dLastPrice,   &item.m_dTickVolume,  &item.m_dChange,       &item.m_dChangePercent,
        &item.m_dPrevClose,   &item.m_dBid,         &item.m_dAsk,          &item.m_dTotalVolume,
        &item.m_dReserved184, &item.m_dField10,     &item.m_dField11,      &item.m_dTotalBidQty,
        &item.m_dTotalAskQty, &item.m_dInnerVolume, &item.m_dOuterVolume,  &item.m_dInnerOuterRatio,
        &item.m_dBasis,
    };
    // This list runs parallel to the pointers above, 17 entries each. A member added to one needs
    // its offset at the same position in the other.
    const std::size_t doubleOffsets[] = { 120, 128, 136, 144, 152, 160, 168, 176, 184,
                                          192, 200, 320, 328, 336, 344, 352, 360 };
    for (std::size_t i = 0; i < std::size(doubles); ++i)
        *doubles[i] = static_cast<double>(doubleOffsets[i]);

    EXPECT_EQ(At<std::int32_t>(&item, 0), 20240105);
    EXPECT_EQ(At<std::int32_t>(&item, 4), 90507);
    EXPECT_EQ(At<std::int32_t>(&item, 232), 13);
    EXPECT_EQ(At<std::int32_t>(&item, 264), 1000);
    // If two members were swapped, the value read would name the offset where the misplaced member
    // was expected.
    for (const std::size_t offset : doubleOffsets)
        EXPECT_EQ(At<double>(&item, offset), static_cast<double>(offset)) << "double at " << offset;
    const struct {
        std::size_t offset;
        const char* text;
    } texts[] = {
        { 8, "2330.TW" }, { 32, "a note long enough for the heap" }, { 68, "cond" }, { 208, "field" },
        { 236, "2" },     { 268, "detail" },                         { 292, "source" },
    };
    for (const auto& c : texts) {
        EXPECT_STREQ(CharsAt(&item, c.offset), c.text) << "text at " << c.offset;
        EXPECT_EQ(LengthAt(&item, c.offset), std::strlen(c.text)) << "text at " << c.offset;
    }
}

TEST(KTSymbolAlertCenterDataItem, CopiesTextsIndependently)
{
    KTSymbolAlertCenterDataItem item;
    item.m_sSymbolID = std::string_view("2330.TW");
    // 24 characters force a heap block, so a copy of the item has to duplicate more than its own
    // bytes.
    item.m_sNote = std::string(24, 'n');
    item.m_dLastPrice = 601.5;
    const KTSymbolAlertCenterDataItem copy = item;
    item.m_sNote = std::string_view("other");
    item.m_dLastPrice = 0;
    EXPECT_EQ(copy.m_sSymbolID.view(), "2330.TW");
    EXPECT_EQ(copy.m_sNote.view(), std::string(24, 'n'));
    EXPECT_EQ(copy.m_dLastPrice, 601.5);
    // Offset 32 is m_sNote. Different addresses show that the two items do not share its
    // characters.
    EXPECT_NE(CharsAt(&copy, 32), CharsAt(&item, 32));
}

} // namespace
