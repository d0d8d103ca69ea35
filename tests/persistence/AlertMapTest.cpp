// The alert maps: ownership, copy and comparison, and the two XML files byte for byte.
#include "persistence/AlertMap.h"

#include "alerts/AlertItem.h"
#include "host/bundled/HostSettings.h"
#include "host/lmCommon.h"
#include "host/lmStock.h"
#include "persistence/AlertFiles.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/core/MapWalk.h"
#include "xml/FileErrors.h"
#include "xml/XMLDOMParser.h"

#include "support/Conditions.h"
#include "support/LogLines.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using AlertMap = CAlertMap<CAlertItem>;
using HistMap = CAlertMap<CAlertHistItem>;

// The stream is opened in binary so that line ends and double-byte text arrive as they are in the
// file. A file that can't be opened only records a failure: the result is then an empty string,
// and the caller's comparison goes on with that.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Fixture(const char* name)
{
    return std::string(VUREDOD_FIXTURES) + "/" + name;
}

// The condition of an alert-list line; note in UTF-8, stored in the process code page.
AlertInfo Condition(int type, int field, int tickID, const char* value1, const char* value2, int check,
                    const char* noteUtf8)
{
    // FromUtf8 converts with the code page in force at this moment, so UseLanguage must come
    // before any condition with a non-ASCII note. The converted temporary lives until the call
    // returns, which keeps c_str() valid for its length.
    return testing_support::MakeCondition(type, field, tickID, value1, value2, check, FromUtf8(noteUtf8).c_str());
}

// Finds the item of a key or files a new one. Asking is enough to create it: tests call this with
// a new key just to get an item without records. A key whose value is null gets an item too.
CAlertItem* ItemOf(AlertMap& map, const char* id)
{
    // The reference points into the map itself, so the assignment below files the new item.
    // operator[] enters an unknown key with a null value first.
    CObject*& slot = map[id];
    if (!slot)
        slot = new CAlertItem(id);
    return static_cast<CAlertItem*>(slot);
}

void Add(AlertMap& map, const char* id, const AlertInfo& info)
{
    // The record is copied to the heap and the bare pointer handed to the item, so the caller's
    // info can be a temporary and may be used for several items.
    ItemOf(map, id)->AddAlertInfo(std::make_unique<AlertInfo>(info).release());
}

// The history counterpart of Add: finds or creates the item of the key, then wraps the condition
// in a history record with the date, the time and the value that fired it.
void AddHist(HistMap& map, const char* id, const AlertInfo& info, int date, int time, const char* data)
{
    CObject*& slot = map[id];
    if (!slot)
        slot = new CAlertHistItem(id);
    auto hist = std::make_unique<AlertHistInfo>();
    // The defaults go in before the assignments, so that what the caller passed is what remains.
    InitAlertHistInfo(*hist);
    hist->Info = info;
    hist->Date = date;
    hist->Time = time;
    // The copy has no length check, so data must fit the field with its terminator. The longest
    // text passed in this file is ten bytes, against the limit of 12 that the test of cut texts
    // uses for Data.
    std::strcpy(hist->Data, data);
    static_cast<CAlertHistItem*>(slot)->AddAlertInfo(hist.release());
}

// The map that tests/fixtures/alertlist_big5.xml holds; the process code page must be 950.
void BuildFixtureAlertList(AlertMap& map)
{
    // Four records go under three keys. 2330.TW has two of them, so their order within the item
    // counts as well. This note has both kinds of quotes, an ampersand and angle brackets, which
    // the writer must escape.
    Add(map, "2330.TW", Condition(3, 48, 1, "600", "", 1, "台積電 & '許' \"功\" <突破>"));
    Add(map, "2330.TW", Condition(1, 49, 1, "580.5", "590", 0, ""));
    Add(map, "2317.TW", Condition(2, 51, 1, "1000", "", 1, "鴻海 成交量"));
    // The note holds the five characters of "&amp;" literally. They must come back as five
    // characters, not as a single ampersand, so the writer has to escape the ampersand again.
    Add(map, "6488.TWO", Condition(4, 14, -10, "-2.5", "", 1, "環球晶 &amp; 外盤"));
    map.m_bSoundEnable = 1;
    // In Big5 the second byte of each of the first three characters of the file name is 5C, the
    // code of a backslash. Code that walks this path byte by byte would see separators that are
    // not there. The apostrophe is also the quote that encloses attribute values.
    map.SetSoundPath(FromUtf8("C:\\Sounds\\許功蓋'警示.wav").c_str());
}

// The map that tests/fixtures/alerthist_gb2312.xml holds; the process code page must be 936.
void BuildFixtureHistory(HistMap& map)
{
    // Tick ID and check are 0 throughout the history: its elements carry Date, Time and Data where
    // those of the alert list have TickID and Check.
    AddHist(map, "600028.SS", Condition(3, 48, 0, "10", "", 0, "中国石化 & '注意' \"买入\" <突破>"), 20240115,
            34200, "10.05");
    AddHist(map, "600028.SS", Condition(1, 52, 0, "100", "200", 0, ""), 20240115, 35100, "150");
    AddHist(map, "000001.SZ", Condition(2, 78, 0, "-0.5", "", 0, "平安银行"), 20240115, 50399, "-0.52");
    map.SetSoundPath(FromUtf8("D:\\声音\\提示.wav").c_str());
}

std::string TextOf(CXmlHolder& map, const char* list, const char* sound)
{
    // The string starts with other text, so a WriteXmlText that appended to its output instead of
    // replacing it would fail the comparisons.
    CString out("left over");
    EXPECT_TRUE(map.WriteXmlText(list, sound, out));
    return out.str();
}

