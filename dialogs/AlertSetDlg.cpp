// The alert settings dialog's window: its life cycle with the working copy of the alert map, the
// condition list with its check boxes and sorting, the sound options, OK and Cancel.
#include "dialogs/AlertSetDlg.h"

#include "alerts/ConditionText.h"
#include "host/lmCommonWindows.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertFiles.h"
#include "platform/core/MapWalk.h"
#include "platform/core/ModuleState.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageBox.h"
#include "platform/xtp/SortClass.h"
#include "resources/Bitmaps.h"
#include "resources/DialogTemplates.h"
#include "resources/Resource.h"
#include "xml/XMLDOMParser.h"

#include <cstring>
#include <filesystem>

namespace {

// The key the singleton base knows the settings dialog by.
constexpr char kSingletonKey[] = "V6ADO0RU-R7UD-452e-R0IZ-71982IDUD0E9";
// The condition list shows grid lines, selects whole rows and has flat scroll bars.
constexpr DWORD kListExStyle = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB;
// Passed with each button's 16 by 16 image as the colour to treat as transparent.
constexpr COLORREF kButtonTransparent = RGB(192, 192, 192);
// Symbol, condition, note, options, fired today: their captions are consecutive strings.
constexpr int kColumnCount = 5;
// OnInitDialog loads the headings as the first id plus 0 to 4, so a string id inserted between
// them must stop the build rather than shift the captions.
static_assert(IDS_ALERT_LIST_FIRED_TODAY == IDS_ALERT_LIST_SYMBOL + kColumnCount - 1);

} // namespace

// Counts living dialog objects, not open windows: the constructor adds one and the destructor
// takes one away. DoModal relies on it.
int CAlertSetDlg::s_nInstanceCount = 0;

CAlertToolTip::~CAlertToolTip() = default;

// Single and double clicks share a handler, so the second of two quick clicks on a check box
// toggles it too.
BEGIN_MESSAGE_MAP(CAlertSetDlg, CSingletonDlg)
ON_BN_CLICKED(IDC_SET_SEARCH, &CAlertSetDlg::OnSearch)
ON_BN_CLICKED(IDC_SET_ADD, &CAlertSetDlg::OnAdd)
ON_BN_CLICKED(IDC_SET_MODIFY, &CAlertSetDlg::OnModify)
ON_BN_CLICKED(IDC_SET_DELETE, &CAlertSetDlg::OnDelete)
ON_BN_CLICKED(IDC_SET_PLAY, &CAlertSetDlg::OnPlaySound)
ON_BN_CLICKED(IDC_SET_BROWSE, &CAlertSetDlg::OnBrowseSound)
ON_BN_CLICKED(IDC_SET_SOUND, &CAlertSetDlg::OnSoundCheck)
ON_BN_CLICKED(IDC_SET_CONDITION_BROWSE, &CAlertSetDlg::OnBrowseConditionSound)
ON_CBN_SELCHANGE(IDC_SET_FIELD, &CAlertSetDlg::OnFieldChange)
ON_CBN_SELCHANGE(IDC_SET_CONDITION, &CAlertSetDlg::OnConditionChange)
ON_CONTROL(EN_CHANGE, IDC_SET_SYMBOL, &CAlertSetDlg::OnSymbolChange)
ON_NOTIFY(NM_CLICK, IDC_SET_LIST, &CAlertSetDlg::OnListClick)
ON_NOTIFY(NM_DBLCLK, IDC_SET_LIST, &CAlertSetDlg::OnListClick)
ON_NOTIFY(LVN_INSERTITEM, IDC_SET_LIST, &CAlertSetDlg::OnListItemCountChange)
ON_NOTIFY(LVN_DELETEITEM, IDC_SET_LIST, &CAlertSetDlg::OnListItemCountChange)
ON_WM_DESTROY()
ON_WM_TIMER()
END_MESSAGE_MAP()

CAlertSetDlg::CAlertSetDlg(CString dataFolder, CVuRedodMgr* alertMgr, const CString& symbolID, CWnd* parent)
    : CSingletonDlg(kSingletonKey, IDD_ALERT_SETTINGS, parent, 1)
    , m_sDataFolder(std::move(dataFolder))
    , m_sSymbolID(symbolID)
    , m_pAlertMgr(alertMgr)
{
    ++s_nInstanceCount;
}

