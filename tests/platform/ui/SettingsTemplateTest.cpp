// The alert settings dialog's resources: template 100 in both languages (controls, order, texts,
// styles, layout) and the button image strips 1200 and 1201.
#include "QtWidgetApp.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ImageList.h"
#include "resources/Resource.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <strings.h>

namespace {

// Checks the resource data behind the alert settings dialog against a hand-written table, then
// builds the real dialog from it and decodes its button bitmaps. The table kControls serves two
// tests: one walks it in step with the template's items, so its order counts, and the other looks
// its rows up by control ID in a live dialog. The template tests fetch their data through the
// fixture's Find, which sets the process-wide code page before the lookup. Each language test
// therefore leaves a changed code page behind, and the fixture's TearDown puts Big5 back for
// whatever runs next.
constexpr DWORD kTab = WS_TABSTOP;
// Shared by the labels and the etched frame, so this ID cannot pick out one control. Such rows are
// checked by their position in the template, and the live dialog test skips them.
constexpr UINT kUnnamed = IDC_SET_UNNAMED;

struct Expected {
    UINT id;
    const char* className;
    // This text and the next are UTF-8, as the template's own text is, so the two compare
    // directly. Text read back from a live window is compared with the FromUtf8 form instead.
    const char* traditional;
    const char* simplified;
    // The style bits that tell the control's kind, tab stop and options (see BitsThatMatter).
    DWORD bits;
};

// In the order the user tabs through them: the condition's controls row by row with each label
// before its control, its options, the buttons acting on it, the list, the sound row, OK and
// Cancel. IDs, texts and kinds from the dialog's member table and its other controls.
const Expected kControls[] = {
    { kUnnamed, "STATIC", "商品(&S)", "商品(&S)", SS_LEFT },
    { IDC_SET_SYMBOL, "EDIT", "", "", kTab | ES_AUTOHSCROLL },
    { IDC_SET_SEARCH, "BUTTON", "", "", kTab | BS_PUSHBUTTON },
    { kUnnamed, "STATIC", "欄位(&B)", "栏位(&B)", SS_LEFT },
    { IDC_SET_FIELD, "COMBOBOX", "", "", kTab | CBS_DROPDOWNLIST | WS_VSCROLL },
    { kUnnamed, "STATIC", "條件(&A)", "条件(&A)", SS_LEFT },
    { IDC_SET_CONDITION, "COMBOBOX", "", "", kTab | CBS_DROPDOWNLIST | WS_VSCROLL },
    { kUnnamed, "STATIC", "數值一(&U)", "数值一(&U)", SS_LEFT },
    { IDC_SET_VALUE1, "EDIT", "", "", kTab | ES_AUTOHSCROLL },
    { IDC_SET_SPIN1, "msctls_updown32", "", "", UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_AUTOBUDDY },
    { kUnnamed, "STATIC", "數值二(&V)", "数值二(&V)", SS_LEFT },
    { IDC_SET_VALUE2, "EDIT", "", "", kTab | ES_AUTOHSCROLL },
    { IDC_SET_SPIN2, "msctls_updown32", "", "", UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_AUTOBUDDY },
    { kUnnamed, "STATIC", "備註(&R)", "备注(&R)", SS_LEFT },
    { IDC_SET_NOTE, "EDIT", "", "", kTab | ES_AUTOHSCROLL },
    { kUnnamed, "STATIC", "頻率(&F)", "频率(&F)", SS_LEFT },
    { IDC_SET_FREQUENCY, "COMBOBOX", "", "", kTab | CBS_DROPDOWNLIST | WS_VSCROLL },
    { kUnnamed, "STATIC", "冷卻秒(&L)", "冷却秒(&L)", SS_LEFT },
    { IDC_SET_COOLDOWN, "EDIT", "", "", kTab | ES_AUTOHSCROLL },
    { kUnnamed, "STATIC", "到期(&X)", "到期(&X)", SS_LEFT },
    { IDC_SET_EXPIRY, "EDIT", "", "", kTab | ES_AUTOHSCROLL },
    { kUnnamed, "STATIC", "暫停至(&Z)", "暂停至(&Z)", SS_LEFT },
    { IDC_SET_SNOOZE, "EDIT", "", "", kTab | ES_AUTOHSCROLL },
    { kUnnamed, "STATIC", "聲音檔(&O)", "声音档(&O)", SS_LEFT },
    { IDC_SET_CONDITION_SOUND, "EDIT", "", "", kTab | ES_AUTOHSCROLL },
    { IDC_SET_CONDITION_BROWSE, "BUTTON", "...", "...", kTab | BS_PUSHBUTTON },
    { IDC_SET_ADD, "BUTTON", "新增", "新增", kTab | BS_PUSHBUTTON },
    { IDC_SET_MODIFY, "BUTTON", "修改", "修改", kTab | BS_PUSHBUTTON },
    { IDC_SET_DELETE, "BUTTON", "刪除", "删除", kTab | BS_PUSHBUTTON },
    { kUnnamed, "STATIC", "", "", SS_ETCHEDFRAME },
    { kUnnamed, "STATIC", "現有的警示條件(&E)", "现有的警示条件(&E)", SS_LEFT },
    { IDC_SET_LIST, "SysListView32", "", "", kTab | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS },
    { IDC_SET_SOUND, "BUTTON", "啟用聲音警示(&H)", "启用声音警示(&H)", kTab | BS_AUTOCHECKBOX },
    { IDC_SET_SOUND_PATH, "EDIT", "", "", kTab | ES_READONLY | ES_AUTOHSCROLL },
    { IDC_SET_BROWSE, "BUTTON", "瀏覽(&B)...", "浏览(&B)...", kTab | BS_PUSHBUTTON },
    { IDC_SET_PLAY, "BUTTON", "", "", kTab | BS_PUSHBUTTON },
    { IDOK, "BUTTON", "完成(&K)", "完成(&K)", kTab | BS_DEFPUSHBUTTON },
    { IDCANCEL, "BUTTON", "取消(&C)", "取消(&C)", kTab | BS_PUSHBUTTON },
};

// The bits a class's row speaks for; a bit in the mask but not in the row must be clear (no spin
// writes plain integers into a scaled value's edit, the list lets several rows be selected for
// deletion, no label is a tab stop).
DWORD BitsThatMatter(const char* className)
{
    // Window class names compare without regard to case, so a template may spell "Button" where
    // the table says "BUTTON".
    const auto is = [className](const char* name) { return strcasecmp(className, name) == 0; };
    // The type masks cover a whole numeric field, not single flags. SS_LEFT is 0, so a row that
    // says SS_LEFT rejects a centred label (type 1) only because the mask takes in the full field.
    // A class with no branch below keeps 0 here and is compared on the common bits alone.
    DWORD own = 0;
    if (is("STATIC"))
        own = SS_TYPEMASK;
    else if (is("BUTTON"))
        own = BS_TYPEMASK;
    else if (is("EDIT"))
        own = ES_READONLY | ES_AUTOHSCROLL | ES_MULTILINE;
    else if (is("COMBOBOX"))
        own = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL;
    else if (is("msctls_updown32"))
        own = UDS_ALIGNRIGHT | UDS_ALIGNLEFT | UDS_ARROWKEYS | UDS_AUTOBUDDY | UDS_SETBUDDYINT;
    else if (is("SysListView32"))
        own = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SORTASCENDING | WS_BORDER;
    // These three are compared for every class. Rows leave out WS_VISIBLE because the comparison
    // adds it, and no row names WS_DISABLED, so a control that starts disabled fails.
    return own | WS_TABSTOP | WS_VISIBLE | WS_DISABLED;
}

struct Language {
    unsigned codePage;
    WORD language;
    const char* caption;
    bool traditional;
};
// The order matters: the layout and spin tests take index 0 as traditional and index 1 as
// simplified.
const Language kLanguages[] = {
    { CP_BIG5, LANG_TRADITIONAL_CHINESE, "警示設定", true },
    { CP_GBK, LANG_SIMPLIFIED_CHINESE, "警示设定", false },
};

// Picks the expected text by the language's flag, not by its code page, so a new entry in
// kLanguages must set the flag as well.
const char* TextIn(const Expected& e, const Language& l) { return l.traditional ? e.traditional : e.simplified; }

// A closed combo box is one edit line tall; the rest of its template height is the drop-down.
constexpr short kComboFieldHeight = 14;

// The rectangle a control covers while its list is shut, in dialog units. A combo box with a
// template height of 80 counts as 14 tall, while one of 12 stays 12, and other classes keep their
// full height.
CRect ClosedRect(const DialogItemTemplate& item)
{
    const bool combo = strcasecmp(item.className, "COMBOBOX") == 0;
    const short cy = combo && item.cy > kComboFieldHeight ? kComboFieldHeight : item.cy;
    return CRect(item.x, item.y, item.x + item.cx, item.y + cy);
}

// The comparisons are strict, so rectangles that only share an edge do not overlap. Spans 10 to 60
// and 60 to 70 pass because 60 < 60 is false. The spins need this, since each begins exactly where
// its edit ends.
bool Overlap(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class SettingsTemplate : public ::testing::Test {
protected:
    void SetUp() override { testing_support::EnsureWidgetApp(); }
    // The code page belongs to the process, not to the test. The loops over kLanguages end on GBK,
    // and a failed ASSERT can leave a test early in either language, so the reset sits here and
    // not at the end of each test.
    void TearDown() override { SetProcessCodePage(CP_BIG5); }

    // The library's template 100 in language's code page.
    static const DialogTemplate* Find(const Language& language)
    {
        // The lookup below takes only a template number, so the code page has to be in place first
        // for the right language to be found. A null result means either that the code page was
        // refused or that there is no such template.
        if (!SetProcessCodePage(language.codePage))
            return nullptr;
        // Makes this module's resources the current ones until the function returns. Callers go on
        // reading the returned template after that, so they depend on its data outliving the
        // switch.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        return FindDialogTemplate(IDD_ALERT_SETTINGS);
    }
};

TEST_F(SettingsTemplate, BothLanguagesHoldEveryControlInTabOrder)
{
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(testing::Message() << "code page " << language.codePage);
        const DialogTemplate* dialog = Find(language);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->language, language.language);
        EXPECT_STREQ(dialog->caption, language.caption);
        constexpr DWORD frame = WS_POPUP | DS_MODALFRAME | WS_CAPTION | WS_SYSMENU;
        // The mask holds two bits more than the expected value, so both must be clear: the dialog
        // has no resizing border and does not show itself on creation.
        EXPECT_EQ(dialog->style & (frame | WS_THICKFRAME | WS_VISIBLE), frame);
        {
            // Find's own module state ended when it returned, so this lookup needs one again, and
            // the braces end it straight after. The code page is still the loop's, so both dialogs
            // are compared in the same language.
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            const DialogTemplate* history = FindDialogTemplate(IDD_ALERT_HISTORY);
            ASSERT_NE(history, nullptr);
            EXPECT_STREQ(dialog->fontFace, history->fontFace) << "the history dialog's font";
            EXPECT_EQ(dialog->pointSize, history->pointSize);
        }

        // Has to stop the test on a mismatch, because the loop uses one index for both the items
        // and kControls and would otherwise run past the shorter one.
        ASSERT_EQ(dialog->items.size(), std::size(kControls));
        for (std::size_t i = 0; i < dialog->items.size(); ++i) {
            const DialogItemTemplate& item = dialog->items[i];
            const Expected& e = kControls[i];
            SCOPED_TRACE(testing::Message() << "item " << i << " id " << e.id << " " << e.className << " " << TextIn(e, language));
            EXPECT_EQ(item.id, e.id);
            // A null class name or text must end the test here, before strcasecmp or the string
            // conversion reads through it.
            ASSERT_NE(item.className, nullptr);
            EXPECT_EQ(strcasecmp(item.className, e.className), 0) << item.className;
            ASSERT_NE(item.text, nullptr);
            EXPECT_STREQ(item.text, TextIn(e, language));
            // Every text shows in the language's code page as written.
            EXPECT_EQ(CodePageToUtf8(Utf8ToCodePage(item.text, language.codePage), language.codePage), item.text);
            const DWORD mask = BitsThatMatter(e.className);
            // Both sides are cut down to the mask, so bits outside it are free to differ. For a
            // plain label the expected value comes to WS_VISIBLE alone, and a stray WS_TABSTOP or
            // another label type fails.
            EXPECT_EQ(item.style & mask, (e.bits | WS_VISIBLE) & mask) << std::hex << item.style;
        }
    }
}