// Each test runs in a language of its choosing and a folder of its own; both are restored after.
class AlertMaps : public testing::Test {
protected:
    void SetUp() override
    {
        // The record of load errors outlives a single parser, so it is emptied here. Otherwise
        // LastLoadError could answer with the failure of an earlier test.
        detail::ForgetFileErrors();
    }
    void TearDown() override
    {
        // Code page and language belong to the process, not to the test, so tests that run later
        // in the same process would inherit them.
        SetProcessCodePage(m_savedCodePage);
        bundled::SetTraditionChinese(m_savedTraditional);
    }

    // Sets two things that must agree: the host's language decides the encoding named in the XML
    // declaration, the process code page decides the bytes of the texts. Call it before building a
    // map with non-ASCII text. The ASSERT leaves only this helper, not the test that called it.
    static void UseLanguage(bool traditional)
    {
        bundled::SetTraditionChinese(traditional);
        ASSERT_TRUE(SetProcessCodePage(traditional ? CP_BIG5 : CP_GBK));
    }

    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

    // The names in this test's folder, sorted.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order. Sorted, a file comes before the copy kept
        // of it, because the copy's name is the file's name with a suffix; the test of kept files
        // relies on that for names[0] and names[1].
        std::sort(names.begin(), names.end());
        return names;
    }

    // Writes text as a file of this test's folder and loads it into an alert map.
    BOOL LoadText(AlertMap& map, const std::string& text) const
    {
        const std::string path = PathOf("AlertList.xml");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the parser opens it.
        std::ofstream(path, std::ios::binary) << text;
        CXMLDOMParser parser(path.c_str());
        return parser.Load(detail::kAlertListPath, detail::kAlertSoundPath, &map);
    }

private:
    // Both values are taken when the fixture object is constructed, ahead of SetUp and the test
    // body, so they are the settings from before any UseLanguage.
    unsigned m_savedCodePage { GetACP() };
    bool m_savedTraditional { IsTraditionChinese() != FALSE };
    const testing_support::TempFolder m_temp { "alertmaps" };
    // Members are initialised in the order of their declaration, so m_temp has to stay above this
    // line.
    const std::filesystem::path m_folder = m_temp.Path();
};

} // namespace

