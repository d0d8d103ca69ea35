// The alert records, the items that hold them and their List lines in the XML files.
#include "alerts/AlertInfo.h"
#include "alerts/AlertItem.h"

#include "host/lmStock.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Mbcs.h"
#include "xml/XmlDocument.h"

#include "support/Conditions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using testing_support::MakeCondition;
using testing_support::NewCondition;

// Makes a heap copy and gives up the smart pointer, so the raw result carries ownership; both
// callers pass it on to AddAlertInfo and never delete it themselves.
AlertInfo* NewInfo(const AlertInfo& info)
{
    return std::make_unique<AlertInfo>(info).release();
}

// The List elements of an inline document (UTF-8, no declaration), valid while it lives.
struct ParsedList {
    // Wraps the elements in the Result/AlertList path that the selection asks for and puts the
    // declaration in front, since XML allows one only at the very start. A text that does not
    // parse is reported with its reason and leaves nodes empty, so callers that check the number
    // of results stop there.
    explicit ParsedList(const std::string& elements, const std::string& declaration = "")
    {
        const std::string text = declaration + "<Result><AlertList>" + elements + "</AlertList></Result>";
        std::string reason;
        document = detail::ParseXml(text, "inline", reason);
        EXPECT_TRUE(document) << reason << "\n" << text;
        if (document)
            nodes = detail::SelectElements(*document, "/Result/AlertList/List");
    }
    // Declared before nodes on purpose: members are destroyed in reverse order, so the nodes go
    // before the document they belong to.
    detail::XmlDocument document;
    CXmlNodeList nodes;
};

// Reads each element of the text into item; the results of ReadXml in order.
std::vector<BOOL> ReadAll(CAlertItemBase& item, const std::string& elements, const std::string& declaration = "")
{
    // Must stay a named local for the whole loop, because the nodes are valid only while its
    // document lives.
    const ParsedList parsed(elements, declaration);
    std::vector<BOOL> results;
    for (const CXmlNode& node : parsed.nodes)
        results.push_back(item.ReadXml(node));
    return results;
}

// Checks the state of a record that has seen no data yet: FirstData 1, CrossSide 2, LastTick -1,
// the rest 0, and the Owner the caller expects. Braces around each field pass a copy to the macro
// and refuse a narrowing conversion.
void ExpectRuntimeDefaults(const AlertInfo& info, const CAlertItemBase* owner)
{
    EXPECT_EQ(int{info.Armed}, 0);
    EXPECT_EQ(int{info.FirstData}, 1);
    EXPECT_EQ(int{info.CrossSide}, 2);
    EXPECT_EQ(int{info.MarketFired}, 0);
    EXPECT_EQ(int{info.LastTick}, -1);
    EXPECT_EQ(static_cast<const CAlertItemBase*>(info.Owner), owner);
}

// Runs a test in the Traditional Chinese code page and restores the process's afterwards.
class AlertItemsInBig5 : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no Big5 text is handled in
    // another code page.
    void SetUp() override { ASSERT_TRUE(SetProcessCodePage(CP_BIG5)); }
    void TearDown() override { SetProcessCodePage(m_saved); }

private:
    // Read when the fixture object is constructed, which googletest does before SetUp; read any
    // later, it would hold Big5 and TearDown would restore nothing.
    unsigned m_saved { GetACP() };
};

} // namespace