TEST_F(SettingsTemplate, LayoutIsSharedTidyAndInsideTheDialog)
{
    const DialogTemplate* traditional = Find(kLanguages[0]);
    // This second lookup changes the code page while the first template is still in use, so the
    // test also relies on the earlier pointer staying good.
    const DialogTemplate* simplified = Find(kLanguages[1]);
    ASSERT_NE(traditional, nullptr);
    ASSERT_NE(simplified, nullptr);
    ASSERT_EQ(traditional->items.size(), simplified->items.size());
    const CRect client(0, 0, traditional->cx, traditional->cy);
    EXPECT_EQ(client, CRect(0, 0, simplified->cx, simplified->cy));
    const std::span<const DialogItemTemplate> items = traditional->items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DialogItemTemplate& a = items[i];
        SCOPED_TRACE(testing::Message() << "item " << i << " id " << a.id);
        const DialogItemTemplate& other = simplified->items[i];
        const CRect full(a.x, a.y, a.x + a.cx, a.y + a.cy);
        // With every position equal in both languages, the bounds and overlap checks below need to
        // run on the traditional template only.
        EXPECT_EQ(full, CRect(other.x, other.y, other.x + other.cx, other.y + other.cy)) << "same place in both languages";
        EXPECT_GT(a.cx, 0);
        EXPECT_GT(a.cy, 0);
        // Uses the full height, not the closed one, so a combo box's drop-down part must fit
        // inside the dialog too.
        EXPECT_TRUE(full.left >= client.left && full.top >= client.top && full.right <= client.right &&
                    full.bottom <= client.bottom)
            << "inside the dialog";
        // Starting at i + 1 visits each pair once, which is enough because Overlap gives the same
        // answer either way round. The etched frame takes part as well, so it may not enclose
        // other controls.
        for (std::size_t j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(Overlap(ClosedRect(a), ClosedRect(items[j]))) << "overlaps item " << j << " id " << items[j].id;
    }
}

