// The settings dialog's editing half: the symbol, field, condition, values and note of one
// condition, their checks and conversions, and adding, modifying and deleting conditions.
#include "dialogs/AlertSetDlg.h"

#include "alerts/ConditionText.h"
#include "alerts/ConditionTypes.h"
#include "alerts/FieldNames.h"
#include "dialogs/AlertSetDlgTables.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertFiles.h"
#include "platform/ui/MessageBox.h"
#include "records/Field.h"
#include "resources/DialogTemplates.h"
#include "resources/Resource.h"

#include <cmath>
#include <cstring>
#include <memory>

// A missing control gives an empty string, so callers treat it like an empty box. The text comes
// back trimmed, which is why OnSearch and ConditionFromControls can compare it directly with
// m_sSymbolText.
CString CAlertSetDlg::GetControlText(int id) const
{
    CString text;
    if (const CWnd* const control = GetDlgItem(id)) {
        control->GetWindowText(text);
        text.Trim();
    }
    return text;
}

// The type is read from the entry's item data, not its position, because the entries change with
// the field and a position says nothing about the type.
int CAlertSetDlg::SelectedType() const
{
    const int selected = m_cboCondition.GetCurSel();
    return selected >= 0 ? static_cast<int>(m_cboCondition.GetItemData(selected)) : 0;
}

int CAlertSetDlg::SelectedField() const
{
    const int selected = m_cboField.GetCurSel();
    return selected >= 0 ? static_cast<int>(m_cboField.GetItemData(selected)) : 0;
}

// Turns typed text into a known symbol. m_sSymbolID, m_sSymbolText and the edit change together at
// the end, so a FALSE return, a cancelled search included, leaves the previous symbol in place.
// The text is taken by value because it is cut here.
BOOL CAlertSetDlg::ResolveSymbol(CString text)
{
    if (m_pAlertMgr == nullptr)
        return FALSE;
    CSymbolTableMgr* const table = m_pAlertMgr->GetSymbolTable();
    CLMSymbolListMgr* const list = m_pAlertMgr->GetLMSymbolListMgr();
    if (table == nullptr || list == nullptr)
        return FALSE;
    // The edit shows "code name": the code alone names the symbol.
    if (text.Find(' ', 1) > 0)
        text = text.Left(text.Find(' '));

    // With the text "ABC Some Name" only "ABC" gets this far. The upper-cased symbol is just the
    // starting value of id.
    const auto [symbol, exchange] = table->GetSymbolAndExchID(text);
    CString id = symbol;
    id.MakeUpper();
    // The code is tried first and the name after it. The search window opens when both lookups
    // return 0, and its choice then replaces id.
    if (table->LookUpSymbolGetString(kSymbolKeyText, text, exchange, id) == 0
        && table->LookUpNameGetSymbolID(text, id) == 0) {
        SymbolInfo chosen {};
        if (CLMSymbolListMgr::DoSearchUI(list, table, this, text, &chosen, 0, nullptr) != IDOK)
            return FALSE;
        id = CString(detail::FieldText(chosen.szSymbolID));
    }

    const ExchInfo* exchanges = nullptr;
    const int count = CStockKey::GetExchInfo(&exchanges);
    SymbolInfo info {};
    // An id from a lookup or from the search must still be known to the symbol list. The edit and
    // the members are filled from the list's record, not from what was typed.
    if (list->GetSymbolInfo(id, exchanges, count, &info) == 0)
        return FALSE;
    m_sSymbolID = CString(detail::FieldText(info.szSymbolID));
    m_sSymbolText = SymbolEditText(info);
    SetDlgItemText(IDC_SET_SYMBOL, m_sSymbolText);
    // The edit may have held this text already, without a change to tell the quote.
    ShowQuote();
    return TRUE;
}

// Builds the "code name" text that ResolveSymbol can cut apart again. On the default exchange the
// code goes without its exchange part; elsewhere, or without a symbol list, the full id is shown.
CString CAlertSetDlg::SymbolEditText(const SymbolInfo& info) const
{
    const CString id(detail::FieldText(info.szSymbolID));
    const CString name(detail::FieldText(info.szName));
    const CLMSymbolListMgr* const list = m_pAlertMgr != nullptr ? m_pAlertMgr->GetLMSymbolListMgr() : nullptr;
    CString text;
    if (list == nullptr || !list->IsDefaultExchange(info.nExchange)) {
        text.Format("%s %s", id.GetString(), name.GetString());
        return text;
    }
    CString code = id;
    // Reaching this line means the list was found, so m_pAlertMgr is not null. Without a table the
    // id is cut at its last point: "ABC.X" gives point 3 and the code "ABC", while an id that
    // starts with its single point stays whole.
    if (const CSymbolTableMgr* const table = m_pAlertMgr->GetSymbolTable()) {
        code = table->GetSymbolAndExchID(id).first;
    } else if (const int point = id.ReverseFind('.'); point > 0) {
        code = id.Left(point);
    }
    text.Format("%s %s", code.GetString(), name.GetString());
    return text;
}

