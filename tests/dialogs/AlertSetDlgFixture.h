// The settings dialog on the offscreen Qt platform: a manager started on an alert list written for
// the test, message boxes, the symbol search and the sound answered and recorded, and a driver
// that acts on the modal dialog through its controls' messages once its loop runs.
#pragma once

#include "tests/platform/ui/QtWidgetApp.h"

#include "alerts/AlertInfo.h"
#include "alerts/AlertItem.h"
#include "alerts/ConditionText.h"
#include "dialogs/AlertSetDlg.h"
#include "host/bundled/HostSettings.h"
#include "host/bundled/SymbolSearch.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Sound.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "resources/DialogTemplates.h"
#include "resources/Resource.h"
#include "support/AlertList.h"
#include "support/Conditions.h"
#include "support/HostedManager.h"
#include "support/PlayedSounds.h"
#include "support/ProcessState.h"
#include "support/TempFolder.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

inline std::string Utf8(const CString& text) { return ToUtf8(text.view()); }
inline CString Local(const std::string& utf8) { return CString(FromUtf8(utf8)); }

// One condition of the alert list the manager starts with.
struct Stored {
    const char* symbol;
    AlertInfo info;
};

// The modal dialog as the user's controls reach it: commands, texts, combo selections, list rows
// and clicks, each sent as the control itself would send it.
class SetDlgDriver {
public:
    explicit SetDlgDriver(CAlertSetDlg& dlg) : m_dlg(dlg) {}

    CAlertSetDlg& Dialog() const { return m_dlg; }
    HWND Item(int id) const
    {
        const CWnd* control = m_dlg.GetDlgItem(id);
        return control != nullptr ? control->GetSafeHwnd() : nullptr;
    }
    void Command(int id, UINT code = BN_CLICKED) const
    {
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<UINT>(id), code), reinterpret_cast<LPARAM>(Item(id)));
    }
    void Ok()
    {
        m_ended = true;
        Command(IDOK);
    }
    void Cancel()
    {
        m_ended = true;
        Command(IDCANCEL);
    }
    bool Ended() const { return m_ended; }

    void SetText(int id, const std::string& utf8) const { m_dlg.GetDlgItem(id)->SetWindowText(Local(utf8)); }
    std::string Text(int id) const
    {
        CString text;
        m_dlg.GetDlgItem(id)->GetWindowText(text);
        return Utf8(text);
    }
    bool Enabled(int id) const { return m_dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // The user sets a check box: its state changes, then the click reaches the dialog.
    void SetCheck(int id, bool checked) const
    {
        m_dlg.CheckDlgButton(id, checked ? BST_CHECKED : BST_UNCHECKED);
        Command(id);
    }

    // The user picks the entry whose item data is data; false when there is none.
    bool Choose(int comboId, int data) const
    {
        const HWND combo = Item(comboId);
        const int count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            if (static_cast<int>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == data) {
                ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
                Command(comboId, CBN_SELCHANGE);
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> ComboTexts(int comboId) const
    {
        auto* combo = static_cast<CComboBox*>(m_dlg.GetDlgItem(comboId));
        std::vector<std::string> texts;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            texts.push_back(Utf8(text));
        }
        return texts;
    }
    int Selected(int comboId) const
    {
        auto* combo = static_cast<CComboBox*>(m_dlg.GetDlgItem(comboId));
        const int index = combo->GetCurSel();
        return index >= 0 ? static_cast<int>(combo->GetItemData(index)) : 0;
    }
    // The spin box's scaled value; none for a text that is no number.
    std::optional<int> Value(int id) const
    {
        int value = 0;
        if (!static_cast<CLMSpinBox*>(m_dlg.GetDlgItem(id))->GetValue(value))
            return std::nullopt;
        return value;
    }

    CLMCheckListCtrl& List() const { return *static_cast<CLMCheckListCtrl*>(m_dlg.GetDlgItem(IDC_SET_LIST)); }
    int Rows() const { return List().GetItemCount(); }
    std::string Cell(int row, int column) const { return Utf8(List().GetItemText(row, column)); }
    // The row whose condition column reads text; -1 when none does.
    int RowOf(const std::string& condition) const
    {
        for (int row = 0; row < Rows(); ++row)
            if (Cell(row, 1) == condition)
                return row;
        return -1;
    }
    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        POSITION position = List().GetFirstSelectedItemPosition();
        while (position != nullptr)
            rows.push_back(List().GetNextSelectedItem(position));
        return rows;
    }
    bool Checked(int row) const { return List().fnIsItemChecked(row) != FALSE; }
    const AlertInfo& ConditionOf(int row) const { return *reinterpret_cast<const AlertInfo*>(List().GetItemData(row)); }

    // A left click on the row's check box, or on its condition column, as the mouse sends it.
    void ClickRow(int row, bool onCheckBox) const
    {
        CRect rect;
        if (onCheckBox) {
            List().GetItemRect(row, &rect, LVIR_BOUNDS);
            rect.right = rect.left + 6;
        } else {
            List().GetSubItemRect(row, 1, LVIR_BOUNDS, rect);
        }
        const CPoint point((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<UINT>(point.x), static_cast<UINT>(point.y)));
    }
    // A left click on a column's header, as the header tells the list.
    void ClickHeader(int column) const
    {
        const HWND header = List().GetHeaderCtrl()->GetSafeHwnd();
        NMHEADER notify;
        notify.hdr.hwndFrom = header;
        notify.hdr.code = HDN_ITEMCLICKA;
        notify.iItem = column;
        notify.iButton = 0;
        List().SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    }
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < Rows(); ++row)
            texts.push_back(Cell(row, column));
        return texts;
    }