// An up-down control with UDS_AUTOBUDDY adopts the control just before it in z-order, which
// follows template order. Moving an item between a spin and its edit would make the spin step the
// wrong control. One language is enough here, as the layout test ties the other to it.
TEST_F(SettingsTemplate, EachSpinFollowsItsBuddyAndSitsOnItsRight)
{
    const DialogTemplate* dialog = Find(kLanguages[0]);
    ASSERT_NE(dialog, nullptr);
    // columns: spin ID, the edit whose value it steps
    const struct {
        UINT spin;
        UINT buddy;
    } pairs[] = { { IDC_SET_SPIN1, IDC_SET_VALUE1 }, { IDC_SET_SPIN2, IDC_SET_VALUE2 } };
    for (const auto& p : pairs) {
        SCOPED_TRACE(testing::Message() << "spin " << p.spin);
        std::size_t at = 0;
        // Stops at the size when no item has the ID, which the first assertion below then reports.
        while (at < dialog->items.size() && dialog->items[at].id != p.spin)
            ++at;
        ASSERT_LT(at, dialog->items.size());
        // Guards the at - 1 below: the index is unsigned, so 0 would wrap to a huge value.
        ASSERT_GT(at, 0U);
        const DialogItemTemplate& spin = dialog->items[at];
        const DialogItemTemplate& buddy = dialog->items[at - 1];
        EXPECT_EQ(buddy.id, p.buddy) << "the control before it in template order";
        EXPECT_EQ(spin.x, buddy.x + buddy.cx);
        EXPECT_EQ(spin.y, buddy.y);
        EXPECT_EQ(spin.cy, buddy.cy);
    }
}