TEST(AlertRecords, DefaultStateIsZeroBytesButThreeFields)
{
    AlertHistInfo hist;
    // Filling with a non-zero pattern first exposes each byte that the initialiser leaves
    // untouched, including padding and the tails of text fields.
    std::memset(&hist, 0x5A, sizeof hist);
    InitAlertHistInfo(hist);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&hist);
    const std::size_t firstData = offsetof(AlertInfo, FirstData);
    const std::size_t crossSide = offsetof(AlertInfo, CrossSide);
    const std::size_t lastTick = offsetof(AlertInfo, LastTick);
    for (std::size_t i = 0; i < sizeof hist; ++i) {
        // Leaves out three windows of four bytes each, where the defaults 1, 2 and -1 put non-zero
        // bytes; ExpectRuntimeDefaults checks those fields by value below.
        const bool inState = (i >= firstData && i < firstData + 4) || (i >= crossSide && i < crossSide + 4)
            || (i >= lastTick && i < lastTick + 4);
        if (!inState) {
            // The fatal form ends the test at the first wrong byte instead of reporting a failure
            // for each byte of the record.
            ASSERT_EQ(bytes[i], 0) << "byte " << i;
        }
    }
    ExpectRuntimeDefaults(hist.Info, nullptr);
    EXPECT_EQ(int{hist.Date}, 0);
    EXPECT_EQ(int{hist.Time}, 0);
}

// Changes one field at a time and compares with the untouched base, so a field that is newly added
// to or dropped from the comparison shows up under its own name.
TEST(AlertRecords, EqualityComparesTheDefinitionAndMarketFired)
{
    const AlertInfo base = MakeCondition(3, 48, 1, "600", "", 1, "Note");
    // Columns: what is changed, whether the records stay equal (the definition fields and
    // MarketFired count; the rest of the runtime state does not).
    const struct {
        const char* change;
        // The lambdas capture nothing and so convert to this plain function pointer. The Owner row
        // only needs an address that differs from the base's; it is compared, not followed.
        void (*apply)(AlertInfo&);
        bool equal;
    } cases[] = {
        {"Field", [](AlertInfo& a) { a.Field = 49; }, false},
        {"TickID", [](AlertInfo& a) { a.TickID = 8; }, false},
        {"Type", [](AlertInfo& a) { a.Type = 4; }, false},
        {"Check", [](AlertInfo& a) { a.Check = 5; }, false},
        {"MarketFired", [](AlertInfo& a) { a.MarketFired = 1; }, false},
        {"Value1", [](AlertInfo& a) { std::strcpy(a.Value1, "601"); }, false},
        {"Value2", [](AlertInfo& a) { std::strcpy(a.Value2, "1"); }, false},
        {"Note case", [](AlertInfo& a) { std::strcpy(a.Note, "note"); }, false},
        {"Armed", [](AlertInfo& a) { a.Armed = 1; }, true},
        {"FirstData", [](AlertInfo& a) { a.FirstData = 0; }, true},
        {"CrossSide", [](AlertInfo& a) { a.CrossSide = 1; }, true},
        {"LastTick", [](AlertInfo& a) { a.LastTick = 77; }, true},
        {"Owner", [](AlertInfo& a) { a.Owner = reinterpret_cast<CAlertItemBase*>(&a); }, true},
        {"bytes after the Note's terminator", [](AlertInfo& a) { a.Note[200] = 'x'; }, true},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row keeps an earlier change from deciding a later result. In the
        // last row, Note[200] lies far behind the end of "Note", so comparing the whole field byte
        // by byte would wrongly find a difference.
        AlertInfo changed = base;
        c.apply(changed);
        EXPECT_EQ(changed == base, c.equal) << c.change;
    }
}

TEST(AlertRecords, HistoryCopyTakesConditionAndFiring)
{
    AlertHistInfo from;
    InitAlertHistInfo(from);
    from.Info = MakeCondition(2, 78, 1, "1.5", "", 1, "x");
    from.Info.Armed = 1;
    from.Info.LastTick = 9;
    from.Date = 20240115;
    std::strcpy(from.Data, "1.52");
    from.Time = 34200;
    AlertHistInfo to;
    InitAlertHistInfo(to);
    CopyAlertHistInfo(to, from);
    // Compares bytes rather than using ==, because == passes over Armed and LastTick, and the copy
    // has to take these along with the definition.
    EXPECT_EQ(std::memcmp(&to.Info, &from.Info, sizeof(AlertInfo)), 0);
    EXPECT_EQ(int{to.Date}, 20240115);
    EXPECT_STREQ(to.Data, "1.52");
    EXPECT_EQ(int{to.Time}, 34200);
}

