// Tests of the library's string tables and of loading them through the module states.
#include "platform/core/CString.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "manager/CVuRedodApp.h"
#include "platform/core/ModuleState.h"
#include "platform/ui/MessageBox.h"
#include "records/Field.h"
#include "resources/Resource.h"
#include "resources/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Checks the two string tables as plain data, then what CString::LoadString and MessageBox deliver
// from them. The table tests walk both spans directly, while the loading tests first set the
// process code page, which decides the language, and then ask for a string by ID. That code page
// is shared by the whole process, so the tests that change it run on a fixture that puts it back.
// The last tests follow the module state instead: which module's table is searched first, and what
// a thread finds whose state has no resources.
struct NamedTable {
    const char* name;
    unsigned codePage;
    // A view, not a copy: the entries stay in the storage behind the table function, and copying a
    // NamedTable copies no texts.
    std::span<const StringResource> entries;
};

// Pairs each table with the code page its texts have to fit, so one loop can run the same checks
// on both languages.
std::vector<NamedTable> Tables()
{
    return { { "1028", CP_BIG5, detail::StringTable1028() }, { "2052", CP_GBK, detail::StringTable2052() } };
}

// Scans linearly and does not rely on the ID order, so its answer stays right even for a table
// that fails the sorting test.
bool Contains(std::span<const StringResource> table, UINT id)
{
    return std::any_of(table.begin(), table.end(), [id](const StringResource& r) { return r.id == id; });
}

// Restores the process code page that a test changes.
class StringLoading : public testing::Test {
protected:
    // Runs after a failed ASSERT in the test body too, so a test that stops halfway still hands
    // the old code page on to the next one.
    void TearDown() override { SetProcessCodePage(m_savedCodePage); }

    // Read while the fixture is constructed, before the test body can change the code page. Each
    // test gets a fixture of its own, so each saves afresh.
    const unsigned m_savedCodePage { GetACP() };
};

TEST(StringTables, SortedByIdWithoutDuplicates)
{
    for (const NamedTable& t : Tables()) {
        SCOPED_TRACE(t.name);
        // Without this an empty table would pass, since the loop below would compare nothing.
        ASSERT_FALSE(t.entries.empty());
        // Starts at 1 because each step looks back at its predecessor. The comparison is strict,
        // so IDs 5, 5 fail as a duplicate just as 6, 5 fail as out of order.
        for (std::size_t i = 1; i < t.entries.size(); ++i)
            EXPECT_LT(t.entries[i - 1].id, t.entries[i].id) << "at position " << i;
    }
}

TEST(StringTables, BothTablesHoldTheSameIds)
{
    const std::span<const StringResource> traditional = detail::StringTable1028();
    const std::span<const StringResource> simplified = detail::StringTable2052();
    // One direction alone would miss IDs that only the other table has, so each table is checked
    // against the other. An ID added to one language must be added to both.
    for (const StringResource& r : traditional)
        EXPECT_TRUE(Contains(simplified, r.id)) << r.id << " is missing from 2052";
    for (const StringResource& r : simplified)
        EXPECT_TRUE(Contains(traditional, r.id)) << r.id << " is missing from 1028";
}

TEST(StringTables, TextsAreUtf8ThatTheirCodePageHolds)
{
    for (const NamedTable& t : Tables()) {
        for (const StringResource& r : t.entries) {
            SCOPED_TRACE(testing::Message() << "table " << t.name << " id " << r.id);
            // Fatal, unlike the checks below, because building a std::string from a null pointer
            // is undefined. It ends the whole test, not just this entry.
            ASSERT_NE(r.text, nullptr);
            const std::string text = r.text;
            EXPECT_FALSE(text.empty());
            // Decoding replaces any invalid sequence, so valid UTF-8 is exactly what comes back
            // unchanged.
            EXPECT_EQ(CodePageToUtf8(text, CP_UTF8), text);
            // Texts hold '?' of their own, so representability is checked by the round trip.
            EXPECT_EQ(CodePageToUtf8(Utf8ToCodePage(text, t.codePage), t.codePage), text);
        }
    }
}