CAlertSetDlg::~CAlertSetDlg() { --s_nInstanceCount; }

// Runs only while this is the sole living instance. With a second object alive the count is 2, so
// the user gets a message and the caller gets -1, the value CDialog::DoModal also uses for a
// dialog that could not be created.
INT_PTR CAlertSetDlg::DoModal()
{
    if (s_nInstanceCount == 1)
        return CDialog::DoModal();
    CString text;
    text.LoadString(IDS_DIALOG_STILL_OPEN);
    lmShowMessageStr(m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr, text, 0);
    return -1;
}

void CAlertSetDlg::DoDataExchange(CDataExchange* dx)
{
    CSingletonDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_SET_FIELD, m_cboField);
    DDX_Control(dx, IDC_SET_CONDITION, m_cboCondition);
    DDX_Control(dx, IDC_SET_FREQUENCY, m_cboFrequency);
    DDX_Control(dx, IDC_SET_SEARCH, m_btnSearch);
    DDX_Control(dx, IDC_SET_ADD, m_btnAdd);
    DDX_Control(dx, IDC_SET_MODIFY, m_btnModify);
    DDX_Control(dx, IDC_SET_DELETE, m_btnDelete);
    DDX_Control(dx, IDC_SET_PLAY, m_btnPlay);
    DDX_Control(dx, IDC_SET_NOTE, m_edtNote);
    DDX_Control(dx, IDC_SET_SOUND, m_chkSound);
    DDX_Control(dx, IDC_SET_SOUND_PATH, m_edtSoundPath);
    DDX_Control(dx, IDC_SET_BROWSE, m_btnBrowse);
    // The values are read from the spin boxes when they are needed, never through the exchange.
    if (!dx->m_bSaveAndValidate) {
        // On loading, each spin box gets the shared range and decimals together with its own
        // value.
        DDX_SpinBox(dx, IDC_SET_VALUE1, m_spnValue1, m_nMin, m_nMax, m_nDecimal, m_nValue1);
        DDX_SpinBox(dx, IDC_SET_VALUE2, m_spnValue2, m_nMin, m_nMax, m_nDecimal, m_nValue2);
    }
}

// The order matters: the columns must exist before the layout is restored, the user's widths must
// be known before the columns are fitted, and RefreshList must fill the working map before the
// sound options are read from it.
BOOL CAlertSetDlg::OnInitDialog()
{
    CSingletonDlg::OnInitDialog();

    m_lstAlert.SubclassDlgItem(IDC_SET_LIST, this);
    m_lstAlert.SetExtendedStyle(m_lstAlert.GetExtendedStyle() | kListExStyle);
    // The selected row stays marked while the focus is in the edit fields, so the user can see
    // which condition is being modified.
    m_lstAlert.ModifyStyle(0, LVS_SHOWSELALWAYS);
    if (CHeaderCtrl* header = m_lstAlert.GetHeaderCtrl())
        m_hdrAlert.SubclassWindow(header->GetSafeHwnd());
    m_hdrAlert.InitializeHeader(FALSE);

    m_tipSearch.Create(this);
    m_tipSearch.AddTool(&m_btnSearch, IDS_SEARCH_SYMBOL_TIP);
    CreateQuoteLabel();
    // Note is a fixed array, so the edit field accepts one character less than its size and leaves
    // room for the terminating null.
    m_edtNote.LimitText(static_cast<int>(sizeof(AlertInfo::Note) - 1));

    // Columns: button, strip, image.
    const struct {
        CLMIconButton* button;
        UINT bitmap;
        int image;
    } images[] = {
        { &m_btnSearch, IDB_SETTINGS_BUTTONS, 4 }, { &m_btnAdd, IDB_SETTINGS_BUTTONS, 5 },
        { &m_btnModify, IDB_SETTINGS_BUTTONS, 6 }, { &m_btnDelete, IDB_SETTINGS_BUTTONS, 7 },
        { &m_btnPlay, IDB_SETTINGS_SOUND, 0 },
    };
    for (const auto& entry : images)
        entry.button->SetBitmap(entry.bitmap, 16, 16, entry.image, kButtonTransparent);

    FillFields();
    FillFrequencies();
    m_spnValue1.SetValue(m_nValue1);
    m_spnValue2.SetValue(m_nValue2);

    m_lstAlert.fnInitImageList();
    for (int column = 0; column < kColumnCount; ++column) {
        CString heading;
        heading.LoadString(IDS_ALERT_LIST_SYMBOL + static_cast<UINT>(column));
        m_lstAlert.InsertColumn(column, heading, LVCFMT_LEFT);
    }
    RestoreLayout(kColumnCount);
    FitColumns();
    RefreshList(TRUE);
    ShowOpenOnCondition();

    m_sSoundPath = m_mapAlert.GetSoundPath();
    m_chkSound.SetCheck(m_mapAlert.m_bSoundEnable != 0 ? BST_CHECKED : BST_UNCHECKED);
    EnableSoundControls(m_chkSound.GetCheck() == BST_CHECKED);
    // A default path is only displayed. m_sSoundPath and the working map stay empty, so the
    // default is not recorded as the user's own choice.
    if (!m_sSoundPath.IsEmpty())
        m_edtSoundPath.SetWindowText(m_sSoundPath);
    else if (m_pAlertMgr != nullptr)
        m_edtSoundPath.SetWindowText(m_pAlertMgr->GetDefSoundPath());

    m_lstAlert.SetFocus();
    // FALSE tells the dialog manager to keep the focus just set on the list.
    return FALSE;
}