// Walks one list through adding, indexing, searching, resetting and removing, with a null entry
// between two real records throughout, so each operation has to cope with the gap.
TEST(AlertItems, ListOperations)
{
    CAlertItem item("2330.TW");
    EXPECT_EQ(item.GetInfoCount(), 0);
    AlertInfo* const first = NewCondition(3, 48, 1, "600", "", 1, "");
    AlertInfo* const second = NewCondition(4, 48, 1, "500", "", 1, "");
    EXPECT_EQ(item.AddAlertInfo(first), 1);
    // Goes straight into the array, past AddAlertInfo. The entry still counts and takes index 1,
    // which is why the count below is 3 and the second record sits at index 2.
    item.m_arInfo.Add(nullptr);
    // The result is 1 again although the list now holds three entries: it is not the new count or
    // the index.
    EXPECT_EQ(item.AddAlertInfo(second), 1);
    EXPECT_EQ(item.GetInfoCount(), 3);
    EXPECT_EQ(static_cast<const CAlertItemBase*>(first->Owner), &item);
    EXPECT_EQ(item.GetInfoAt(2), second);

    // The two indexes just outside the valid range 0 to 2.
    for (const int index : {-1, 3}) {
        try {
            item.GetInfoAt(index);
            ADD_FAILURE() << "index " << index << " did not throw";
        } catch (CInvalidArgException* e) {
            // The exception arrives as a pointer, in the MFC manner, so whoever catches it has to
            // dispose of it with Delete.
            e->Delete();
        }
    }

    // Taken by value because it is needed once more after RemoveAllInfo, when the list's own
    // record should no longer be read.
    const AlertInfo sameAsSecond = *second;
    EXPECT_TRUE(item.HasAlertInfo(sameAsSecond));
    EXPECT_FALSE(item.HasAlertInfo(MakeCondition(4, 48, 1, "501", "", 1, "")));
    // An equal record at another address is not the list's record.
    AlertInfo copy = *second;
    // Searching goes by content, removing by address: HasAlertInfo finds an equal record, while
    // RemoveAlertInfo refuses this copy and leaves all three entries in place.
    EXPECT_FALSE(item.RemoveAlertInfo(&copy));
    EXPECT_EQ(item.GetInfoCount(), 3);

    first->LastTick = 5;
    second->LastTick = 6;
    // Has to step over the null at index 1 to reach the second record.
    item.ResetLastTick();
    EXPECT_EQ(int{first->LastTick}, -1);
    EXPECT_EQ(int{second->LastTick}, -1);

    EXPECT_TRUE(item.RemoveAlertInfo(first));
    EXPECT_EQ(item.GetInfoCount(), 2);
    // Removing closes the gap, so the null moves from index 1 to 0 and the second record from 2 to
    // 1. Indexes kept from before a removal are stale.
    EXPECT_EQ(item.GetInfoAt(0), nullptr);
    EXPECT_EQ(item.GetInfoAt(1), second);
    item.RemoveAllInfo();
    EXPECT_EQ(item.GetInfoCount(), 0);
    EXPECT_FALSE(item.HasAlertInfo(sameAsSecond));
}

