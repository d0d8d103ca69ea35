// The modal alert settings dialog: every condition of every symbol in a check list, the editing
// controls of one condition above it and the sound options; it edits a private copy of the alert
// map, which reaches the file and the manager only on OK.
#pragma once

#include "alerts/AlertInfo.h"
#include "alerts/AlertItem.h"
#include "alerts/ConditionOptions.h"
#include "dialogs/QuoteLabel.h"
#include "dialogs/WindowLayout.h"
#include "host/lmUI.h"
#include "persistence/AlertMap.h"
#include "platform/core/CString.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ToolTip.h"
#include "platform/xtp/FlatHeader.h"

#include <functional>
#include <optional>
#include <vector>

class CVuRedodMgr;
class IKTAppOptionService;
struct SymbolInfo;

class CAlertToolTip : public CToolTipCtrl {
public:
    CAlertToolTip() = default;
    ~CAlertToolTip() override;
};

class CAlertSetDlg : public CSingletonDlg {
public:
    CAlertSetDlg(CString dataFolder, CVuRedodMgr* alertMgr, const CString& symbolID, CWnd* parent);
    ~CAlertSetDlg() override;

    // The dialog's result, or -1 without showing it while another settings dialog exists.
    INT_PTR DoModal() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    // Saves the working map to the alert list and hands it to the manager; a failed save keeps
    // the dialog open with every edit.
    void OnOK() override;
    void OnCancel() override;

    // Before DoModal: the dialog opens on the first condition of its symbol that isTheCondition
    // picks, selected and shown for editing; when none is picked it opens as for the symbol alone.
    void OpenOnCondition(std::function<bool(const AlertInfo&)> isTheCondition) { m_openOn = std::move(isTheCondition); }