TEST_F(SettingsTemplate, DialogBuildsItsControlsInBothLanguages)
{
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(testing::Message() << "code page " << language.codePage);
        ASSERT_TRUE(SetProcessCodePage(language.codePage));
        // Stays in force for the rest of this pass, since both the constructor and Create refer to
        // the template by number alone.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CDialog dlg(IDD_ALERT_SETTINGS);
        ASSERT_TRUE(dlg.Create(IDD_ALERT_SETTINGS));
        EXPECT_FALSE(dlg.IsWindowVisible());
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_STREQ(caption.GetString(), FromUtf8(language.caption).c_str());
        CRect client;
        dlg.GetClientRect(&client);
        // The dialog's size in dialog units, which MapDialogRect turns into pixels in place using
        // the dialog's font. The check therefore holds for whatever font metrics the machine has,
        // but a resized template needs these numbers changed too.
        CRect size(0, 0, 330, 309);
        dlg.MapDialogRect(&size);
        EXPECT_EQ(client, size);
        for (const Expected& e : kControls) {
            if (e.id == kUnnamed)
                continue;
            SCOPED_TRACE(testing::Message() << "control " << e.id);
            CWnd* control = dlg.GetDlgItem(static_cast<int>(e.id));
            ASSERT_NE(control, nullptr);
            EXPECT_TRUE(control->GetStyle() & WS_VISIBLE);
            // Only buttons have their text read back. The other rows with an ID of their own have
            // empty text, and the labels were skipped above.
            if (std::strcmp(e.className, "BUTTON") == 0) {
                CString text;
                control->GetWindowText(text);
                EXPECT_STREQ(text.GetString(), FromUtf8(TextIn(e, language)).c_str());
            }
        }
        // The dialog goes before the next pass switches the code page, so no window lives across
        // the change.
        EXPECT_TRUE(dlg.DestroyWindow());
    }
}