TEST(AlertItems, IdKeepsItsFieldAndComparesIgnoringAsciiCase)
{
    const std::string longID(60, 'A');
    const CAlertItem cut(longID.c_str());
    // Of the 60 letters, the first 39 remain; a longer ID is cut without an error.
    EXPECT_EQ(std::string(cut.GetID()), longID.substr(0, 39));

    // Columns: the item's ID, the text compared, expected (letters fold in ASCII only; in Big5 the
    // second byte of 台 is 'x', which must not match 'X').
    const struct {
        const char* id;
        const char* text;
        BOOL same;
    } cases[] = {
        {"2330.TW", "2330.tw", TRUE},
        {"2330.TW", "2330.TW", TRUE},
        {"2330.TW", "2330.TWO", FALSE},
        {"2330.TW", "", FALSE},
        {"\xa5\x78.TW", "\xa5\x58.TW", FALSE},
        {"\xa5\x78.tw", "\xa5\x78.TW", TRUE},
    };
    for (const auto& c : cases) {
        const CAlertHistItem item(c.id);
        EXPECT_EQ(item.IsSameID(c.text), c.same) << c.id << " vs " << c.text;
    }
}

TEST(AlertItems, CopyHasRecordsAndStateButNoKey)
{
    CAlertItem item("2330.TW");
    // Gives the source a key, so that the null expected in the copy shows the key was left behind
    // rather than never set.
    item.m_pStockKey = new CStockKey;
    AlertInfo* const info = NewCondition(2, 48, 1, "600", "", 1, "n");
    info->CrossSide = 1;
    info->Armed = 1;
    info->LastTick = 42;
    item.AddAlertInfo(info);
    item.m_arInfo.Add(nullptr);

    const CAlertItem copy(item);
    EXPECT_STREQ(copy.GetID(), "2330.TW");
    EXPECT_EQ(copy.m_pStockKey, nullptr);
    // The source holds two entries, the record and a null; the copy drops the null, so indexes in
    // the two lists need not agree.
    ASSERT_EQ(copy.GetInfoCount(), 1);
    const AlertInfo* const copied = copy.GetAlertInfo(0);
    EXPECT_NE(copied, info);
    // Each copied record must point back to the item that now holds it, not to the source. The
    // equality check below still passes because Owner does not take part in it.
    EXPECT_EQ(static_cast<const CAlertItemBase*>(copied->Owner), &copy);
    EXPECT_EQ(int{copied->CrossSide}, 1);
    EXPECT_EQ(int{copied->Armed}, 1);
    EXPECT_EQ(int{copied->LastTick}, 42);
    EXPECT_TRUE(*copied == *info);
}

TEST(AlertItems, WritesTheAlertListLine)
{
    // Columns: the record, the line expected (the alert list's line format, blank before TickID's '=' and before '/>').
    const struct {
        // Check is written as 0 or 1, so the 5 in the second row comes out as '1'. A note that
        // already reads "&amp;" has its ampersand escaped again, giving "&amp;amp;", so that
        // loading returns the same text. Tabs and line breaks become character references because
        // an XML parser turns raw ones in an attribute into blanks.
        AlertInfo info;
        const char* line;
    } cases[] = {
        {MakeCondition(3, 48, 1, "600", "", 1, ""),
         "\t<List ID='2330.TW' Type='3' Field='48' TickID ='1' Value1='600' Value2='' Check='1' Note='' />\n"},
        {MakeCondition(1, 14, -10, "10", "20.5", 5, "a"),
         "\t<List ID='2330.TW' Type='1' Field='14' TickID ='-10' Value1='10' Value2='20.5' Check='1' Note='a' />\n"},
        {MakeCondition(0, 0, 0, "", "", 0, "&amp; ' \" < >"),
         "\t<List ID='2330.TW' Type='0' Field='0' TickID ='0' Value1='' Value2='' Check='0' "
         "Note='&amp;amp; &apos; &quot; &lt; &gt;' />\n"},
        {MakeCondition(3, 48, 1, "600", "", 1, "a\tb\nc\r\nd"),
         "\t<List ID='2330.TW' Type='3' Field='48' TickID ='1' Value1='600' Value2='' Check='1' "
         "Note='a&#9;b&#10;c&#13;&#10;d' />\n"},
    };
    for (const auto& c : cases) {
        CAlertItem item("2330.TW");
        item.AddAlertInfo(NewInfo(c.info));
        // Starts with text in it to show that WriteXml appends and does not replace, which lets
        // several items write into one string.
        CString out("before");
        item.WriteXml(out);
        EXPECT_EQ(out.str(), std::string("before") + c.line) << "note: " << c.info.Note;
    }
}