// Without a manager the id is returned as it is. With a manager but no table the part before the
// last point is returned, which is empty for an id without a point.
CString CAlertSetDlg::ListSymbolCode(const CString& id) const
{
    if (id.IsEmpty() || m_pAlertMgr == nullptr)
        return id;
    if (const CSymbolTableMgr* const table = m_pAlertMgr->GetSymbolTable())
        return table->GetSymbolAndExchID(id).first;
    const int point = id.ReverseFind('.');
    return point >= 0 ? id.Left(point) : CString();
}

void CAlertSetDlg::OnSearch()
{
    const CString text = GetControlText(IDC_SET_SYMBOL);
    // The symbol shown already: the search opens empty, for another one.
    ResolveSymbol(text.CompareNoCase(m_sSymbolText) == 0 ? CString() : text);
}

void CAlertSetDlg::FillFields()
{
    m_cboField.ResetContent();
    for (const int field : detail::kAlertFields) {
        CString name;
        name.LoadString(detail::FieldNameResource(field));
        const int index = m_cboField.AddString(name);
        if (index >= 0)
            m_cboField.SetItemData(index, static_cast<DWORD_PTR>(field));
    }
    // The first entry is read back from the box instead of from kAlertFields, so the choice stays
    // right if the box orders its entries differently. Type 0 asks for the field's first
    // condition.
    if (m_cboField.GetCount() > 0)
        SelectField(static_cast<int>(m_cboField.GetItemData(0)), 0);
}

// Setting a combo box selection from code sends no change notification, so the conditions and the
// range are refreshed here. Both value boxes are reset on the way when the field has a range: a
// caller with values to show must set them afterwards. An unlisted field returns FALSE and changes
// nothing.
BOOL CAlertSetDlg::SelectField(int field, int type)
{
    int found = -1;
    for (int i = 0; i < m_cboField.GetCount() && found < 0; ++i)
        if (static_cast<int>(m_cboField.GetItemData(i)) == field)
            found = i;
    if (found < 0)
        return FALSE;
    m_cboField.SetCurSel(found);
    FillConditions(field, type);
    ApplyFieldRange(field);
    return TRUE;
}

// Type 0 selects the first condition offered. Another type that the field does not offer leaves
// the box without a selection; SelectedType then gives 0 and ConditionFromControls refuses.
void CAlertSetDlg::FillConditions(int field, int type)
{
    m_cboCondition.ResetContent();
    for (const int offered : detail::ConditionTypesOf(field)) {
        CString name;
        name.LoadString(IDS_CONDITION_NAME_BASE + static_cast<UINT>(offered));
        const int index = m_cboCondition.AddString(name);
        if (index >= 0)
            m_cboCondition.SetItemData(index, static_cast<DWORD_PTR>(offered));
    }
    if (type != 0) {
        for (int i = 0; i < m_cboCondition.GetCount(); ++i)
            if (static_cast<int>(m_cboCondition.GetItemData(i)) == type)
                m_cboCondition.SetCurSel(i);
        EnableValue2(type);
    } else if (m_cboCondition.GetCount() > 0) {
        m_cboCondition.SetCurSel(0);
        EnableValue2(static_cast<int>(m_cboCondition.GetItemData(0)));
    }
}

void CAlertSetDlg::EnableValue2(int type)
{
    CWnd* const arrows = GetDlgItem(IDC_SET_SPIN2);
    if (type == detail::kBetween) {
        m_spnValue1.EnableWindow(TRUE);
        m_spnValue2.EnableWindow(TRUE);
        if (arrows != nullptr)
            arrows->EnableWindow(TRUE);
    } else if (type >= detail::kCross && type <= detail::kLess) {
        // This is a range test, so it relies on the one-value types lying together between kCross
        // and kLess. A type outside it, other than kBetween, leaves the boxes as they were.
        m_spnValue1.EnableWindow(TRUE);
        m_spnValue2.SetValue(0);
        m_spnValue2.EnableWindow(FALSE);
        if (arrows != nullptr)
            arrows->EnableWindow(FALSE);
    }
}