TEST(StringTables, EveryWatchableFieldAndConditionTypeHasANameInBothTables)
{
    for (const NamedTable& t : Tables()) {
        SCOPED_TRACE(t.name);
        // A name's ID is a base plus the field's number, so a newly watchable field needs an entry
        // at that offset in both tables.
        for (const Field f : detail::kWatchableFields)
            EXPECT_TRUE(Contains(t.entries, IDS_FIELD_NAME_BASE + static_cast<UINT>(f))) << "field " << f;
        // The types count from 1: between, crosses, greater, less. The ID equal to the base itself
        // is therefore not asked for.
        for (UINT type = 1; type <= 4; ++type)
            EXPECT_TRUE(Contains(t.entries, IDS_CONDITION_NAME_BASE + type)) << "condition type " << type;
        for (UINT id = IDS_HISTORY_COLUMN_FIRST; id <= IDS_HISTORY_COLUMN_LAST; ++id)
            EXPECT_TRUE(Contains(t.entries, id)) << "history column " << id;
        // Absent on purpose: AbsentStringLoadsFalseAndEmpty uses this ID as one whose loading has
        // to fail.
        EXPECT_FALSE(Contains(t.entries, IDS_GRID_EMPTY));
    }
}

// A message box of the library shows its buttons in the language the process runs in.
TEST_F(StringLoading, MessageBoxButtonsSpeakTheProcesssLanguage)
{
    // columns: code page, button set, the captions shown in order
    const struct {
        unsigned codePage;
        UINT type;
        std::vector<std::string> captions;
    } cases[] = {
        { CP_BIG5, MB_YESNO, { "是(&Y)", "否(&N)" } },
        { CP_BIG5, MB_OKCANCEL, { "確定", "取消" } },
        { CP_BIG5, MB_YESNOCANCEL, { "是(&Y)", "否(&N)", "取消" } },
        { CP_BIG5, MB_OK, { "確定" } },
        { CP_GBK, MB_YESNO, { "是(&Y)", "否(&N)" } },
        { CP_GBK, MB_OKCANCEL, { "确定", "取消" } },
        { CP_GBK, MB_YESNOCANCEL, { "是(&Y)", "否(&N)", "取消" } },
        { CP_GBK, MB_OK, { "确定" } },
    };
    std::vector<std::string> shown;
    // Stands in for a real box: it records the captions and answers at once, so the test needs no
    // user. The returned 0 is not looked at.
    detail::SetMessageBoxHandler([&](const detail::MessageBoxRequest& request) {
        shown = request.buttonCaptionsUtf8;
        return 0;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << ", type " << c.type);
        ASSERT_TRUE(SetProcessCodePage(c.codePage));
        // A box that never reaches the handler then shows up as an empty list, not as the previous
        // case's captions.
        shown.clear();
        MessageBox(nullptr, "text", "caption", c.type);
        EXPECT_EQ(shown, c.captions);
    }
    // The handler refers to the local vector, so an empty one takes its place here while that
    // vector still exists.
    detail::SetMessageBoxHandler({});
}

TEST_F(StringLoading, GivesTheBytesOfTheCodePagesLanguage)
{
    // columns: ID, code page, expected bytes (the text's bytes in the CP950 or CP936 table)
    const struct {
        UINT id;
        unsigned codePage;
        // Written out as bytes so that the expectation does not pass through Utf8ToCodePage, whose
        // mistakes would otherwise cancel out. A Big5 character's second byte can look like ASCII:
        // 買 is B6 52, and 52 alone is the letter R.
        const char* bytes;
    } cases[] = {
        { 1148, CP_BIG5, "\xA6\xA8\xA5\xE6" },                                 // 成交
        { 1148, CP_GBK, "\xB3\xC9\xBD\xBB" },                                  // 成交
        { 1149, CP_BIG5, "\xB6\x52\xB6\x69" },                                 // 買進
        { 1149, CP_GBK, "\xC2\xF2\xBD\xF8" },                                  // 买进
        { IDS_CONDITION_NAME_BASE + 1, CP_BIG5, "\xA4\xB6\xA9\xF3" },          // 介於
        { IDS_CONDITION_NAME_BASE + 1, CP_GBK, "\xBD\xE9\xD3\xDA" },           // 介于
        { IDS_GRID_SORT_BY, CP_BIG5, "\xB1\xC6\xA7\xC7\xA4\xE8\xA6\xA1 : " },  // 排序方式 :
        { IDS_GRID_SORT_BY, CP_GBK, "\xC5\xC5\xD0\xF2\xB7\xBD\xCA\xBD : " },   // 排序方式 :
        { IDS_NOTICE_TIME_LABEL, CP_BIG5, "\xAE\xC9\xB6\xA1 : " },             // 時間 :
        { IDS_NOTICE_TIME_LABEL, CP_GBK, "\xCA\xB1\xBC\xE4 : " },              // 时间 :
        { IDS_ORDER_ACTION, CP_BIG5, "\xA4\x55\xB3\xE6" },                     // 下單
        { IDS_ORDER_ACTION, CP_GBK, "\xCF\xC2\xB5\xA5" },                      // 下单
        { IDS_MARKET_PRICE, CP_BIG5, "\xA5\xAB\xBB\xF9" },                     // 市價
        { IDS_MARKET_PRICE, CP_GBK, "\xCA\xD0\xBC\xDB" },                      // 市价
        { IDS_DEFAULT_SOUND_FILE, CP_BIG5, "Event.wav" },
        { IDS_DEFAULT_SOUND_FILE, CP_GBK, "Event.wav" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " code page " << c.codePage);
        ASSERT_TRUE(SetProcessCodePage(c.codePage));
        CString s;
        EXPECT_TRUE(s.LoadString(c.id));
        EXPECT_EQ(s.str(), c.bytes);
    }
}