TEST(AlertItems, WritesOneLinePerRecordSkippingNulls)
{
    CAlertItem empty("1101.TW");
    CString out;
    empty.WriteXml(out);
    EXPECT_TRUE(out.IsEmpty());

    CAlertHistItem hist("600028.SS");
    AlertHistInfo first;
    InitAlertHistInfo(first);
    first.Info = MakeCondition(3, 48, 1, "10", "", 1, "<up>");
    // Set to a value that would stand out: the history line carries neither TickID nor Check, so
    // the 8 must not appear in the expected text.
    first.Info.TickID = 8;
    first.Date = 20240115;
    first.Time = 34200;
    std::strcpy(first.Data, "10.05");
    AlertHistInfo second = first;
    second.Info.Type = 4;
    hist.AddAlertInfo(std::make_unique<AlertHistInfo>(first).release());
    hist.m_arInfo.Add(nullptr);
    hist.AddAlertInfo(std::make_unique<AlertHistInfo>(second).release());
    hist.WriteXml(out);
    // The history format differs from the alert list's in its spacing too: no blank before '=' or
    // before the closing "/>". The null between the two records yields no line.
    EXPECT_EQ(out.str(),
              "\t<List ID='600028.SS' Type='3' Field='48' Value1='10' Value2='' Date='20240115' Time='34200' "
              "Data='10.05' Note='&lt;up&gt;'/>\n"
              "\t<List ID='600028.SS' Type='4' Field='48' Value1='10' Value2='' Date='20240115' Time='34200' "
              "Data='10.05' Note='&lt;up&gt;'/>\n");
}