// Sets the limits CheckValues tests against and the decimals used to convert between box values
// and stored text. A field without a range keeps the limits and decimals of the field before it.
void CAlertSetDlg::ApplyFieldRange(int field)
{
    const detail::ValueRange* const range = detail::ValueRangeOf(field);
    if (range == nullptr)
        return;
    m_nMin = range->lower;
    m_nMax = range->upper;
    m_nDecimal = range->decimals;
    for (CLMSpinBox* const box : { &m_spnValue1, &m_spnValue2 }) {
        box->SetDP(m_nDecimal);
        box->SetRange(m_nMin, m_nMax);
    }
    m_spnValue1.SetValue(m_nMin);
    m_spnValue2.SetValue(m_nMax);
}

void CAlertSetDlg::OnFieldChange()
{
    // The old condition may not exist for the new field, so type 0 starts again from the first one
    // offered.
    if (const int selected = m_cboField.GetCurSel(); selected >= 0)
        SelectField(static_cast<int>(m_cboField.GetItemData(selected)), 0);
}

void CAlertSetDlg::OnConditionChange()
{
    if (const int selected = m_cboCondition.GetCurSel(); selected >= 0)
        EnableValue2(static_cast<int>(m_cboCondition.GetItemData(selected)));
}

// Both limits are inclusive. On success the boxes hold what is to be stored, so FillAlertInfo must
// read them after this check, not before.
BOOL CAlertSetDlg::CheckValues(int type)
{
    // A box whose text is no number is refused as out of range: storing it would store an empty
    // threshold.
    const auto refuse = [this](CLMSpinBox& box, UINT message) {
        MessageBoxOf(message, MB_OK);
        box.SetFocus();
        // Selecting the whole text lets the next keystroke replace the refused value.
        box.SetSel(0, -1);
        return FALSE;
    };
    int a = 0;
    const BOOL hasA = m_spnValue1.GetValue(a);
    if (!hasA || a < m_nMin)
        return refuse(m_spnValue1, IDS_VALUE1_BELOW_MIN);
    if (a > m_nMax)
        return refuse(m_spnValue1, IDS_VALUE1_ABOVE_MAX);
    // The other types have one threshold, so the content of the second box cannot block them.
    if (type != detail::kBetween)
        return TRUE;
    int b = 0;
    const BOOL hasB = m_spnValue2.GetValue(b);
    if (!hasB || b < m_nMin)
        return refuse(m_spnValue2, IDS_VALUE2_BELOW_MIN);
    if (b > m_nMax)
        return refuse(m_spnValue2, IDS_VALUE2_ABOVE_MAX);
    // With 50 and 20 the user is asked whether to swap: Yes puts 20 and 50 in the boxes and
    // passes, No and Cancel both refuse. The limits need no second test, as both values have
    // already passed them.
    if (a > b) {
        if (MessageBoxOf(IDS_VALUE1_ABOVE_VALUE2, MB_YESNOCANCEL) != IDYES)
            return FALSE;
        m_spnValue1.SetValue(b);
        m_spnValue2.SetValue(a);
        return TRUE;
    }
    if (a == b) {
        MessageBoxOf(IDS_BETWEEN_VALUES_EQUAL, MB_OK);
        return FALSE;
    }
    return TRUE;
}

BOOL CAlertSetDlg::FillAlertInfo(AlertInfo* rec, int check)
{
    // Clearing the whole buffers leaves no bytes of an earlier value, and a box that cannot be
    // read leaves its value empty.
    std::memset(rec->Value1, 0, sizeof rec->Value1);
    std::memset(rec->Value2, 0, sizeof rec->Value2);
    rec->Type = SelectedType();
    rec->Field = SelectedField();
    rec->Check = check;
    // A field without a tick id keeps the one already in the record, which for
    // ConditionFromControls is what InitAlertInfo set.
    if (const std::optional<int> tick = detail::TickIDOf(rec->Field))
        rec->TickID = *tick;
    int value = 0;
    if (m_spnValue1.GetValue(value))
        detail::CopyCut(rec->Value1, detail::ValueText(value, m_nDecimal).view());
    if (m_spnValue2.GetValue(value))
        detail::CopyCut(rec->Value2, detail::ValueText(value, m_nDecimal).view());
    CString note;
    m_edtNote.GetWindowText(note);
    detail::CopyCut(rec->Note, note.view());
    return TRUE;
}