// Replaces the working map with the manager's and rebuilds the rows from it, so edits not yet
// saved with OK are lost. The two go together because each row carries a pointer to a condition of
// the map.
void CAlertSetDlg::RefreshList(BOOL focus)
{
    if (m_pAlertMgr == nullptr)
        return;
    // Until DeleteAllItems has run, the rows still carry pointers to the earlier conditions, so
    // nothing in between may read their item data.
    m_pAlertMgr->GetAlertMap(m_mapAlert);
    m_lstAlert.DeleteAllItems();
    m_lstAlert.SetRedraw(FALSE);

    // A symbol the manager has no information for gets no rows, but its conditions stay in the
    // working map and are therefore still saved by OK.
    detail::ForEachItem<CAlertItem>(m_mapAlert, [this](const CString& key, CAlertItem* item) {
        SymbolInfo info {};
        if (item == nullptr || m_pAlertMgr->GetSymbolInfo(key, info) == 0)
            return;
        for (int i = 0; i < item->GetInfoCount(); ++i)
            if (AlertInfo* const condition = item->GetAlertInfo(i))
                SetRow(-1, info, condition, condition->Check != 0);
    });

    // When the dialog was opened for a symbol, or the list is empty, the fields start with a fresh
    // condition. No row is being edited then, so Modify and Delete are disabled.
    if (m_sSymbolID.IsEmpty() && m_lstAlert.GetItemCount() > 0) {
        ShowFirstRow();
    } else {
        AlertInfo fresh;
        InitAlertInfo(fresh);
        LoadAlertInfo(m_sSymbolID, &fresh, TRUE);
        m_btnModify.EnableWindow(FALSE);
        m_btnDelete.EnableWindow(FALSE);
    }
    FitColumns();
    m_lstAlert.SetRedraw(TRUE);
    m_lstAlert.Invalidate();
    if (focus)
        m_lstAlert.SetFocus();
}

// Columns the user has sized are left alone. For the others the list picks a width that fits both
// heading and contents, and the result is noted in m_setWidths where there is a slot for it.
void CAlertSetDlg::FitColumns()
{
    for (int column = 0; column < kColumnCount; ++column) {
        if (IsUserWidth(column))
            continue;
        m_lstAlert.SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
        if (column < static_cast<int>(m_setWidths.size()))
            m_setWidths[column] = m_lstAlert.GetColumnWidth(column);
    }
}