TEST(AlertItems, ReadsAlertListElements)
{
    // Both texts are longer than their fields: 12 of the 20 digits and 255 of the 300 letters are
    // kept, and the element is still accepted.
    const std::string value20(20, '7');
    const std::string note300(300, 'n');
    // Columns: the element's attributes, whether it is accepted, and for an accepted one Type,
    // Field, TickID, Check, Value1, Value2, Note (texts cut to their fields; numbers: optional blanks
    // and sign, then digits only, within 16 bits).
    const struct {
        // Value1 and Value2 must be present but may be empty. A number may be missing, which gives
        // 0, but an empty one rejects the element. Blanks pass only in front: ' -4' reads as -4,
        // '3 ' is refused. At the 16-bit limits, 32767 and -32768 pass, 32768 and -32769 do not.
        std::string attributes;
        bool accepted;
        int type, field, tickID, check;
        std::string value1, value2, note;
    } cases[] = {
        {"Type='3' Field='48' TickID='1' Check='1' Value1='600' Value2='' Note='up'", true, 3, 48, 1, 1, "600", "",
         "up"},
        {"Value1='1' Value2='2'", true, 0, 0, 0, 0, "1", "2", ""},
        {"Value1='" + value20 + "' Value2='' Note='" + note300 + "'", true, 0, 0, 0, 0, value20.substr(0, 12), "",
         note300.substr(0, 255)},
        {"Value1='' Value2='' Note='&amp;&apos;&quot;&lt;&gt;'", true, 0, 0, 0, 0, "", "", "&'\"<>"},
        {"Value1='' Value2='' Type=' -4' Field='+48' TickID='-10' Check='007'", true, -4, 48, -10, 7, "", "", ""},
        {"Value1='' Value2='' Type='32767' Field='-32768'", true, 32767, -32768, 0, 0, "", "", ""},
        {"Value2='' Type='3'", false, 0, 0, 0, 0, "", "", ""},
        {"Value1='' Type='3'", false, 0, 0, 0, 0, "", "", ""},
        {"Value1='' Value2='' Type='abc'", false, 0, 0, 0, 0, "", "", ""},
        {"Value1='' Value2='' Type='1.5'", false, 0, 0, 0, 0, "", "", ""},
        {"Value1='' Value2='' Type=''", false, 0, 0, 0, 0, "", "", ""},
        {"Value1='' Value2='' Type='3 '", false, 0, 0, 0, 0, "", "", ""},
        {"Value1='' Value2='' Type='0x10'", false, 0, 0, 0, 0, "", "", ""},
        {"Value1='' Value2='' Type='+-3'", false, 0, 0, 0, 0, "", "", ""},
        {"Value1='' Value2='' Field='32768'", false, 0, 0, 0, 0, "", "", ""},
        {"Value1='' Value2='' Check='-32769'", false, 0, 0, 0, 0, "", "", ""},
        {"Value1='' Value2='' TickID='99999999999999999999'", false, 0, 0, 0, 0, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        CAlertItem item("2330.TW");
        // The element's ID differs from the item's and is accepted all the same: ReadXml does not
        // match the two, so choosing the right item is up to the caller.
        const auto results = ReadAll(item, "<List ID='ignored' " + c.attributes + "/>");
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0] != FALSE, c.accepted);
        // A refused element must leave no half-filled record in the list.
        ASSERT_EQ(item.GetInfoCount(), c.accepted ? 1 : 0);
        if (!c.accepted)
            continue;
        const AlertInfo& info = *item.GetAlertInfo(0);
        EXPECT_EQ(int{info.Type}, c.type);
        EXPECT_EQ(int{info.Field}, c.field);
        EXPECT_EQ(int{info.TickID}, c.tickID);
        EXPECT_EQ(int{info.Check}, c.check);
        EXPECT_EQ(std::string(info.Value1), c.value1);
        EXPECT_EQ(std::string(info.Value2), c.value2);
        EXPECT_EQ(std::string(info.Note), c.note);
        ExpectRuntimeDefaults(info, &item);
    }
}

TEST(AlertItems, ReadsHistoryElements)
{
    // Columns: the element's attributes, whether it is accepted, and for an accepted one Type,
    // Field, Date, Time, Data (Date and Time are 32-bit; TickID and Check are no history attributes).
    const struct {
        // Data is required here besides the two values, and 16 digits are cut to 12. Type keeps
        // its 16-bit range, so 40000 is refused, while Date and Time reach the 32-bit limits. The
        // smallest Time is spelled -2147483647 - 1 because 2147483648 does not fit an int before
        // the minus applies.
        std::string attributes;
        bool accepted;
        int type, field, date, time;
        std::string data;
    } cases[] = {
        {"Type='3' Field='48' Value1='10' Value2='' Date='20240115' Time='34200' Data='10.05'", true, 3, 48, 20240115,
         34200, "10.05"},
        {"Value1='' Value2='' Data='1234567890123456' TickID='1' Check='1'", true, 0, 0, 0, 0, "123456789012"},
        {"Value1='' Value2='' Data='' Date='2147483647' Time='-2147483648'", true, 0, 0, 2147483647,
         -2147483647 - 1, ""},
        {"Value1='' Value2='' Date='20240115'", false, 0, 0, 0, 0, ""},
        {"Value1='' Value2='' Data='' Date='2147483648'", false, 0, 0, 0, 0, ""},
        {"Value1='' Value2='' Data='' Time='1.5'", false, 0, 0, 0, 0, ""},
        {"Value1='' Value2='' Data='' Type='40000'", false, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        CAlertHistItem item("600028.SS");
        const auto results = ReadAll(item, "<List " + c.attributes + "/>");
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0] != FALSE, c.accepted);
        ASSERT_EQ(item.GetInfoCount(), c.accepted ? 1 : 0);
        if (!c.accepted)
            continue;
        const AlertHistInfo& hist = *item.GetHistInfo(0);
        EXPECT_EQ(int{hist.Info.Type}, c.type);
        EXPECT_EQ(int{hist.Info.Field}, c.field);
        // Stays 0 even for the row that gives TickID='1', as the history reader passes over that
        // attribute, and over Check as well.
        EXPECT_EQ(int{hist.Info.TickID}, 0);
        EXPECT_EQ(int{hist.Info.Check}, 0);
        EXPECT_EQ(int{hist.Date}, c.date);
        EXPECT_EQ(int{hist.Time}, c.time);
        EXPECT_EQ(std::string(hist.Data), c.data);
        ExpectRuntimeDefaults(hist.Info, &item);
    }
}