private:
    CAlertSetDlg& m_dlg;
    bool m_ended {};
};

class SetDlgTest : public ::testing::Test {
public:
    // Runs the dialog modally; script acts once its loop runs, and whatever it leaves open is
    // cancelled, so that a failed check inside it never hangs the test.
    INT_PTR Run(CAlertSetDlg& dlg, const std::function<void(SetDlgDriver&)>& script)
    {
        QTimer::singleShot(0, [&] {
            SetDlgDriver driver(dlg);
            script(driver);
            if (!driver.Ended() && IsWindow(dlg.GetSafeHwnd()))
                driver.Cancel();
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the dialog was left open";
            if (IsWindow(dlg.GetSafeHwnd()))
                dlg.EndDialog(IDABORT);
        });
        watchdog.start(10000);
        return dlg.DoModal();
    }
    INT_PTR Run(const CString& symbol, const std::function<void(SetDlgDriver&)>& script)
    {
        CAlertSetDlg dlg(folder.c_str(), &manager, symbol, nullptr);
        return Run(dlg, script);
    }

    // The manager's conditions of a symbol, in list order.
    static std::vector<AlertInfo> ManagerConditions(const char* symbol)
    {
        return ConditionsIn(CVuRedodMgr::AlertMap(), symbol);
    }
    static std::vector<AlertInfo> ConditionsIn(const CAlertMap<CAlertItem>& map, const char* symbol)
    {
        std::vector<AlertInfo> out;
        CObject* found = nullptr;
        if (!map.Lookup(symbol, found) || found == nullptr)
            return out;
        const auto* item = static_cast<const CAlertItem*>(found);
        for (int i = 0; i < item->GetInfoCount(); ++i)
            out.push_back(*item->GetAlertInfo(i));
        return out;
    }

protected:
    void SetUp() override
    {
        EnsureWidgetApp();
        m_codePage = GetACP();
        bundled::SetTraditionChinese(true);
        bundled::ApplyLanguage();
        ResetProcessState();
        std::filesystem::create_directories(folder / "sounds");
        CString soundFile;
        soundFile.LoadString(IDS_DEFAULT_SOUND_FILE);
        std::ofstream(folder / "sounds" / soundFile.str()) << "RIFF";
        std::ofstream(folder / "ring.wav") << "RIFF";
        detail::SetSoundBackend(std::make_unique<PlayedSounds>(m_played));

        m_boxHandler = detail::SetMessageBoxHandler([this](const detail::MessageBoxRequest& box) {
            boxes.push_back(box.textUtf8);
            if (answers.empty())
                return box.buttons.empty() ? 0 : box.buttons.front();
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        m_searchHandler = bundled::SetSymbolSearchHandler([this](const char* text, SymbolInfo* info) {
            searches.push_back(ToUtf8(text));
            if (searchAnswer.empty())
                return IDCANCEL;
            const ExchInfo* table = nullptr;
            const int count = CStockKey::GetExchInfo(&table);
            return CLMSymbolListMgr().GetSymbolInfo(searchAnswer.c_str(), table, count, info) != 0 ? IDOK : IDCANCEL;
        });
    }
    void TearDown() override
    {
        manager.Fini();
        detail::SetMessageBoxHandler(std::move(m_boxHandler));
        bundled::SetSymbolSearchHandler(std::move(m_searchHandler));
        detail::FlushSound(std::chrono::seconds(2));
        detail::SetSoundBackend(nullptr);
        ResetProcessState();
        SetProcessCodePage(m_codePage);
    }

    std::filesystem::path ListFile() const { return folder / detail::kAlertListFile; }
    std::string ListBytes() const
    {
        std::ifstream in(ListFile(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Writes the alert list and starts the manager on the folder.
    void Start(const std::vector<Stored>& conditions, bool sound = false, const std::string& soundPath = "")
    {
        CAlertMap<CAlertItem> map;
        map.m_bSoundEnable = sound ? 1 : 0;
        map.SetSoundPath(soundPath.c_str());
        for (const Stored& stored : conditions) {
            CObject* found = nullptr;
            if (!map.Lookup(stored.symbol, found)) {
                found = new CAlertItem(stored.symbol);
                map.SetAt(stored.symbol, found);
            }
            static_cast<CAlertItem*>(found)->AddAlertInfo(new AlertInfo(stored.info));
        }
        ASSERT_TRUE(SaveAlertList(folder, map));
        ASSERT_EQ(manager.Init(folder.c_str(), "u", nullptr, (folder.string() + "/sounds/").c_str()), 1);
    }

    std::vector<std::string> Played()
    {
        EXPECT_TRUE(detail::FlushSound(std::chrono::seconds(2)));
        return *m_played;
    }

    const TempFolder m_folder { "setdlg" };
    const std::filesystem::path folder = m_folder.Path();
    HostedManager manager;
    // Message boxes shown (UTF-8 texts) and the answers given in turn; without one the box's
    // first button answers.
    std::vector<std::string> boxes;
    std::deque<int> answers;
    // Texts the symbol search was opened with, and the symbol ID it chooses (none: cancel).
    std::vector<std::string> searches;
    std::string searchAnswer;

private:
    unsigned m_codePage {};
    std::shared_ptr<std::vector<std::string>> m_played = std::make_shared<std::vector<std::string>>();
    detail::MessageBoxHandler m_boxHandler;
    bundled::SymbolSearchHandler m_searchHandler;
};

// The texts of string resources as the tests expect them, in UTF-8.
inline std::string StringText(UINT id)
{
    CString text;
    text.LoadString(id);
    return Utf8(text);
}

// The list most tests start from, as the dialog stores its conditions: a condition of one value
// carries the second box's 0 as well.
inline const AlertInfo kPriceCross = MakeCondition(2, 48, 1, "600.0000", "0.0000", 1, "n1");
inline const AlertInfo kBidBetween = MakeCondition(1, 49, 1, "10.0000", "20.0000", 0, "n2");
inline const AlertInfo kVolumeCross = MakeCondition(2, 72, 8, "5000", "0", 1, "");
inline const std::vector<Stored> kList { { "2330.TW", kPriceCross }, { "2330.TW", kBidBetween }, { "2317.TW", kVolumeCross } };

inline std::string ConditionText(const AlertInfo& info)
{
    return Utf8(FormatCondition(&info));
}

} // namespace testing_support