// A negative row appends a new one; any other index overwrites that row's texts. The condition
// must not be null, since its note is read here.
void CAlertSetDlg::SetRow(int row, const SymbolInfo& symbol, AlertInfo* info, BOOL check)
{
    const CString id(detail::FieldText(symbol.szSymbolID));
    CString first;
    first.Format("%s(%s)  ", CString(detail::FieldText(symbol.szName)).GetString(), ListSymbolCode(id).GetString());
    if (row < 0)
        row = m_lstAlert.InsertItem(m_lstAlert.GetItemCount(), first);
    else
        m_lstAlert.SetItemText(row, 0, first);
    // InsertItem returns -1 when it fails, and there is then no row to fill.
    if (row < 0)
        return;
    // The row keeps the pointer, not a copy, so the condition has to outlive the row. RowCondition
    // casts it back.
    m_lstAlert.SetItemData(row, reinterpret_cast<DWORD_PTR>(info));
    m_lstAlert.fnSetItemCheck(row, check);
    m_lstAlert.SetItemText(row, 1, FormatCondition(info));
    m_lstAlert.SetItemText(row, 2, CString(detail::FieldText(info->Note)));
    m_lstAlert.SetItemText(row, 3, OptionsMark(info));
    m_lstAlert.SetItemText(row, 4, FiredTodayText(info));
}

AlertInfo* CAlertSetDlg::RowCondition(int row) const
{
    if (row < 0 || row >= m_lstAlert.GetItemCount())
        return nullptr;
    return reinterpret_cast<AlertInfo*>(m_lstAlert.GetItemData(row));
}

// Null is passed through, so callers can feed it the result of RowCondition and check only once,
// at the end.
CAlertItem* CAlertSetDlg::OwnerOf(const AlertInfo* info) const
{
    return info != nullptr ? static_cast<CAlertItem*>(info->Owner) : nullptr;
}

// With several rows selected this is the first of them; with none it is -1.
int CAlertSetDlg::SelectedRow() const
{
    POSITION position = m_lstAlert.GetFirstSelectedItemPosition();
    return position != nullptr ? m_lstAlert.GetNextSelectedItem(position) : -1;
}

// Item -1 addresses every row, so the old selection is cleared in one call before the new row is
// selected, focused and scrolled into view.
void CAlertSetDlg::SelectRowAlone(int row)
{
    // Only the selection changes: the state image (the check box) is outside the mask.
    m_lstAlert.SetItemState(-1, 0, LVIS_SELECTED);
    m_lstAlert.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_lstAlert.EnsureVisible(row, FALSE);
    m_lstAlert.Invalidate();
}

// The list must have at least one row, which RefreshList checks before the call.
void CAlertSetDlg::ShowFirstRow()
{
    SelectRowAlone(0);
    AlertInfo* const condition = RowCondition(0);
    if (const CAlertItem* const owner = OwnerOf(condition))
        LoadAlertInfo(owner->GetID(), condition, FALSE);
    m_btnAdd.EnableWindow(TRUE);
    m_btnModify.EnableWindow(TRUE);
    m_btnDelete.EnableWindow(TRUE);
}

// Changes the check box and the condition's Check together, so that the list and the working map
// agree. The stored list is untouched until OK.
void CAlertSetDlg::ToggleCheck(int row)
{
    const BOOL checked = m_lstAlert.fnIsItemChecked(row) ? FALSE : TRUE;
    m_lstAlert.fnSetItemCheck(row, checked);
    if (AlertInfo* const condition = RowCondition(row))
        condition->Check = checked ? 1 : 0;
}

CAlertItem* CAlertSetDlg::FindItem(const CString& id) const
{
    CObject* found = nullptr;
    return m_mapAlert.Lookup(id, found) ? static_cast<CAlertItem*>(found) : nullptr;
}

// Returns the symbol's item, adding an empty one when there is none. The map owns the new item
// after release, which is why the raw pointer is taken beforehand.
CAlertItem* CAlertSetDlg::ItemFor(const CString& id)
{
    if (CAlertItem* const item = FindItem(id))
        return item;
    auto item = std::make_unique<CAlertItem>(id);
    CAlertItem* const raw = item.get();
    m_mapAlert.SetAt(id, item.release());
    return raw;
}

int CAlertSetDlg::MessageBoxOf(UINT stringId, UINT type)
{
    return lmShowDllMessage(GetSafeHwnd(), AfxGetStaticModuleState()->m_hCurrentInstanceHandle, stringId, type);
}