TEST_F(AlertMaps, EmptyMapWritesDeclarationSectionsAndSound)
{
    // Columns: Traditional Chinese, the declaration expected (chosen by the host's language).
    const struct {
        bool traditional;
        const char* declaration;
    } cases[] = {
        {true, "<?xml version='1.0' encoding='big5' ?>\n"},
        {false, "<?xml version='1.0' encoding='gb2312' ?>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.traditional ? "big5" : "gb2312");
        UseLanguage(c.traditional);
        AlertMap map;
        // Any value but 0 is written as 1: the 7 set here appears as Enable='1' in the expected
        // text.
        map.m_bSoundEnable = 7;
        map.SetSoundPath("C:\\Sounds\\Ding.wav");
        // Both sections are written even though the list has no entries, so a reader finds the
        // same structure in an empty file as in a full one.
        EXPECT_EQ(TextOf(map, detail::kAlertListElement, detail::kAlertSoundElement),
                  std::string(c.declaration)
                      + "<Result>\n<AlertList>\n</AlertList>\n<AlertSound>\n"
                        "\t<List Enable='1' Path='C:\\Sounds\\Ding.wav'/>\n</AlertSound>\n</Result>\n");
    }
}

TEST_F(AlertMaps, WritesTheGoldenFilesByteForByte)
{
    UseLanguage(true);
    AlertMap alerts;
    BuildFixtureAlertList(alerts);
    // An item without records writes nothing.
    ItemOf(alerts, "1101.TW");
    // A key with a null value must be passed over like the item without records, since the output
    // still has to equal the fixture.
    alerts["9999.TW"] = nullptr;
    EXPECT_EQ(TextOf(alerts, detail::kAlertListElement, detail::kAlertSoundElement),
              ReadFile(Fixture("alertlist_big5.xml")));

    // The language changes before the history is built, because the notes and the sound path are
    // converted while the map is filled. The alert list is already compared by then, and its Big5
    // bytes would not be valid under the new code page.
    UseLanguage(false);
    HistMap history;
    BuildFixtureHistory(history);
    EXPECT_EQ(TextOf(history, detail::kHistListElement, detail::kHistSoundElement),
              ReadFile(Fixture("alerthist_gb2312.xml")));
}

TEST_F(AlertMaps, FilesOfBothCodePagesLoadUnchanged)
{
    UseLanguage(true);
    AlertMap expected;
    BuildFixtureAlertList(expected);
    AlertMap alerts;
    CXMLDOMParser listFile(Fixture("alertlist_big5.xml").c_str());
    ASSERT_TRUE(listFile.Load(detail::kAlertListPath, detail::kAlertSoundPath, &alerts));
    // IsEqual covers the sound setting, the keys and the records. The note is checked against its
    // literal below as well, so the test doesn't rest on IsEqual alone.
    EXPECT_TRUE(alerts.IsEqual(expected));
    EXPECT_EQ(alerts.GetCount(), 3);
    CObject* item = nullptr;
    ASSERT_TRUE(alerts.Lookup("2330.TW", item));
    EXPECT_EQ(std::string(static_cast<CAlertItem*>(item)->GetAlertInfo(0)->Note),
              FromUtf8("台積電 & '許' \"功\" <突破>"));

    UseLanguage(false);
    HistMap history;
    CXMLDOMParser histFile(Fixture("alerthist_gb2312.xml").c_str());
    ASSERT_TRUE(histFile.Load(detail::kHistListPath, detail::kHistSoundPath, &history));
    // The loaded history is proved by writing it out again: the same bytes as the file it came
    // from mean that neither reading nor writing lost anything.
    EXPECT_EQ(TextOf(history, detail::kHistListElement, detail::kHistSoundElement),
              ReadFile(Fixture("alerthist_gb2312.xml")));
    ASSERT_TRUE(history.Lookup("600028.SS", item));
    const auto* hist = static_cast<CAlertHistItem*>(item);
    ASSERT_EQ(hist->GetInfoCount(), 2);
    EXPECT_EQ(std::string(hist->GetHistInfo(0)->Info.Note), FromUtf8("中国石化 & '注意' \"买入\" <突破>"));
    EXPECT_EQ(int{hist->GetHistInfo(1)->Time}, 35100);
    EXPECT_EQ(history.GetSoundPath().str(), FromUtf8("D:\\声音\\提示.wav"));
}

TEST_F(AlertMaps, SaveAndLoadRestoreTheMapWithDefaultState)
{
    UseLanguage(true);
    AlertMap saved;
    BuildFixtureAlertList(saved);
    CObject* item = nullptr;
    ASSERT_TRUE(saved.Lookup("2317.TW", item));
    AlertInfo& fired = *static_cast<CAlertItem*>(item)->GetAlertInfo(0);
    // These four values differ from the defaults on purpose: Armed 1 against 0, FirstData 0
    // against 1, CrossSide 1 against 2 and LastTick 88 against -1. If the file carried one of
    // them, the checks after loading would show it.
    fired.Armed = 1;
    fired.FirstData = 0;
    fired.CrossSide = 1;
    fired.LastTick = 88;
    // An item without records leaves no line, so it does not come back.
    ItemOf(saved, "1101.TW");
    const std::string path = PathOf("AlertList.xml");
    // The parser holds the path, so one object can save the file and then load it again.
    CXMLDOMParser parser(path.c_str());
    ASSERT_TRUE(parser.Save(detail::kAlertListElement, detail::kAlertSoundElement, &saved, 0));

    AlertMap loaded;
    ASSERT_TRUE(parser.Load(detail::kAlertListPath, detail::kAlertSoundPath, &loaded));
    AlertMap expected;
    BuildFixtureAlertList(expected);
    // IsEqual does not look at runtime state, so it would pass even if Armed had been saved. The
    // walk over the records below checks that state field by field.
    EXPECT_TRUE(loaded.IsEqual(expected));
    EXPECT_FALSE(loaded.Lookup("1101.TW", item));
    detail::ForEachItem<const CAlertItem>(loaded, [](const CString& key, const CAlertItem* alertItem) {
        for (int i = 0; i < alertItem->GetInfoCount(); ++i) {
            SCOPED_TRACE(std::string(key) + " #" + std::to_string(i));
            const AlertInfo& info = *alertItem->GetAlertInfo(i);
            EXPECT_EQ(int{info.Armed}, 0);
            EXPECT_EQ(int{info.FirstData}, 1);
            EXPECT_EQ(int{info.CrossSide}, 2);
            EXPECT_EQ(int{info.LastTick}, -1);
            // The owner is a pointer and can't come from a file. Loading has to set it to the item
            // that now holds the record.
            EXPECT_EQ(static_cast<const CAlertItemBase*>(info.Owner), alertItem);
        }
    });
}

namespace {

// A text one character longer than a limit: double-byte characters, led by one ASCII letter when
// the limit is even, so that the last character straddles the limit.
std::string StraddlingText(std::size_t limit, const std::string& character)
{
    // With two-byte characters the result is limit + 1 bytes long. For the limit 12 it is "x" and
    // six characters, 13 bytes; for 255 it is 128 characters, 256 bytes. In both cases the last
    // character has one byte inside the limit and one outside.
    std::string text = limit % 2 == 0 ? "x" : "";
    while (text.size() <= limit)
        text += character;
    return text;
}

// The texts of the one record of a loaded map, whichever file it came from.
struct RecordTexts {
    std::string id;
    std::string value1;
    std::string value2;
    // Stays empty for a record of the alert list, which has no such text.
    std::string data;
    std::string note;
};

RecordTexts TextsOf(const CAlertItemBase& item, const AlertInfo& info)
{
    // Serves both kinds of record, because a history record contains an AlertInfo. The caller
    // fills in data for the history.
    return { item.GetID(), std::string(detail::FieldText(info.Value1)), std::string(detail::FieldText(info.Value2)),
             "", std::string(detail::FieldText(info.Note)) };
}

template <class Item>
RecordTexts OnlyRecordTexts(CAlertMap<Item>& map)
{
    EXPECT_EQ(map.GetCount(), 1);
    POSITION pos = map.GetStartPosition();
    CString key;
    CObject* value = nullptr;
    map.GetNextAssoc(pos, key, value);
    const auto* item = static_cast<const Item*>(value);
    // A null item or a wrong number of records is reported here and answered with empty texts, so
    // the code below can take record 0 without a further check.
    if (item == nullptr || item->GetInfoCount() != 1) {
        ADD_FAILURE() << "expected one record under " << key.GetString();
        return {};
    }
    // The branch not taken is not compiled for the given Item, so each item type needs only its
    // own accessor for records.
    if constexpr (std::is_same_v<Item, CAlertHistItem>) {
        const AlertHistInfo& hist = *item->GetHistInfo(0);
        RecordTexts texts = TextsOf(*item, hist.Info);
        texts.data = detail::FieldText(hist.Data);
        return texts;
    } else {
        return TextsOf(*item, *item->GetAlertInfo(0));
    }
}

// Loads a file, saves the map to a second file and loads that: the texts of the reloaded map.
template <class Item>
std::optional<RecordTexts> SavedAndReloaded(const std::string& file, const std::string& saved, const char* listPath,
                             const char* soundPath, const char* listElement, const char* soundElement)
{
    // Two maps are used so that the second holds only what the saved file contains. A file that
    // doesn't load gives no value instead of empty texts, and the caller then skips its
    // comparison, as the failure is already recorded.
    CAlertMap<Item> first;
    if (!CXMLDOMParser(file.c_str()).Load(listPath, soundPath, &first)) {
        ADD_FAILURE() << "the file does not load";
        return std::nullopt;
    }
    CXMLDOMParser output(saved.c_str());
    // A failed save doesn't end the function; the load below then shows what is in the file.
    EXPECT_TRUE(output.Save(listElement, soundElement, &first, 0));
    CAlertMap<Item> second;
    if (!output.Load(listPath, soundPath, &second)) {
        ADD_FAILURE() << "the saved file does not load again";
        return std::nullopt;
    }
    return OnlyRecordTexts(second);
}

} // namespace

TEST_F(AlertMaps, TextsCutAtTheirLimitsKeepWholeCharactersAndLoadAgainAfterSaving)
{
    // Columns: the history file or the alert list, the attribute given a text one character longer
    // than its limit with a double-byte character across the limit, the limit in bytes, the
    // reloaded text. The reader keeps the text before that character, and the file saved from it
    // loads again with that text.
    const struct {
        bool history;
        const char* attribute;
        std::size_t limit;
        // A pointer to member tells which of the reloaded texts this row compares, so one loop
        // serves all the attributes.
        std::string RecordTexts::*text;
    } cases[] = {
        {false, "ID", detail::kMaxSymbolIDLength, &RecordTexts::id},
        {false, "Value1", 12, &RecordTexts::value1},
        {false, "Value2", 12, &RecordTexts::value2},
        {false, "Note", 255, &RecordTexts::note},
        {true, "ID", detail::kMaxSymbolIDLength, &RecordTexts::id},
        {true, "Value1", 12, &RecordTexts::value1},
        {true, "Value2", 12, &RecordTexts::value2},
        {true, "Data", 12, &RecordTexts::data},
        {true, "Note", 255, &RecordTexts::note},
    };
    for (const bool traditional : {true, false}) {
        UseLanguage(traditional);
        // In Big5 the second byte of this character is 'x'; in GBK it is cc a8.
        const std::string character = FromUtf8("台");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(traditional ? "big5 " : "gb2312 ") + (c.history ? "history " : "list ")
                         + c.attribute);
            // Valid values for a complete element. Only the attribute under test is replaced
            // further down, so a failure can come from nothing else.
            std::vector<std::pair<std::string, std::string>> attributes = {
                {"ID", "2330.TW"}, {"Type", "3"}, {"Field", "48"}, {"Value1", "600"}, {"Value2", ""}, {"Note", "n"}};
            if (c.history) {
                attributes.insert(attributes.end(), {{"Date", "20240105"}, {"Time", "32707"}, {"Data", "601"}});
            } else {
                attributes.insert(attributes.end(), {{"TickID", "1"}, {"Check", "1"}});
            }
            // If the cut left half a character, its lone first byte would stand right before the
            // closing quote in the saved file. That is why the test saves and loads a second time
            // instead of looking at the first map only.
            const std::string text = StraddlingText(c.limit, character);
            std::string element = "<List";
            for (auto& [name, value] : attributes)
                element += " " + name + "='" + (name == c.attribute ? text : value) + "'";
            element += "/>";
            const std::string list = c.history ? detail::kHistListElement : detail::kAlertListElement;
            const std::string file = PathOf("in.xml");
            std::ofstream(file, std::ios::binary)
                << (traditional ? "<?xml version='1.0' encoding='big5' ?>" : "<?xml version='1.0' encoding='gb2312' ?>")
                << "<Result><" << list << ">" << element << "</" << list << "></Result>";
            const std::optional<RecordTexts> reloaded =
                c.history ? SavedAndReloaded<CAlertHistItem>(file, PathOf("out.xml"), detail::kHistListPath,
                                                             detail::kHistSoundPath, detail::kHistListElement,
                                                             detail::kHistSoundElement)
                          : SavedAndReloaded<CAlertItem>(file, PathOf("out.xml"), detail::kAlertListPath,
                                                         detail::kAlertSoundPath, detail::kAlertListElement,
                                                         detail::kAlertSoundElement);
            if (reloaded) {
                // What remains is one byte less than the limit: 13 - 2 = 11 bytes for the limit
                // 12, and 256 - 2 = 254 for 255. The byte still free must not be filled with half
                // of the next character.
                EXPECT_EQ((*reloaded).*c.text, text.substr(0, text.size() - character.size()));
            }
        }
    }
}

