// The library's dialog templates in Traditional (1028) and Simplified (2052) Chinese, registered
// with the library's module. Texts are UTF-8; rectangles are dialog units.
#include "resources/DialogTemplates.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/WndConstants.h"

#include <array>
#include <cstddef>

namespace {

constexpr DWORD kVisibleChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = kVisibleChild | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;

constexpr DialogItemTemplate kHistory1028[] = {
    { IDC_HIST_FRAME, "STATIC", "", kVisibleChild | SS_LEFT | SS_SUNKEN, 6, 6, 323, 56 },
    { IDC_HIST_HEADLINE, "STATIC", "", kVisibleChild | SS_CENTER, 12, 10, 311, 25 },
    { IDC_HIST_TIME, "STATIC", "", kVisibleChild | SS_RIGHT | SS_CENTERIMAGE, 220, 39, 103, 15 },
    { IDC_HIST_DETAIL, "STATIC", "", kVisibleChild | SS_LEFT | SS_CENTERIMAGE, 12, 39, 206, 15 },
    { IDC_HIST_GRID, "STATIC", "", kVisibleChild | SS_BLACKFRAME, 6, 68, 323, 63 },
    { IDC_HIST_SETUP, "BUTTON", "警示設定(&S)...", kButton, 160, 152, 63, 14 },
    { IDC_HIST_ADD_WATCH, "BUTTON", "加入自選股(&M)...", kButton, 96, 152, 63, 14 },
    { IDC_HIST_CLEAR, "BUTTON", "清除(&E)", kButton, 226, 152, 50, 14 },
    { IDCANCEL, "BUTTON", "關閉(&C)", kVisibleChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 279, 152, 50, 14 },
    { IDC_HIST_NO_SHOW, "BUTTON", "觸發時不顯示提示視窗", kVisibleChild | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 137, 130, 10 },
    { IDC_HIST_EXPORT, "BUTTON", "匯出...", kButton, 43, 152, 50, 14 },
};

// The Simplified dialog is shorter, with its buttons on the row the Traditional one gives the
// check box. It has the watch-list button, the check box and the detail line too, so that both
// languages behave alike: the grid gives up a little height for the check box's row, and the
// detail line stays clear of the wider time static.
constexpr DialogItemTemplate kHistory2052[] = {
    { IDC_HIST_FRAME, "STATIC", "", kVisibleChild | SS_LEFT | SS_SUNKEN, 6, 6, 323, 56 },
    { IDC_HIST_HEADLINE, "STATIC", "", kVisibleChild | SS_CENTER, 12, 10, 311, 25 },
    { IDC_HIST_TIME, "STATIC", "", kVisibleChild | SS_RIGHT, 122, 39, 195, 15 },
    { IDC_HIST_DETAIL, "STATIC", "", kVisibleChild | SS_LEFT | SS_CENTERIMAGE, 12, 39, 108, 15 },
    { IDC_HIST_GRID, "STATIC", "", kVisibleChild | SS_BLACKFRAME, 6, 68, 323, 54 },
    { IDC_HIST_SETUP, "BUTTON", "警示设定(&S)...", kButton, 160, 137, 63, 14 },
    { IDC_HIST_ADD_WATCH, "BUTTON", "加入自选股(&M)...", kButton, 96, 137, 63, 14 },
    { IDC_HIST_CLEAR, "BUTTON", "清除(&E)", kButton, 226, 137, 50, 14 },
    { IDCANCEL, "BUTTON", "关闭(&C)", kVisibleChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 279, 137, 50, 14 },
    { IDC_HIST_NO_SHOW, "BUTTON", "触发时不显示提示视窗", kVisibleChild | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 124, 130, 10 },
    { IDC_HIST_EXPORT, "BUTTON", "导出...", kButton, 43, 137, 50, 14 },
};

// The settings dialog: one layout for both languages, so that they cannot drift apart. Template
// order is the tab order: the condition's controls row by row with each label before its control
// (a spin's buddy is the control before it), its options in three rows below the note, the buttons
// that act on the condition, the list, the sound row, then OK and Cancel. A combo's height
// includes its drop-down list. Right of the search button the dialog shows the symbol's quote
// (IDC_SET_QUOTE, 172 to 250), which is no control of the template.
struct SettingsItem {
    UINT id {};
    const char* className {};
    const char* traditional {};
    const char* simplified {};
    DWORD style {};
    short x {};
    short y {};
    short cx {};
    short cy {};
};

constexpr DWORD kLabel = kVisibleChild | SS_LEFT | SS_CENTERIMAGE;
constexpr DWORD kEdit = kVisibleChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kCombo = kVisibleChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kSpin = kVisibleChild | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_AUTOBUDDY;

constexpr SettingsItem kSettingsItems[] = {
    { IDC_SET_UNNAMED, "STATIC", "商品(&S)", "商品(&S)", kLabel, 7, 7, 40, 14 },
    { IDC_SET_SYMBOL, WC_EDIT, "", "", kEdit, 50, 7, 100, 14 },
    { IDC_SET_SEARCH, "BUTTON", "", "", kButton, 152, 7, 17, 14 },
    { IDC_SET_UNNAMED, "STATIC", "欄位(&B)", "栏位(&B)", kLabel, 7, 26, 40, 14 },
    { IDC_SET_FIELD, WC_COMBOBOX, "", "", kCombo, 50, 26, 76, 100 },
    { IDC_SET_UNNAMED, "STATIC", "條件(&A)", "条件(&A)", kLabel, 132, 26, 40, 14 },
    { IDC_SET_CONDITION, WC_COMBOBOX, "", "", kCombo, 174, 26, 76, 100 },
    { IDC_SET_UNNAMED, "STATIC", "數值一(&U)", "数值一(&U)", kLabel, 7, 45, 40, 14 },
    { IDC_SET_VALUE1, WC_EDIT, "", "", kEdit, 50, 45, 66, 14 },
    { IDC_SET_SPIN1, UPDOWN_CLASS, "", "", kSpin, 116, 45, 10, 14 },
    { IDC_SET_UNNAMED, "STATIC", "數值二(&V)", "数值二(&V)", kLabel, 132, 45, 40, 14 },
    { IDC_SET_VALUE2, WC_EDIT, "", "", kEdit, 174, 45, 66, 14 },
    { IDC_SET_SPIN2, UPDOWN_CLASS, "", "", kSpin, 240, 45, 10, 14 },
    { IDC_SET_UNNAMED, "STATIC", "備註(&R)", "备注(&R)", kLabel, 7, 64, 40, 14 },
    { IDC_SET_NOTE, WC_EDIT, "", "", kEdit, 50, 64, 200, 14 },
    { IDC_SET_UNNAMED, "STATIC", "頻率(&F)", "频率(&F)", kLabel, 7, 83, 40, 14 },
    { IDC_SET_FREQUENCY, WC_COMBOBOX, "", "", kCombo, 50, 83, 76, 60 },
    { IDC_SET_UNNAMED, "STATIC", "冷卻秒(&L)", "冷却秒(&L)", kLabel, 132, 83, 40, 14 },
    { IDC_SET_COOLDOWN, WC_EDIT, "", "", kEdit | ES_NUMBER, 174, 83, 76, 14 },
    { IDC_SET_UNNAMED, "STATIC", "到期(&X)", "到期(&X)", kLabel, 7, 102, 40, 14 },
    { IDC_SET_EXPIRY, WC_EDIT, "", "", kEdit, 50, 102, 76, 14 },
    { IDC_SET_UNNAMED, "STATIC", "暫停至(&Z)", "暂停至(&Z)", kLabel, 132, 102, 40, 14 },
    { IDC_SET_SNOOZE, WC_EDIT, "", "", kEdit, 174, 102, 76, 14 },
    { IDC_SET_UNNAMED, "STATIC", "聲音檔(&O)", "声音档(&O)", kLabel, 7, 121, 40, 14 },
    { IDC_SET_CONDITION_SOUND, WC_EDIT, "", "", kEdit, 50, 121, 181, 14 },
    { IDC_SET_CONDITION_BROWSE, "BUTTON", "...", "...", kButton, 233, 121, 17, 14 },
    { IDC_SET_ADD, "BUTTON", "新增", "新增", kButton, 260, 7, 63, 14 },
    { IDC_SET_MODIFY, "BUTTON", "修改", "修改", kButton, 260, 26, 63, 14 },
    { IDC_SET_DELETE, "BUTTON", "刪除", "删除", kButton, 260, 45, 63, 14 },
    { IDC_SET_UNNAMED, "STATIC", "", "", kVisibleChild | SS_ETCHEDFRAME, 7, 142, 316, 1 },
    { IDC_SET_UNNAMED, "STATIC", "現有的警示條件(&E)", "现有的警示条件(&E)", kLabel, 7, 148, 120, 12 },
    { IDC_SET_LIST, WC_LISTVIEW, "", "", kVisibleChild | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 7, 162, 316, 99 },
    { IDC_SET_SOUND, "BUTTON", "啟用聲音警示(&H)", "启用声音警示(&H)", kVisibleChild | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 269, 80, 10 },
    { IDC_SET_SOUND_PATH, WC_EDIT, "", "", kEdit | ES_READONLY, 90, 267, 158, 14 },
    { IDC_SET_BROWSE, "BUTTON", "瀏覽(&B)...", "浏览(&B)...", kButton, 252, 267, 50, 14 },
    { IDC_SET_PLAY, "BUTTON", "", "", kButton, 304, 267, 19, 14 },
    { IDOK, "BUTTON", "完成(&K)", "完成(&K)", kVisibleChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 215, 288, 52, 14 },
    { IDCANCEL, "BUTTON", "取消(&C)", "取消(&C)", kButton, 271, 288, 52, 14 },
};

constexpr std::array<DialogItemTemplate, std::size(kSettingsItems)> SettingsItemsIn(bool traditional)
{
    std::array<DialogItemTemplate, std::size(kSettingsItems)> items {};
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SettingsItem& s = kSettingsItems[i];
        items[i] = { s.id, s.className, traditional ? s.traditional : s.simplified, s.style, s.x, s.y, s.cx, s.cy };
    }
    return items;
}

constexpr auto kSettings1028 = SettingsItemsIn(true);
constexpr auto kSettings2052 = SettingsItemsIn(false);
constexpr DWORD kSettingsStyle = WS_POPUP | DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | DS_SETFONT;

constexpr DialogTemplate kTemplates[] = {
    { IDD_ALERT_SETTINGS, LANG_TRADITIONAL_CHINESE, kSettingsStyle, "警示設定", "新細明體", 9, 0, 0, 330, 309, kSettings1028 },
    { IDD_ALERT_SETTINGS, LANG_SIMPLIFIED_CHINESE, kSettingsStyle, "警示设定", "宋体", 9, 0, 0, 330, 309, kSettings2052 },
    { IDD_ALERT_HISTORY, LANG_TRADITIONAL_CHINESE, kDialogStyle, "警示提示", "新細明體", 9, 0, 0, 337, 173, kHistory1028 },
    { IDD_ALERT_HISTORY, LANG_SIMPLIFIED_CHINESE, kDialogStyle, "警示记录", "宋体", 9, 0, 0, 335, 157, kHistory2052 },
};

const DialogTemplateRegistration g_registration { AfxGetStaticModuleState(), kTemplates };

} // namespace