// The buttons are set from the selection first: none disables both, several allow only Delete, one
// allows both. Only a click on a single selected row goes on to toggle its box or load its
// condition into the fields.
void CAlertSetDlg::OnListClick(NMHDR* notify, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    const UINT selected = m_lstAlert.GetSelectedCount();
    if (m_lstAlert.GetItemCount() == 0 || selected == 0) {
        m_btnModify.EnableWindow(FALSE);
        m_btnDelete.EnableWindow(FALSE);
        return;
    }
    if (selected > 1) {
        m_btnModify.EnableWindow(FALSE);
        m_btnDelete.EnableWindow(TRUE);
        return;
    }
    m_btnModify.EnableWindow(TRUE);
    m_btnDelete.EnableWindow(TRUE);
    const auto* const activate = reinterpret_cast<const NMITEMACTIVATE*>(notify);
    if (activate == nullptr || activate->iItem < 0)
        return;
    // The notification names the row but not the part of it that was clicked, so the point is
    // tested again to tell the check box from the text.
    LVHITTESTINFO hit;
    hit.pt = activate->ptAction;
    m_lstAlert.HitTest(&hit);
    if (hit.iItem != activate->iItem)
        return;
    // A click on the check box only toggles it; the condition in the edit fields is not replaced.
    if (hit.iSubItem == 0 && (hit.flags & LVHT_ONITEMSTATEICON) != 0) {
        ToggleCheck(hit.iItem);
        return;
    }
    AlertInfo* const condition = RowCondition(hit.iItem);
    if (const CAlertItem* const owner = OwnerOf(condition))
        LoadAlertInfo(owner->GetID(), condition, FALSE);
}

// This also runs for each row that RefreshList removes or inserts, and RefreshList therefore sets
// Modify and Delete itself once the list is filled.
void CAlertSetDlg::OnListItemCountChange(NMHDR*, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    m_btnAdd.EnableWindow(TRUE);
    const UINT selected = m_lstAlert.GetSelectedCount();
    if (m_lstAlert.GetItemCount() == 0 || selected == 0) {
        m_btnModify.EnableWindow(FALSE);
        m_btnDelete.EnableWindow(FALSE);
        return;
    }
    m_btnDelete.EnableWindow(TRUE);
    m_btnModify.EnableWindow(selected == 1);
}

BOOL CAlertSetDlg::PreTranslateMessage(MSG* msg)
{
    if (msg != nullptr && msg->message == WM_KEYDOWN) {
        // A key message goes to the window with the focus.
        const CWnd* const symbolEdit = GetDlgItem(IDC_SET_SYMBOL);
        // Enter in the symbol field searches. Left to the dialog's own key handling, it would
        // press the default button instead.
        if (msg->wParam == VK_RETURN && symbolEdit != nullptr && msg->hwnd == symbolEdit->GetSafeHwnd()) {
            OnSearch();
            return TRUE;
        }
        // Space acts on one row at most: with two or more selected no check box changes.
        if (msg->wParam == VK_SPACE && msg->hwnd != nullptr && msg->hwnd == m_lstAlert.GetSafeHwnd()
            && m_lstAlert.GetSelectedCount() < 2) {
            if (const int row = SelectedRow(); row >= 0)
                ToggleCheck(row);
        }
        // The Delete key deletes as the delete button does, after the same question.
        if (msg->wParam == VK_DELETE && msg->hwnd != nullptr && msg->hwnd == m_lstAlert.GetSafeHwnd()) {
            OnDelete();
            return TRUE;
        }
    }
    // Tab, arrow keys and the like are handled here; only messages the dialog does not use reach
    // the base class.
    if (msg != nullptr && IsDialogMessage(msg))
        return TRUE;
    return CSingletonDlg::PreTranslateMessage(msg);
}

BOOL CAlertSetDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Each notification starts with an NMHDR, so the code can be read through this cast in every
    // case. The item and button fields are valid only once the code has proved to be a header
    // click.
    const auto* const header = reinterpret_cast<const NMHEADER*>(lParam);
    const bool headerClick = header != nullptr && (header->hdr.code == HDN_ITEMCLICKA || header->hdr.code == HDN_ITEMCLICKW) &&
                             (header->hdr.hwndFrom == m_hdrAlert.GetSafeHwnd() || header->hdr.hwndFrom == m_lstAlert.GetSafeHwnd());
    // The left button sorts the other way on the sorted column, the right one takes the header's
    // direction; any other button does not sort.
    if (headerClick && (header->iButton == 0 || header->iButton == 1)) {
        // With column 2 sorted ascending, a left click on it gives descending, while a left click
        // on column 3 starts ascending again.
        if (header->iButton == 0)
            m_bSortAscending = header->iItem == m_nSortColumn ? !m_bSortAscending : 1;
        else
            m_bSortAscending = m_hdrAlert.GetAscending() ? 1 : 0;
        m_nSortColumn = header->iItem;
        m_hdrAlert.SetSortImage(m_nSortColumn, m_bSortAscending);
        CXTSortClass sort(&m_lstAlert, m_nSortColumn);
        // Rows are compared as text, so "10" comes before "9" in ascending order.
        sort.Sort(m_bSortAscending, xtSortString);
    }
    return CSingletonDlg::OnNotify(wParam, lParam, result);
}