TEST_F(AlertMaps, ListReaderGroupsByIdAndSkipsBadElements)
{
    // 26 letters, 10 digits and 4 more letters make 40 characters. Cut to 36, the ID ends with the
    // digit 9, and the final WXYZ is lost.
    const std::string id40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ";
    AlertMap map;
    // The text is plain ASCII and has no declaration, so this test needs no UseLanguage.
    ASSERT_TRUE(LoadText(map,
                         "<Result><AlertList>"
                         "<List ID='2330.TW' Type='3' Value1='1' Value2=''/>"
                         "<List Type='3' Value1='no ID' Value2=''/>"
                         "<List ID='' Type='3' Value1='empty ID' Value2=''/>"
                         "<List ID='2317.TW' Type='x' Value1='rejected first' Value2=''/>"
                         "<List ID='" + id40 + "' Type='4' Value1='long' Value2=''/>"
                         "<List ID='2330.TW' Type='4' Value1='2' Value2=''/>"
                         "<List ID='2330.tw' Type='1' Value1='other key' Value2=''/>"
                         "</AlertList></Result>"));
    // Columns: key, the Value1 of its records in file order (keys are
    // case-sensitive, an ID keeps 36 bytes, an item stays when its first element is rejected).
    const struct {
        std::string key;
        std::vector<std::string> values;
    } cases[] = {
        {"2330.TW", {"1", "2"}},
        {"2330.tw", {"other key"}},
        {"2317.TW", {}},
        {id40.substr(0, 36), {"long"}},
    };
    // Seven elements give four keys: two have no usable ID and file nothing, and the two for
    // 2330.TW share one item although others stand between them.
    EXPECT_EQ(map.GetCount(), 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        CObject* value = nullptr;
        ASSERT_TRUE(map.Lookup(c.key, value));
        const auto* item = static_cast<CAlertItem*>(value);
        EXPECT_EQ(std::string(item->GetID()), c.key);
        std::vector<std::string> values;
        for (int i = 0; i < item->GetInfoCount(); ++i)
            values.emplace_back(item->GetAlertInfo(i)->Value1);
        // For 2317.TW the list is empty: its item was filed under the ID before the bad Type led
        // to the record being rejected.
        EXPECT_EQ(values, c.values);
    }
}