TEST_F(StringLoading, SettingsDialogTextsInBothLanguages)
{
    // columns: ID, Traditional text, Simplified text (the settings dialog's captions, tool tip and
    // messages, and its save-failure message)
    const struct {
        UINT id;
        const char* traditional;
        // Some characters keep their Traditional form here, such as 於 and 後, which GBK can also
        // encode. The comparison is exact, so changing them means changing the table as well.
        const char* simplified;
    } cases[] = {
        { IDS_DIALOG_STILL_OPEN, "目前尚有未關閉的對話窗。請先關閉所有對話窗。", "目前尚有未关闭的对话窗。请先关闭所有对话窗。" },
        { IDS_ALERT_LIST_SYMBOL, "商品", "商品" },
        { IDS_ALERT_LIST_CONDITION, "警示條件", "警示条件" },
        { IDS_ALERT_LIST_NOTE, "備註", "备注" },
        { IDS_CHOOSE_SOUND_TITLE, "選擇路徑", "选择路径" },
        { IDS_SOUND_FILE_INVALID, "聲音檔格式錯誤/檔案路徑不存在", "声音档格式错误/档案路径不存在" },
        { IDS_DEFAULT_SOUND_NAME, "預設聲音", "预设声音" },
        { IDS_CONDITION_EXISTS, "此警示條件已存在", "此警示条件已存在" },
        { IDS_NO_SYMBOL_CHOSEN, "您尚未選擇商品標的", "您尚未选择商品标的" },
        { IDS_SEARCH_SYMBOL_TIP, "查詢商品", "查询商品" },
        { IDS_VALUE1_BELOW_MIN, "數值一超出下限", "数值一超出下限" },
        { IDS_VALUE2_ABOVE_MAX, "數值二超出上限", "数值二超出上限" },
        { IDS_CONFIRM_DELETE, "確定刪除此設定?", "确定删除此设定?" },
        { IDS_VALUE1_ABOVE_VALUE2, "數值一不可大於數值二，是否將兩欄位值對調?", "数值一不可大於数值二，是否将两栏位值对调?" },
        { IDS_BETWEEN_VALUES_EQUAL, "介於條件下,數值一與數值二的值不能相等", "介於条件下,数值一与数值二的值不能相等" },
        { IDS_VALUE1_ABOVE_MAX, "數值一超出上限", "数值一超出上限" },
        { IDS_VALUE2_BELOW_MIN, "數值二超出下限", "数值二超出下限" },
        { IDS_ALERT_LIST_SAVE_FAILED, "警示設定儲存失敗，請確認資料夾可寫入後再試一次。",
          "警示设定储存失败，请确认资料夹可写入後再试一次。" },
    };
    for (const auto& c : cases) {
        // Runs each row once per language. The code page travels with its text, so it serves both
        // to select the table and to encode the expected string.
        for (const auto& [codePage, text] : { std::pair { CP_BIG5, c.traditional }, std::pair { CP_GBK, c.simplified } }) {
            SCOPED_TRACE(testing::Message() << "id " << c.id << " code page " << codePage);
            ASSERT_TRUE(SetProcessCodePage(codePage));
            CString s;
            EXPECT_TRUE(s.LoadString(c.id));
            EXPECT_EQ(s.str(), Utf8ToCodePage(text, codePage));
        }
    }
}

// Covers every entry, but takes the expected text from the table itself. It proves that lookup and
// conversion work, while the wording is pinned only by the tests with literal texts.
TEST_F(StringLoading, EveryEntryLoadsFromItsOwnTable)
{
    for (const NamedTable& t : Tables()) {
        ASSERT_TRUE(SetProcessCodePage(t.codePage));
        for (const StringResource& r : t.entries) {
            SCOPED_TRACE(testing::Message() << "table " << t.name << " id " << r.id);
            CString s;
            EXPECT_TRUE(s.LoadString(r.id));
            EXPECT_EQ(s.str(), Utf8ToCodePage(r.text, t.codePage));
        }
    }
}