TEST_F(AlertItemsInBig5, RoundTripRestoresDefinitionsWithDefaultState)
{
    CAlertItem item("2330.TW");
    // Check is 0 or 1 in each record, the only values that survive writing. The third note is Big5
    // text whose second bytes lie in the ASCII range, the last being 0x5C, the backslash, so
    // treating it as single bytes could damage it.
    const AlertInfo records[] = {
        MakeCondition(3, 48, 1, "600", "", 1, "&amp; ' \" < > & x"),
        MakeCondition(1, 52, 1, "100", "200", 0, ""),
        MakeCondition(2, 80, -10, "-1.25", "", 1, "\xa5\x78\xbf\x6e\xb9\x71 \xb3\x5c"),
    };
    for (const AlertInfo& record : records) {
        AlertInfo* const stored = NewInfo(record);
        // Gives these four fields values other than their defaults; the line does not carry them,
        // so the loaded records must show 0, 1, 2 and -1 again. MarketFired is left alone because
        // it counts in the comparison with the originals.
        stored->Armed = 1;
        stored->FirstData = 0;
        stored->CrossSide = 0;
        stored->LastTick = 12;
        item.AddAlertInfo(stored);
    }
    CString text;
    item.WriteXml(text);

    CAlertItem loaded("2330.TW");
    // The declaration names big5 because WriteXml produced the text in the process code page;
    // without it the parser would take the note's bytes for UTF-8.
    const auto results = ReadAll(loaded, text.str(), "<?xml version='1.0' encoding='big5' ?>\n");
    // Fatal, so that the loop below does not ask for records that were never loaded.
    ASSERT_EQ(results, std::vector<BOOL>(3, TRUE)) << text.str();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(*loaded.GetAlertInfo(i) == records[i]) << loaded.GetAlertInfo(i)->Note;
        ExpectRuntimeDefaults(*loaded.GetAlertInfo(i), &loaded);
    }
}

// A hand-edited file may hold special characters in an ID or a value (as entities); writing them
// back raw would make the whole file unreadable on the next load.
TEST(AlertItems, SpecialCharactersInValuesSurviveASave)
{
    // The ID is escaped like the values, so its ampersand and apostrophe cannot break the
    // attribute, which is itself quoted with apostrophes.
    CAlertItem item("A&B'");
    item.AddAlertInfo(NewCondition(3, 48, 1, "<1>", "\"2\"", 1, ""));
    CString text;
    item.WriteXml(text);
    EXPECT_EQ(text.str(),
              "\t<List ID='A&amp;B&apos;' Type='3' Field='48' TickID ='1' Value1='&lt;1&gt;' Value2='&quot;2&quot;' "
              "Check='1' Note='' />\n");
    // Gets the plain ID from the test, since reading a line does not set it; only the two values
    // are checked for coming back unescaped.
    CAlertItem loaded("A&B'");
    ASSERT_EQ(ReadAll(loaded, text.str()), std::vector<BOOL>{TRUE});
    EXPECT_STREQ(loaded.GetAlertInfo(0)->Value1, "<1>");
    EXPECT_STREQ(loaded.GetAlertInfo(0)->Value2, "\"2\"");
}