TEST_F(AlertMaps, SkippedElementsAreLoggedWithFileLineAndReason)
{
    // Columns: the file, the section the odd element is in, the element (on line 4, between two
    // good ones), the reason logged and recorded.
    const struct {
        bool history;
        std::string element;
        // The numbers in the rows are chosen to miss their range, not just their form: 70000 is
        // beyond 65535, so it fits no 16-bit type, and 99999999999 is beyond 32 bits.
        std::string reason;
    } cases[] = {
        { false, "<List Type='3' Value1='1' Value2=''/>", "List element without ID" },
        { false, "<List ID='' Type='3' Value1='1' Value2=''/>", "List element with an empty ID" },
        { false, "<List ID='2317.TW' Type='3' Value2=''/>", "no Value1 attribute" },
        { false, "<List ID='2317.TW' Type='abc' Value1='1' Value2=''/>", "Type 'abc' is no 16-bit number" },
        { false, "<List ID='2317.TW' Field='70000' Value1='1' Value2=''/>", "Field '70000' is no 16-bit number" },
        { false, "<List ID='2317.TW' Check='1.5' Value1='1' Value2=''/>", "Check '1.5' is no 16-bit number" },
        { true, "<List ID='2317.TW' Value1='1' Value2='' Date='x' Time='1' Data='5'/>", "Date 'x' is no 32-bit number" },
        { true, "<List ID='2317.TW' Value1='1' Value2='' Date='20240105' Time='1'/>", "no Data attribute" },
        { true, "<List ID='2317.TW' Value1='1' Value2='' Date='20240105' Time='99999999999' Data='5'/>",
          "Time '99999999999' is no 32-bit number" },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // Each case has a file of its own, so a search of the log for its path finds the lines of
        // this case only.
        const std::string path = PathOf("case" + std::to_string(n++) + ".xml");
        // These elements leave out Field and Note, and the history one Type too, yet they count as
        // good: an absent number of that kind is no reason to skip an element, while a malformed
        // one is.
        const std::string good = c.history ? "<List ID='2330.TW' Value1='1' Value2='' Date='20240105' Time='1' Data='5'/>\n"
                                           : "<List ID='2330.TW' Type='3' Value1='1' Value2=''/>\n";
        std::ofstream(path, std::ios::binary) << "<Result>\n<List>\n" << good << c.element << "\n" << good
                                              << "</List>\n</Result>\n";
        AlertMap list;
        HistMap history;
        // The cast gives both arms of the conditional the same type, a reference to the common
        // base. The map itself is passed on, not a copy.
        CXmlHolder& map = c.history ? static_cast<CXmlHolder&>(history) : list;
        // The paths are arguments of Load, so one section name can serve both kinds of file here.
        // The sound path selects nothing, which is not an error.
        ASSERT_TRUE(CXMLDOMParser(path.c_str()).Load("/Result/List/List", "/Result/Sound/List", &map));
        CObject* found = nullptr;
        ASSERT_TRUE((c.history ? history.Lookup("2330.TW", found) : list.Lookup("2330.TW", found)));
        EXPECT_EQ(static_cast<CAlertItemBase*>(found)->GetInfoCount(), 2) << "the rest of the file loads";
        EXPECT_EQ(testing_support::LogEntriesWith(path + " "),
                  std::vector<std::string> { "[64] CXMLDOMParser::Load: skipped an element of " + path + " | line 4: "
                                             + c.reason });
        std::string file;
        std::string reason;
        // Load returned success, yet there is an error on record: a skipped element counts as a
        // load that was not whole.
        ASSERT_TRUE(detail::LastLoadError(file, reason));
        EXPECT_EQ(file, path);
        EXPECT_EQ(reason, "line 4: " + c.reason);
    }
}

TEST_F(AlertMaps, SkippedSoundElementsAndLinesPastTheShortCountAreReported)
{
    // libxml2 counts an element's line in 16 bits; a day's history runs to millions of lines.
    const std::string path = PathOf("AlertHist_20240105.xml");
    std::ofstream(path, std::ios::binary)
        << "<Result>\n<AlertHistoryList>\n" << std::string(70000, '\n')
        << "<List ID='2317.TW' Value1='1' Value2='' Date='x' Time='1' Data='5'/>\n</AlertHistoryList>\n"
        << "<AlertHistoryListSound>\n<List Enable='1'/>\n<List Enable='on' Path='a.wav'/>\n"
           "</AlertHistoryListSound>\n</Result>\n";
    HistMap map;
    ASSERT_TRUE(CXMLDOMParser(path.c_str()).Load(detail::kHistListPath, detail::kHistSoundPath, &map));
    // The sound section is read first.
    const std::string prefix = "[64] CXMLDOMParser::Load: skipped an element of " + path + " | line ";
    EXPECT_EQ(testing_support::LogEntriesWith(path + " "),
              (std::vector<std::string> { prefix + "70006: sound element without Path",
                                          prefix + "70007: Enable 'on' is no 16-bit number",
                                          prefix + "70003: Date 'x' is no 32-bit number" }));
    std::string file;
    std::string reason;
    ASSERT_TRUE(detail::LastLoadError(file, reason));
    // With several skipped elements the record keeps the first reason, in the order of reading and
    // not of the file, and adds the total. With a single one, as in the test before, there is no
    // total.
    EXPECT_EQ(reason, "line 70006: sound element without Path (3 elements skipped)");
}