TEST_F(StringLoading, AbsentStringLoadsFalseAndEmpty)
{
    // columns: code page, ID that no table defines
    const struct {
        unsigned codePage;
        // Besides the deliberately missing ID, 0 and 65535 try the two ends of the 16-bit range.
        // As IDs are unsigned and ascend, 0 could only stand before a table's first entry.
        UINT id;
    } cases[] = {
        { CP_BIG5, IDS_GRID_EMPTY }, { CP_GBK, IDS_GRID_EMPTY }, { CP_BIG5, 0 }, { CP_GBK, 65535 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " code page " << c.codePage);
        ASSERT_TRUE(SetProcessCodePage(c.codePage));
        // Starts with content, so the check for emptiness shows that a failed load clears the
        // string and does not merely leave it alone.
        CString s("left over");
        EXPECT_FALSE(s.LoadString(c.id));
        EXPECT_TRUE(s.IsEmpty());
    }
}

TEST_F(StringLoading, ThreadThatNeverSwitchedStateFindsTheLibrarysStrings)
{
    ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
    // These three start as the opposite of what is expected, so a thread body that did nothing
    // could not pass.
    bool onAppState = false;
    bool hasResourceHandle = true;
    BOOL loaded = FALSE;
    std::string text;
    // A thread of its own, such as the market-data proxy's, starts on the process's state,
    // which has no resources.
    std::thread proxy([&] {
        onAppState = AfxGetModuleState() == AfxGetAppModuleState();
        hasResourceHandle = AfxGetResourceHandle() != nullptr;
        CString s;
        // Succeeds although this thread's resource handle is null, because the search then goes
        // through the registered modules. The code page set on the main thread applies here too.
        loaded = s.LoadString(1148);
        text = s.str();
    });
    // The thread writes to the locals by reference, so they may be read only after the join, which
    // also makes its writes visible here.
    proxy.join();
    EXPECT_TRUE(onAppState);
    EXPECT_FALSE(hasResourceHandle);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(text, "\xA6\xA8\xA5\xE6");
}

TEST_F(StringLoading, ManageStateSwitchesAndRestoresNested)
{
    ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
    // A second module, registered after the library, whose table overrides one of its strings.
    static constexpr StringResource kOtherTable[] = { { IDS_DEFAULT_SOUND_FILE, "Other.wav" } };
    // The same table fills both language slots, so the override does not depend on the code page.
    // Declared before the state that points to it, the module is also destroyed after it.
    const ResourceModule otherModule { "other", { kOtherTable, kOtherTable } };
    AFX_MODULE_STATE other(&otherModule);

    // Ignores the result of LoadString: an ID that is not found gives an empty string, which fails
    // the comparisons below.
    const auto load = [](UINT id) {
        CString s;
        s.LoadString(id);
        return s.str();
    };
    AFX_MODULE_STATE* const outside = AfxGetModuleState();
    EXPECT_EQ(outside, AfxGetAppModuleState());
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        // The switch lasts until the enclosing block ends, so the braces decide when the previous
        // state returns.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        EXPECT_EQ(AfxGetModuleState(), AfxGetStaticModuleState());
        ASSERT_NE(AfxGetApp(), nullptr);
        EXPECT_NE(dynamic_cast<CVuRedodApp*>(AfxGetApp()), nullptr);
        EXPECT_NE(AfxGetResourceHandle(), nullptr);
        EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
        EXPECT_EQ(load(IDS_DEFAULT_SOUND_FILE), "Event.wav");
        {
            AFX_MANAGE_STATE(&other);
            EXPECT_EQ(AfxGetModuleState(), &other);
            EXPECT_EQ(AfxGetResourceHandle(), &otherModule);
            EXPECT_EQ(AfxGetApp(), nullptr);
            // The current module's table first; what it lacks comes from the library's.
            EXPECT_EQ(load(IDS_DEFAULT_SOUND_FILE), "Other.wav");
            // The other table holds a single entry and lacks 1148, so this text can only come from
            // the fallback to the library.
            EXPECT_EQ(load(1148), "\xA6\xA8\xA5\xE6");
        }
        // Leaving the inner block returns to the state that was current when it was entered, the
        // library's, and not straight to the process's state.
        EXPECT_EQ(AfxGetModuleState(), AfxGetStaticModuleState());
        EXPECT_EQ(load(IDS_DEFAULT_SOUND_FILE), "Event.wav");
    }
    EXPECT_EQ(AfxGetModuleState(), outside);
    // Without resources of its own the process's state searches the modules in the order they
    // registered: the library before the other module.
    EXPECT_EQ(load(IDS_DEFAULT_SOUND_FILE), "Event.wav");
}

} // namespace