    // The working copy of the alert map, for the host's and the tests' eyes.
    const CAlertMap<CAlertItem>& WorkingMap() const { return m_mapAlert; }
    const CString& SymbolID() const { return m_sSymbolID; }
    static int InstanceCount() { return s_nInstanceCount; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // The list's header clicks sort the rows; every notification then goes on to the map.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void OnSearch();
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnPlaySound();
    void OnBrowseSound();
    void OnSoundCheck();
    // Chooses the sound file of the condition being edited.
    void OnBrowseConditionSound();
    void OnFieldChange();
    void OnConditionChange();
    void OnListClick(NMHDR* notify, LRESULT* result);
    void OnListItemCountChange(NMHDR* notify, LRESULT* result);
    // The symbol edit's text changed: the quote beside it follows.
    void OnSymbolChange();
    // The quote timer's tick: the quote line follows the market while the dialog is open.
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    void RefreshList(BOOL focus);
    void FitColumns();
    // Enables or disables the sound file's path, browse and play controls, which are usable only
    // while the sound check box is checked.
    void EnableSoundControls(BOOL enable);
    // Flips the row's check box and the enable flag of its condition.
    void ToggleCheck(int row);
    // Appends (row -1) or rewrites a row for condition info of the symbol that info describes.
    void SetRow(int row, const SymbolInfo& symbol, AlertInfo* info, BOOL check);
    // The condition of a row and its owner item; either may be null.
    AlertInfo* RowCondition(int row) const;
    CAlertItem* OwnerOf(const AlertInfo* info) const;
    // Deselects every row (check boxes kept) and selects row alone, scrolled into view.
    void SelectRowAlone(int row);
    // Selects row 0 alone, shows its condition and enables Add, Modify and Delete.
    void ShowFirstRow();
    // Selects and shows the condition OpenOnCondition picks, when the list has it
    // (AlertSetDlgOpenOn.cpp).
    void ShowOpenOnCondition();
    int SelectedRow() const;
    // The item filed under id, created and filed when there is none.
    CAlertItem* ItemFor(const CString& id);
    CAlertItem* FindItem(const CString& id) const;
    int MessageBoxOf(UINT stringId, UINT type);

    // The editing half.
    void FillFields();
    BOOL SelectField(int field, int type);
    void FillConditions(int field, int type);
    void EnableValue2(int type);
    void ApplyFieldRange(int field);
    void LoadAlertInfo(const CString& symbol, AlertInfo* rec, BOOL isNew);
    BOOL FillAlertInfo(AlertInfo* rec, int check);
    BOOL ResolveSymbol(CString text);
    BOOL CheckValues(int type);
    int FindListRow(const CString& symbol, const AlertInfo* rec) const;
    CString GetControlText(int id) const;
    CString SymbolEditText(const SymbolInfo& info) const;
    CString ListSymbolCode(const CString& id) const;
    // The selected condition type; 0 when none is selected.
    int SelectedType() const;
    int SelectedField() const;
    // The condition the controls hold, for add and modify: the symbol resolved and the values
    // checked first; false (after their messages) when either does not pass.
    bool ConditionFromControls(AlertInfo& out, BOOL check);

    // The options half (AlertSetDlgOptions.cpp).
    void FillFrequencies();
    // Shows a condition's options in their controls; null empties them.
    void ShowOptions(const detail::ConditionOptions* options);
    // The options the controls hold, for the symbol m_sSymbolID: false, after its message, for a
    // cooldown that is no whole number of seconds, a moment that does not read, an expiry in the
    // past (unless it is the one stored, which may have passed since) or a sound file that is
    // missing.
    bool OptionsFromControls(detail::ConditionOptions& out, const detail::ConditionOptions* stored);
    const detail::ConditionOptions* OptionsOf(const AlertInfo* info) const;
    // The list's options column: a word for each option set, "expired" once the expiry has passed.
    CString OptionsMark(const AlertInfo* info) const;
    // The list's column of the day's history: how often the condition fired and when it last did.
    CString FiredTodayText(const AlertInfo* info) const;

    // The quote and the remembered layout (AlertSetDlgQuote.cpp, AlertSetDlgLayout.cpp).
    // The host's option store (service 20), reached through the history window's host; null
    // without one.
    IKTAppOptionService* OptionService() const;
    // Makes the quote line beside the symbol box and starts the timer that refreshes it.
    void CreateQuoteLabel();
    // Stops that timer, as the dialog goes.
    void StopQuoteTimer();
    // Shows the last price and change of m_sSymbolID while the symbol edit names it, red up and
    // green down (the other way with the option "m_bUpGreen"); nothing when no quote is known.
    void ShowQuote();
    // Places the dialog and sizes the columns the user sized, of the list's first columns, as the
    // option store remembers them.
    void RestoreLayout(int columns);
    // Stores the place and the widths the user changed.
    void SaveLayout();
    // Whether the user has chosen the column's width (this time or before): the fitting leaves it.
    bool IsUserWidth(int column);

    CLMSpinBox m_spnValue1;
    CLMSpinBox m_spnValue2;
    CComboBox m_cboField;
    CComboBox m_cboCondition;
    CLMIconButton m_btnSearch;
    CLMIconButton m_btnAdd;
    CLMIconButton m_btnModify;
    CLMIconButton m_btnDelete;
    CLMIconButton m_btnPlay;
    CLMCheckListCtrl m_lstAlert;
    CXTFlatHeaderCtrl m_hdrAlert;
    CAlertToolTip m_tipSearch;
    detail::QuoteLabel m_lblQuote;
    std::optional<detail::WindowLayout> m_layout;
    // Where the dialog stood once its saved place was restored: a place other than this one is
    // the user's, and saved.
    CPoint m_ptPlaced;
    // Per column: the width the dialog last gave it (-1 before it did), and whether the user's
    // width stands.
    std::vector<int> m_setWidths;
    std::vector<bool> m_userWidths;
    CEdit m_edtNote;
    CComboBox m_cboFrequency;
    CString m_sDataFolder;
    CButton m_chkSound;
    CEdit m_edtSoundPath;
    CButton m_btnBrowse;
    int m_nValue1 {};
    int m_nValue2 {};
    int m_nMax { 99999 };
    int m_nMin {};
    int m_nDecimal {};
    CString m_sSymbolID;
    CString m_sSymbolText;
    CString m_sSoundPath;
    CAlertMap<CAlertItem> m_mapAlert;
    int m_nSortColumn { -1 };
    int m_bSortAscending { 1 };
    // The parent window is CDialog's m_pParentWnd.
    CVuRedodMgr* m_pAlertMgr {};
    std::function<bool(const AlertInfo&)> m_openOn;

    static int s_nInstanceCount;
};