void CAlertSetDlg::EnableSoundControls(BOOL enable)
{
    for (const int id : { IDC_SET_SOUND_PATH, IDC_SET_BROWSE, IDC_SET_PLAY })
        if (CWnd* const control = GetDlgItem(id))
            control->EnableWindow(enable);
}

// The setting goes into the working map only and takes effect with OK.
void CAlertSetDlg::OnSoundCheck()
{
    const BOOL enable = m_chkSound.GetCheck() == BST_CHECKED;
    EnableSoundControls(enable);
    m_mapAlert.m_bSoundEnable = enable ? 1 : 0;
}

void CAlertSetDlg::OnBrowseSound()
{
    CString title;
    title.LoadString(IDS_CHOOSE_SOUND_TITLE);
    CFileDialog chooser(TRUE, "wav", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "wav Files (*.wav)|*.wav|", this);
    // The file dialog structure holds bare pointers, so the strings assigned to it must stay alive
    // and unchanged until DoModal returns.
    chooser.m_ofn.lpstrTitle = title;
    chooser.m_ofn.lpstrInitialDir = m_sSoundPath;
    if (chooser.DoModal() != IDOK)
        return;
    const CString path = chooser.GetPathName();
    m_mapAlert.SetSoundPath(path);
    m_edtSoundPath.SetWindowText(path);
    m_sSoundPath = path;
}

// Plays what the field shows, so a typed path can be tried out without being stored. The default
// sound's name is accepted although it need not be a file.
void CAlertSetDlg::OnPlaySound()
{
    CString path;
    m_edtSoundPath.GetWindowText(path);
    CString defaultName;
    defaultName.LoadString(IDS_DEFAULT_SOUND_NAME);
    // With an error code the file test does not throw on a path the system rejects; it simply
    // yields false and the user gets the message.
    std::error_code error;
    if (std::filesystem::is_regular_file(path.str(), error) || path == defaultName) {
        if (m_pAlertMgr != nullptr)
            m_pAlertMgr->PlayAlertSound(path);
        return;
    }
    CString text;
    text.LoadString(IDS_SOUND_FILE_INVALID);
    AfxMessageBox(text, MB_OK);
}

void CAlertSetDlg::OnOK()
{
    // Without a manager the working map is empty: writing it would wipe the stored list.
    if (m_pAlertMgr != nullptr) {
        CXMLDOMParser parser(m_sDataFolder + "/" + detail::kAlertListFile);
        // The file is written before the manager is updated. If the save fails, the manager keeps
        // its earlier list and the dialog stays open.
        if (!parser.Save(detail::kAlertListElement, detail::kAlertSoundElement, &m_mapAlert, 0)) {
            // The edits stay in the dialog, so that the user can retry once the folder is writable.
            MessageBoxOf(IDS_ALERT_LIST_SAVE_FAILED, MB_OK);
            return;
        }
        m_pAlertMgr->UpdateAlertMap(m_mapAlert);
    }
    CSingletonDlg::OnOK();
}

// Reloads the working map from the manager, which discards the edits made in the dialog.
void CAlertSetDlg::OnCancel()
{
    if (m_pAlertMgr != nullptr)
        m_pAlertMgr->GetAlertMap(m_mapAlert);
    CSingletonDlg::OnCancel();
}

// The timer is stopped and the layout saved while the list window still exists; the image list
// made in OnInitDialog is released before the base class finishes.
void CAlertSetDlg::OnDestroy()
{
    StopQuoteTimer();
    SaveLayout();
    m_lstAlert.fnTermImageList();
    CSingletonDlg::OnDestroy();
}