// Shows a record in the editing controls. For a new condition the defaults are written into the
// caller's record first. If the symbol or the field cannot be shown, the remaining controls keep
// their earlier content.
void CAlertSetDlg::LoadAlertInfo(const CString& symbol, AlertInfo* rec, BOOL isNew)
{
    if (isNew) {
        rec->Field = FIELD_TRADE;
        rec->Type = detail::kCross;
        detail::CopyCut(rec->Value1, "0");
        rec->Note[0] = '\0';
    }
    if (isNew && symbol.IsEmpty())
        SetDlgItemText(IDC_SET_SYMBOL, "");
    else if (!ResolveSymbol(symbol))
        return;
    if (!SelectField(rec->Field, rec->Type))
        return;
    // The values follow SelectField for two reasons: it resets the boxes to the ends of the range,
    // and it sets the m_nDecimal this conversion uses.
    m_spnValue1.SetValue(detail::SpinValueOf(detail::FieldText(rec->Value1), m_nDecimal));
    m_spnValue2.SetValue(detail::SpinValueOf(detail::FieldText(rec->Value2), m_nDecimal));
    m_edtNote.SetWindowText(CString(detail::FieldText(rec->Note)));
    ShowOptions(isNew ? nullptr : OptionsOf(rec));
}

// Compares by content, not by address, so a record built from the controls can be looked up. The
// owner is compared as well because two symbols may have equal conditions. The result is -1 for a
// condition that is in the map but has no row.
int CAlertSetDlg::FindListRow(const CString& symbol, const AlertInfo* rec) const
{
    for (int row = 0; row < m_lstAlert.GetItemCount(); ++row) {
        const AlertInfo* const condition = RowCondition(row);
        const CAlertItem* const owner = OwnerOf(condition);
        if (owner != nullptr && owner->IsSameID(symbol) && *condition == *rec)
            return row;
    }
    return -1;
}

bool CAlertSetDlg::ConditionFromControls(AlertInfo& out, BOOL check)
{
    const CString text = GetControlText(IDC_SET_SYMBOL);
    if (text.IsEmpty()) {
        MessageBoxOf(IDS_NO_SYMBOL_CHOSEN, MB_OK);
        return false;
    }
    // Unchanged text means m_sSymbolID is still current. Edited text is resolved here, before the
    // callers use m_sSymbolID for the options and for finding the item.
    if (text.CompareNoCase(m_sSymbolText) != 0 && !ResolveSymbol(text))
        return false;
    const int type = SelectedType();
    if (type == 0 || !CheckValues(type))
        return false;
    // FillAlertInfo does not set the whole record, so it needs an initialised one.
    InitAlertInfo(out);
    FillAlertInfo(&out, check);
    return true;
}

void CAlertSetDlg::OnAdd()
{
    AlertInfo added;
    detail::ConditionOptions options;
    // The condition comes first because the options are read for the symbol it resolves. A new
    // condition has no stored options, hence null.
    if (!ConditionFromControls(added, 1) || !OptionsFromControls(options, nullptr))
        return;

    // Testing before ItemFor means a refused duplicate does not leave a new, empty item in the
    // map.
    if (const CAlertItem* const existing = FindItem(m_sSymbolID); existing != nullptr && existing->HasAlertInfo(added)) {
        MessageBoxOf(IDS_CONDITION_EXISTS, MB_OK);
        if (const int row = FindListRow(m_sSymbolID, &added); row >= 0)
            SelectRowAlone(row);
        return;
    }
    CAlertItem* const item = ItemFor(m_sSymbolID);
    // The record goes to the item through release(). The raw pointer is kept because the options
    // are filed under it and the row refers to it.
    auto copy = std::make_unique<AlertInfo>(added);
    AlertInfo* const condition = copy.get();
    item->AddAlertInfo(copy.release());
    item->Options().Set(condition, options);

    SymbolInfo info {};
    // The count before the append is also the index of the new row: with 4 rows the new one is row
    // 4. If the symbol lookup fails the count stays the same and the selection is left alone.
    const int rows = m_lstAlert.GetItemCount();
    if (m_pAlertMgr != nullptr && m_pAlertMgr->GetSymbolInfo(m_sSymbolID, info) != 0)
        SetRow(-1, info, condition, TRUE);
    FitColumns();
    // The new row is the last one: it becomes the selected condition, in view, as if clicked.
    if (m_lstAlert.GetItemCount() > rows) {
        SelectRowAlone(rows);
        m_btnModify.EnableWindow(TRUE);
        m_btnDelete.EnableWindow(TRUE);
    }
    m_lstAlert.Invalidate();
    m_lstAlert.SetFocus();
}