TEST_F(AlertMaps, AFileThatDidNotLoadWholeIsKeptAsideByTheNextSave)
{
    UseLanguage(true);
    // Columns: what the case is, whether the file is a history, its text, whether the load
    // succeeds, the keys it files (one for the rejected element's ID), whether the next save keeps
    // a copy of the file.
    const struct {
        const char* what;
        bool history;
        std::string text;
        BOOL loaded;
        int keys;
        bool kept;
    } cases[] = {
        { "a list with one bad element of three", false,
          "<Result>\n<AlertList>\n<List ID='2330.TW' Type='3' Value1='1' Value2=''/>\n"
          "<List ID='2317.TW' Type='abc' Value1='2' Value2=''/>\n<List ID='1101.TW' Type='3' Value1='3' Value2=''/>\n"
          "</AlertList>\n</Result>\n",
          TRUE, 3, true },
        { "a history that does not parse", true, "<Result>\n<AlertHistoryList>\n<List ID='2330.TW'", FALSE, 0, true },
        { "a list that loads whole", false,
          "<Result>\n<AlertList>\n<List ID='2330.TW' Type='3' Value1='1' Value2=''/>\n</AlertList>\n</Result>\n", TRUE,
          1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the folder between cases, because the number of files is checked below and a
        // copy kept for an earlier case would be counted.
        for (const std::string& name : Entries())
            std::filesystem::remove(PathOf(name));
        const std::string name = c.history ? "AlertHist_20240105.xml" : detail::kAlertListFile;
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << c.text;
        AlertMap list;
        HistMap history;
        CXmlHolder& map = c.history ? static_cast<CXmlHolder&>(history) : list;
        const char* const listElement = c.history ? detail::kHistListElement : detail::kAlertListElement;
        const char* const soundElement = c.history ? detail::kHistSoundElement : detail::kAlertSoundElement;
        EXPECT_EQ(CXMLDOMParser(path.c_str())
                      .Load(c.history ? detail::kHistListPath : detail::kAlertListPath,
                            c.history ? detail::kHistSoundPath : detail::kAlertSoundPath, &map),
                  c.loaded);
        // In the first case the rejected element still leaves an item for its ID, hence three keys
        // from two records. A file that doesn't parse files none.
        EXPECT_EQ(c.history ? history.GetCount() : list.GetCount(), c.keys);
        // One more record makes the saved text differ from what was loaded, so the file and the
        // copy kept of it can't be mistaken for each other.
        if (c.history)
            AddHist(history, "2454.TW", Condition(3, 48, 1, "900", "", 1, ""), 20240105, 1, "901");
        else
            Add(list, "2454.TW", Condition(3, 48, 1, "900", "", 1, ""));
        // The first save replaces the damaged file after keeping a copy. The second finds a file
        // that this process wrote whole and must not keep another.
        for (int save = 0; save < 2; ++save)
            ASSERT_TRUE(CXMLDOMParser(path.c_str()).Save(listElement, soundElement, &map, 0));

        const std::vector<std::string> names = Entries();
        ASSERT_EQ(names.size(), c.kept ? 2u : 1u) << "the second save keeps no second copy";
        EXPECT_EQ(names[0], name);
        // The save goes through in full even when the old file was damaged; keeping the copy
        // doesn't stand in for writing the new file.
        EXPECT_EQ(ReadFile(path), TextOf(map, listElement, soundElement));
        if (!c.kept)
            continue;
        // The copy's suffix ends in eight digits, a hyphen and six digits, which can't be known in
        // advance, so the name is matched by pattern.
        EXPECT_TRUE(std::regex_match(names[1], std::regex(name + "\\.unreadable-[0-9]{8}-[0-9]{6}"))) << names[1];
        // The copy must hold the original bytes, including the element that was rejected, as that
        // text is no longer in the map and would otherwise be lost.
        EXPECT_EQ(ReadFile(PathOf(names[1])), c.text);
        const std::vector<std::string> logged = testing_support::LogEntriesWith("kept " + path + " ");
        ASSERT_EQ(logged.size(), 1u);
        // Finding the text at position 0 means that the entry starts with it. The rest is left
        // open, because the line and the reason differ between a bad element and a file that
        // doesn't parse.
        EXPECT_EQ(logged[0].rfind("[64] CXMLDOMParser::Save: kept " + path + " as " + PathOf(names[1])
                                      + " before replacing it | it did not load whole: line ",
                                  0),
                  0u)
            << logged[0];
    }
}

TEST_F(AlertMaps, SoundReaderTakesTheLastCompleteElement)
{
    // Columns: the file's sound section (null: none), Enable and Path expected, starting from a map
    // whose setting is Enable 1, Path "old". No element resets the setting, the last element wins,
    // and an element without Path or with a bad Enable is skipped as a whole.
    const struct {
        const char* section;
        int enable;
        const char* path;
    } cases[] = {
        {nullptr, 0, ""},
        {"<AlertSound></AlertSound>", 0, ""},
        {"<AlertSound><List Enable='0' Path='a.wav'/></AlertSound>", 0, "a.wav"},
        {"<AlertSound><List Enable='1' Path='a.wav'/><List Enable='0' Path='b.wav'/></AlertSound>", 0, "b.wav"},
        {"<AlertSound><List Path='&apos;s.wav'/></AlertSound>", 1, "'s.wav"},
        {"<AlertSound><List Enable='0' Path=''/></AlertSound>", 0, ""},
        {"<AlertSound><List Enable='0'/></AlertSound>", 1, "old"},
        {"<AlertSound><List Enable='0' Path='a.wav'/><List Enable='1'/></AlertSound>", 0, "a.wav"},
        {"<AlertSound><List Enable='yes' Path='a.wav'/></AlertSound>", 1, "old"},
        {"<AlertSound><List Enable='70000' Path='a.wav'/></AlertSound>", 1, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section ? c.section : "(no section)");
        AlertMap map;
        map.m_bSoundEnable = 1;
        map.SetSoundPath("old");
        ASSERT_TRUE(LoadText(map, std::string("<Result>") + (c.section ? c.section : "") + "</Result>"));
        // The row with a.wav and then an element without Path shows that a rejected element
        // changes nothing: its Enable of 1 is not taken over, so 0 and a.wav stay from the element
        // before.
        EXPECT_EQ(map.m_bSoundEnable, c.enable);
        EXPECT_EQ(map.GetSoundPath().str(), c.path);
    }
}

TEST_F(AlertMaps, SoundPathIsEscapedAndReadsBack)
{
    UseLanguage(true);
    AlertMap map;
    map.SetSoundPath("C:\\It's <&> \"x\".wav");
    const std::string text = TextOf(map, detail::kAlertListElement, detail::kAlertSoundElement);
    // The apostrophe has to be escaped because the writer encloses values in single quotes;
    // unescaped, it would end the path after "It". The backslash has no meaning in XML and stays
    // as it is.
    EXPECT_NE(text.find("Path='C:\\It&apos;s &lt;&amp;&gt; &quot;x&quot;.wav'/>"), std::string::npos) << text;
    AlertMap loaded;
    ASSERT_TRUE(LoadText(loaded, text));
    EXPECT_EQ(loaded.GetSoundPath().str(), "C:\\It's <&> \"x\".wav");
}

// A parser turns a tab, line feed or carriage return in an attribute value into a blank, and a
// carriage return with a line feed into one blank; written as character references they come back.
TEST_F(AlertMaps, TabsAndLineBreaksInTextsComeBackUnchanged)
{
    const std::string text = "a\tb\nc\rd\r\ne";
    const std::string path = "C:\\" + text + ".wav";
    for (const bool traditional : {true, false}) {
        SCOPED_TRACE(traditional ? "big5" : "gb2312");
        UseLanguage(traditional);
        AlertMap alerts;
        Add(alerts, "2330.TW", Condition(3, 48, 1, "600", "", 1, text.c_str()));
        alerts.SetSoundPath(path.c_str());
        CXMLDOMParser listFile(PathOf("AlertList.xml").c_str());
        ASSERT_TRUE(listFile.Save(detail::kAlertListElement, detail::kAlertSoundElement, &alerts, 0));
        AlertMap loaded;
        ASSERT_TRUE(listFile.Load(detail::kAlertListPath, detail::kAlertSoundPath, &loaded));
        EXPECT_TRUE(loaded.IsEqual(alerts));
        // Compared with the literal as well: it holds a tab, a lone line feed, a lone carriage
        // return and the pair of both, which must stay two characters.
        EXPECT_EQ(std::string(ItemOf(loaded, "2330.TW")->GetAlertInfo(0)->Note), text);
        EXPECT_EQ(loaded.GetSoundPath().str(), path);

        HistMap history;
        // The same text is used for the note and for Data, so the escaping is checked in both
        // attributes. At ten bytes it is below the limits of both.
        AddHist(history, "2330.TW", Condition(3, 48, 0, "600", "", 0, text.c_str()), 20240105, 32707, text.c_str());
        history.SetSoundPath(path.c_str());
        CXMLDOMParser histFile(PathOf("AlertHist_20240105.xml").c_str());
        ASSERT_TRUE(histFile.Save(detail::kHistListElement, detail::kHistSoundElement, &history, 0));
        HistMap reloaded;
        ASSERT_TRUE(histFile.Load(detail::kHistListPath, detail::kHistSoundPath, &reloaded));
        CObject* item = nullptr;
        ASSERT_TRUE(reloaded.Lookup("2330.TW", item));
        const auto* hist = static_cast<CAlertHistItem*>(item);
        ASSERT_EQ(hist->GetInfoCount(), 1);
        EXPECT_EQ(std::string(hist->GetHistInfo(0)->Info.Note), text);
        EXPECT_EQ(std::string(hist->GetHistInfo(0)->Data), text);
        EXPECT_EQ(reloaded.GetSoundPath().str(), path);
    }
}

TEST_F(AlertMaps, FailedLoadLeavesTheMapAsItWas)
{
    // Columns: the file (null: none), the result expected (a root other than Result selects nothing).
    const struct {
        const char* text;
        BOOL loaded;
    } cases[] = {
        {nullptr, FALSE},
        {"<Result><AlertList><List ID='1' Value1='' Value2=''>", FALSE},
        {"<Other><AlertList><List ID='1' Value1='' Value2=''/></AlertList></Other>", TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(missing file)");
        AlertMap map;
        UseLanguage(true);
        Add(map, "2330.TW", Condition(3, 48, 1, "600", "", 1, ""));
        map.m_bSoundEnable = 1;
        map.SetSoundPath("keep.wav");
        // Each case starts without the file, so the missing-file case can't pick up one that
        // another case wrote.
        std::filesystem::remove(PathOf("AlertList.xml"));
        BOOL result = FALSE;
        if (c.text) {
            result = LoadText(map, c.text);
        } else {
            CXMLDOMParser parser(PathOf("AlertList.xml").c_str());
            result = parser.Load(detail::kAlertListPath, detail::kAlertSoundPath, &map);
        }
        EXPECT_EQ(result, c.loaded);
        // The record added beforehand stays even where Load succeeds: loading adds to a map and
        // doesn't empty it first.
        EXPECT_EQ(map.GetCount(), 1);
        // A file that parses but has no sound element resets the setting to 0 and an empty path.
        // One that is missing or doesn't parse must leave even the setting alone, so parsing has
        // to be finished before the map is touched.
        EXPECT_EQ(map.m_bSoundEnable, c.loaded ? 0 : 1);
        EXPECT_EQ(map.GetSoundPath().str(), c.loaded ? "" : "keep.wav");
    }
}

TEST_F(AlertMaps, AssignmentCopiesDeeplyWithoutKeys)
{
    UseLanguage(true);
    AlertMap source;
    BuildFixtureAlertList(source);
    source["9999.TW"] = nullptr;
    // Gives the source a key, so that the null check on the copy below means something.
    ItemOf(source, "2330.TW")->m_pStockKey = new CStockKey;

    AlertMap expected;
    BuildFixtureAlertList(expected);

    AlertMap target;
    Add(target, "0050.TW", Condition(3, 48, 1, "1", "", 1, ""));
    // The target has an entry of its own, 0050.TW, which must be gone afterwards: assignment
    // replaces the contents and doesn't merge them.
    target = source;
    EXPECT_TRUE(target.IsEqual(expected));
    // The source has four keys, but the one with a null value is not copied.
    EXPECT_EQ(target.GetCount(), 3);
    CObject* value = nullptr;
    EXPECT_FALSE(target.Lookup("9999.TW", value));
    EXPECT_FALSE(target.Lookup("0050.TW", value));
    ASSERT_TRUE(target.Lookup("2330.TW", value));
    const auto* copied = static_cast<CAlertItem*>(value);
    EXPECT_NE(copied, ItemOf(source, "2330.TW"));
    EXPECT_EQ(copied->m_pStockKey, nullptr);
    // A copied record must name the new item as its owner. Had the pointer been copied along, it
    // would refer to the source's item and dangle once that is deleted.
    EXPECT_EQ(static_cast<const CAlertItemBase*>(copied->GetAlertInfo(0)->Owner), copied);
    EXPECT_EQ(target.m_bSoundEnable, 1);
    EXPECT_EQ(target.GetSoundPath(), source.GetSoundPath());

    // Assigning a map to itself must not empty it.
    AlertMap& alias = target;
    // Assignment drops what the target held, as 0050.TW showed. With source and target the same
    // object, that would drop the very items to be copied.
    target = alias;
    EXPECT_TRUE(target.IsEqual(expected));

    // This clears more than the items: the sound flag and the sound path go back to 0 and empty
    // too.
    target.RemoveAllItems();
    EXPECT_EQ(target.GetCount(), 0);
    EXPECT_EQ(target.m_bSoundEnable, 0);
    EXPECT_TRUE(target.GetSoundPath().IsEmpty());
}

TEST_F(AlertMaps, EqualityOfMaps)
{
    UseLanguage(true);
    // Columns: what the second map changes from the fixture's map, whether the maps stay equal
    // (sound, keys in step, records pairwise; two empty maps are never equal).
    const struct {
        const char* change;
        // The lambdas capture nothing, so they convert to a plain function pointer and fit in the
        // table.
        void (*apply)(AlertMap&);
        bool equal;
    } cases[] = {
        {"nothing", [](AlertMap&) {}, true},
        {"runtime state", [](AlertMap& m) { ItemOf(m, "2330.TW")->GetAlertInfo(0)->Armed = 1; }, true},
        {"one note", [](AlertMap& m) { std::strcpy(ItemOf(m, "2317.TW")->GetAlertInfo(0)->Note, "x"); }, false},
        {"sound flag", [](AlertMap& m) { m.m_bSoundEnable = 0; }, false},
        {"sound path", [](AlertMap& m) { m.SetSoundPath("other.wav"); }, false},
        {"a record more", [](AlertMap& m) { Add(m, "2317.TW", Condition(3, 48, 1, "1", "", 1, "")); }, false},
        {"a key more", [](AlertMap& m) { ItemOf(m, "1101.TW"); }, false},
        {"a key less", [](AlertMap& m) {
             // The item is deleted while the map can still find it. In the reverse order
             // operator[] would enter the key again with a null value, and the pointer to the item
             // would be lost.
             delete m["6488.TWO"];
             m.RemoveKey("6488.TWO");
         }, false},
        {"everything removed", [](AlertMap& m) { m.RemoveAllItems(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        AlertMap first;
        BuildFixtureAlertList(first);
        AlertMap second;
        BuildFixtureAlertList(second);
        c.apply(second);
        // Compared in both directions, because a map with one key more could pass if only the keys
        // of the smaller one were looked up.
        EXPECT_EQ(first.IsEqual(second) != FALSE, c.equal);
        EXPECT_EQ(second.IsEqual(first) != FALSE, c.equal);
    }
    const AlertMap empty;
    const AlertMap otherEmpty;
    EXPECT_FALSE(empty.IsEqual(otherEmpty));
    // Even one and the same empty map is not equal to itself, so a FALSE from IsEqual doesn't
    // prove that two maps differ.
    EXPECT_FALSE(empty.IsEqual(empty));
}