TEST_F(SettingsTemplate, ButtonStripsDecodeIntoSixteenPixelImages)
{
    // columns: bitmap ID, its size in pixels, the first and last image the dialog shows (drawn,
    // not blank: search, add, modify, delete; play)
    const struct {
        UINT id;
        int cx, cy;
        // Bounds are inclusive. For the first strip they are 4 and 7, so images 0 to 3 are counted
        // below but their pixels are not examined.
        int firstShown, lastShown;
    } strips[] = {
        { IDB_SETTINGS_BUTTONS, 128, 16, 4, 7 },
        { IDB_SETTINGS_SOUND, 16, 16, 0, 0 },
    };
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    for (const auto& s : strips) {
        SCOPED_TRACE(testing::Message() << "bitmap " << s.id);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap(s.id));
        EXPECT_EQ(bitmap.GetSize(), CSize(s.cx, s.cy));
        CImageList images;
        ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1));
        // Add returns the index of the first image it made, which is 0 in an empty list, or -1 on
        // failure. It cuts the strip into pieces 16 wide and turns the light grey given here into
        // the transparent colour.
        ASSERT_EQ(images.Add(&bitmap, RGB(192, 192, 192)), 0);
        // A 128 pixel strip gives 128 / 16 = 8 images, and the 16 pixel one gives 1.
        EXPECT_EQ(images.GetImageCount(), s.cx / 16);
        for (int index = s.firstShown; index <= s.lastShown; ++index) {
            SCOPED_TRACE(testing::Message() << "image " << index);
            const QImage* image = images.Image(index);
            ASSERT_NE(image, nullptr);
            // Counts fully opaque pixels only. An image has 256 pixels and the count must lie
            // between 21 and 127, so both a blank image and one whose background was not masked
            // out fail.
            int opaque = 0;
            for (int y = 0; y < image->height(); ++y)
                for (int x = 0; x < image->width(); ++x)
                    opaque += qAlpha(image->pixel(x, y)) == 255 ? 1 : 0;
            EXPECT_EQ(qAlpha(image->pixel(0, 0)), 0) << "the background is the transparent colour";
            EXPECT_GT(opaque, 20) << "a drawing";
            EXPECT_LT(opaque, 16 * 16 / 2) << "on a mostly transparent background";
        }
    }
}

} // namespace