void CAlertSetDlg::OnModify()
{
    if (m_lstAlert.GetSelectedCount() != 1)
        return;
    const int row = SelectedRow();
    AlertInfo* condition = RowCondition(row);
    CAlertItem* const owner = OwnerOf(condition);
    if (owner == nullptr)
        return;
    AlertInfo changed;
    detail::ConditionOptions options;
    const detail::ConditionOptions* const stored = OptionsOf(condition);
    if (!ConditionFromControls(changed, m_lstAlert.fnIsItemChecked(row)) || !OptionsFromControls(options, stored))
        return;
    // Compared before anything is written, since stored belongs to the owner's options. A
    // condition without stored options counts as unchanged when the controls hold none.
    const bool sameOptions = stored != nullptr ? *stored == options : options.IsEmpty();

    if (const CAlertItem* const existing = FindItem(m_sSymbolID); existing != nullptr && existing->HasAlertInfo(changed)) {
        // The match may be the edited row itself. With the same options nothing is written and the
        // row is selected again; another row, or a match without a row (-1), brings the message.
        const int found = FindListRow(m_sSymbolID, &changed);
        if (found == row && !sameOptions) {
            // Only the options change: the condition keeps its record and its evaluation state.
            owner->Options().Set(condition, options);
            m_lstAlert.SetItemText(row, 3, OptionsMark(condition));
            return;
        }
        if (found != row)
            MessageBoxOf(IDS_CONDITION_EXISTS, MB_OK);
        if (found >= 0)
            SelectRowAlone(found);
        return;
    }
    if (!owner->IsSameID(m_sSymbolID)) {
        // The condition moves to another symbol with its options; the old item stays, even
        // without conditions.
        CAlertItem* const target = ItemFor(m_sSymbolID);
        if (target->HasAlertInfo(changed)) {
            MessageBoxOf(IDS_CONDITION_EXISTS, MB_OK);
            return;
        }
        // The new values are already in the local record, so the old one can go first. The row
        // still refers to the removed record until it is rewritten or deleted below.
        owner->RemoveAlertInfo(condition);
        auto copy = std::make_unique<AlertInfo>(changed);
        condition = copy.get();
        target->AddAlertInfo(copy.release());
        target->Options().Set(condition, options);
    } else {
        if (*condition == changed && sameOptions)
            return;
        // The whole record is replaced, so the condition restarts from the default evaluation state.
        *condition = changed;
        // The assignment above also overwrote Owner, so it is set again.
        condition->Owner = owner;
        owner->Options().Set(condition, options);
    }

    SymbolInfo info {};
    if (m_pAlertMgr != nullptr && m_pAlertMgr->GetSymbolInfo(m_sSymbolID, info) != 0) {
        SetRow(row, info, condition, m_lstAlert.fnIsItemChecked(row));
    } else {
        // A row that cannot show the condition must not keep pointing at a record that is gone:
        // the condition stays in the working map without a row, as an added one would.
        m_lstAlert.DeleteItem(row);
    }
    FitColumns();
}

// Deletes the selected rows with their conditions, and an item as well once its last condition is
// gone.
void CAlertSetDlg::OnDelete()
{
    const UINT selected = m_lstAlert.GetSelectedCount();
    if (selected == 0 || MessageBoxOf(IDS_CONFIRM_DELETE, MB_YESNO) != IDYES)
        return;
    // The count is taken before the loop, but the row is looked up again in each round because a
    // deletion moves the later rows up: with rows 1 and 2 selected, the second one is at 1 after
    // the first has gone.
    for (UINT i = 0; i < selected; ++i) {
        const int row = SelectedRow();
        if (row < 0)
            break;
        // The condition and its owner are read through the row, so this has to come before
        // DeleteItem.
        AlertInfo* const condition = RowCondition(row);
        CAlertItem* const owner = OwnerOf(condition);
        m_lstAlert.DeleteItem(row);
        if (owner == nullptr)
            continue;
        // The id is copied while the item exists, as it is needed for the lookup and the map key.
        // The key is removed before the item is deleted, so the map does not hold a dangling
        // pointer.
        const CString id = owner->GetID();
        owner->RemoveAlertInfo(condition);
        if (CAlertItem* const filed = FindItem(id); filed != nullptr && filed->GetInfoCount() == 0) {
            m_mapAlert.RemoveKey(id);
            delete filed;
        }
    }
    if (m_lstAlert.GetItemCount() > 0) {
        ShowFirstRow();
    } else {
        m_btnModify.EnableWindow(FALSE);
        m_btnDelete.EnableWindow(FALSE);
        if (CWnd* const symbolEdit = GetDlgItem(IDC_SET_SYMBOL))
            symbolEdit->SetFocus();
    }
    FitColumns();
}
