// The settings dialog's options half: the frequency, cooldown, expiry, snooze and sound controls of
// the condition being edited, their checks, and the list's columns of options and of the day's
// firings.
#include "dialogs/AlertSetDlg.h"

#include "alerts/WallClock.h"
#include "manager/CVuRedodMgr.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "resources/DialogTemplates.h"
#include "resources/Resource.h"
#include "xml/XmlText.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>

namespace {

using detail::ConditionOptions;
using detail::Frequency;

// Moves the options of one condition between the dialog's controls and a ConditionOptions, and
// builds the list texts that sum them up. FillFrequencies has to run before ShowOptions, which
// picks the frequency by the item data stored there. OptionsFromControls is the way back and
// checks each entry as it reads it. OptionsMark and FiredTodayText only read: the one from the
// owner's stored options, the other from the shared day's history under its lock.
constexpr Frequency kFrequencies[] = { Frequency::EveryTime, Frequency::Once, Frequency::OnceADay };
// Only the count is checked here: the string IDs must also run in the order of the array, since
// FillFrequencies pairs them by index.
static_assert(IDS_FREQUENCY_LAST - IDS_FREQUENCY_FIRST + 1 == std::size(kFrequencies));

CString ResourceText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// A moment as the user types one, without its seconds when they are 0.
CString MomentEditText(detail::WallSeconds moment)
{
    // A text ending in "09:30:00" is shown ending in "09:30", while one ending in "09:30:15" stays
    // whole.
    std::string text = detail::MomentText(moment);
    if (text.ends_with(":00"))
        text.resize(text.size() - 3);
    return CString(std::string_view(text));
}

} // namespace

// Each entry carries its Frequency as item data, so readers go by that value and not by the
// entry's position.
void CAlertSetDlg::FillFrequencies()
{
    m_cboFrequency.ResetContent();
    for (std::size_t i = 0; i < std::size(kFrequencies); ++i) {
        const int index = m_cboFrequency.AddString(ResourceText(IDS_FREQUENCY_FIRST + static_cast<UINT>(i)));
        if (index >= 0)
            m_cboFrequency.SetItemData(index, static_cast<DWORD_PTR>(kFrequencies[i]));
    }
    m_cboFrequency.SetCurSel(0);
}

// Null both when no item owns the condition and when its owner holds no options for it;
// ShowOptions takes either as the defaults.
const ConditionOptions* CAlertSetDlg::OptionsOf(const AlertInfo* info) const
{
    const CAlertItem* const owner = OwnerOf(info);
    return owner != nullptr ? owner->Options().Find(info) : nullptr;
}

// Null shows default options, which also clears what the previous condition left in the controls.
// A cooldown of 0 appears as an empty box.
void CAlertSetDlg::ShowOptions(const ConditionOptions* options)
{
    const ConditionOptions none;
    const ConditionOptions& o = options != nullptr ? *options : none;
    for (int i = 0; i < m_cboFrequency.GetCount(); ++i)
        if (static_cast<Frequency>(m_cboFrequency.GetItemData(i)) == o.frequency)
            m_cboFrequency.SetCurSel(i);
    CString cooldown;
    if (o.cooldown > 0)
        cooldown.Format("%d", o.cooldown);
    SetDlgItemText(IDC_SET_COOLDOWN, cooldown);
    SetDlgItemText(IDC_SET_EXPIRY, o.expiry ? MomentEditText(*o.expiry) : CString());
    SetDlgItemText(IDC_SET_SNOOZE, o.snoozeUntil ? MomentEditText(*o.snoozeUntil) : CString());
    SetDlgItemText(IDC_SET_CONDITION_SOUND, o.sound);
}

// Stops at the first entry refused, with out already partly filled, so out is usable only after
// true. The stored options, null for none, serve only to recognise an unchanged expiry.
bool CAlertSetDlg::OptionsFromControls(ConditionOptions& out, const ConditionOptions* stored)
{
    // Returns false in every case, so that a failed check can report, select the entry for
    // retyping and leave in one statement.
    const auto refuse = [this](int id, UINT message) {
        MessageBoxOf(message, MB_OK);
        // The edits are not subclassed: the selection goes by message.
        if (CWnd* const edit = GetDlgItem(id)) {
            edit->SetFocus();
            edit->SendMessage(EM_SETSEL, 0, -1);
        }
        return false;
    };
    // An empty box is valid and means no moment; false comes only from text that cannot be read.
    const auto moment = [this](int id, std::optional<detail::WallSeconds>& field) {
        const CString text = GetControlText(id);
        field.reset();
        if (text.IsEmpty())
            return true;
        field = detail::ReadMoment(text.view());
        return field.has_value();
    };

    out = ConditionOptions {};
    if (const int selected = m_cboFrequency.GetCurSel(); selected >= 0)
        out.frequency = static_cast<Frequency>(m_cboFrequency.GetItemData(selected));
    if (const CString cooldown = GetControlText(IDC_SET_COOLDOWN); !cooldown.IsEmpty()) {
        const std::optional<std::int32_t> seconds = detail::ParseInt32(cooldown.view());
        if (!seconds || *seconds < 0)
            return refuse(IDC_SET_COOLDOWN, IDS_COOLDOWN_NOT_WHOLE);
        out.cooldown = *seconds;
    }
    if (!moment(IDC_SET_EXPIRY, out.expiry))
        return refuse(IDC_SET_EXPIRY, IDS_MOMENT_UNREADABLE);
    // An expiry that was stored may have passed since; it stays as it is, shown as expired.
    const bool newExpiry = stored == nullptr || stored->expiry != out.expiry;
    // With 10:00 now, a stored expiry of 09:30 passes unchanged, but 09:31 typed in its place is
    // refused, as is 10:00 itself. The clock is the one for the edited symbol.
    if (out.expiry && newExpiry && *out.expiry <= detail::WallNow(m_sSymbolID.view()))
        return refuse(IDC_SET_EXPIRY, IDS_EXPIRY_IN_PAST);
    if (!moment(IDC_SET_SNOOZE, out.snoozeUntil))
        return refuse(IDC_SET_SNOOZE, IDS_MOMENT_UNREADABLE);
    out.sound = GetControlText(IDC_SET_CONDITION_SOUND);
    std::error_code error;
    // With the error_code overload a path that cannot be examined counts as missing instead of
    // throwing.
    if (!out.sound.IsEmpty() && !std::filesystem::is_regular_file(out.sound.str(), error))
        return refuse(IDC_SET_CONDITION_SOUND, IDS_CONDITION_SOUND_MISSING);
    return true;
}

void CAlertSetDlg::OnBrowseConditionSound()
{
    CString title;
    title.LoadString(IDS_CHOOSE_SOUND_TITLE);
    CFileDialog chooser(TRUE, "wav", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "wav Files (*.wav)|*.wav|", this);
    // The structure keeps bare pointers, so title and current must outlive DoModal.
    chooser.m_ofn.lpstrTitle = title;
    const CString current = GetControlText(IDC_SET_CONDITION_SOUND);
    chooser.m_ofn.lpstrInitialDir = current.IsEmpty() ? m_sSoundPath : current;
    if (chooser.DoModal() == IDOK)
        SetDlgItemText(IDC_SET_CONDITION_SOUND, chooser.GetPathName());
}

// Joins the marks with single spaces in a fixed order; a condition that fires every time gets no
// frequency mark.
CString CAlertSetDlg::OptionsMark(const AlertInfo* info) const
{
    const CAlertItem* const owner = OwnerOf(info);
    const ConditionOptions* const o = owner != nullptr ? owner->Options().Find(info) : nullptr;
    if (o == nullptr)
        return CString();
    const detail::WallSeconds now = detail::WallNow(owner->GetID());
    CString mark;
    const auto add = [&mark](UINT id) {
        if (!mark.IsEmpty())
            mark += " ";
        mark += ResourceText(id);
    };
    if (o->frequency == Frequency::Once)
        add(IDS_MARK_ONCE);
    else if (o->frequency == Frequency::OnceADay)
        add(IDS_MARK_DAILY);
    if (o->cooldown > 0)
        add(IDS_MARK_COOLDOWN);
    if (o->expiry)
        add(*o->expiry <= now ? IDS_MARK_EXPIRED : IDS_MARK_EXPIRY);
    // A snooze that has ended is no longer worth a mark.
    if (o->snoozeUntil && *o->snoozeUntil > now)
        add(IDS_MARK_SNOOZE);
    if (!o->sound.IsEmpty())
        add(IDS_MARK_SOUND);
    return mark;
}

// Counts the history entries whose recorded condition equals this one, and keeps the latest time
// whatever their order. Empty when there are none.
CString CAlertSetDlg::FiredTodayText(const AlertInfo* info) const
{
    const CAlertItem* const owner = OwnerOf(info);
    if (owner == nullptr)
        return CString();
    int count = 0;
    long last = 0;
    {
        // The proxy's thread records firings into the day's history under this lock.
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        // The history found may be used only while the guard is held; just the count and the time
        // leave this block.
        CObject* found = nullptr;
        if (!CVuRedodMgr::HistMap().Lookup(owner->GetID(), found) || found == nullptr)
            return CString();
        const auto* const history = static_cast<const CAlertHistItem*>(found);
        for (int i = 0; i < history->GetInfoCount(); ++i) {
            const AlertHistInfo* const entry = history->GetHistInfo(i);
            if (entry == nullptr || !detail::SameCondition(entry->Info, *info))
                continue;
            ++count;
            last = std::max(last, static_cast<long>(entry->Time));
        }
    }
    if (count == 0)
        return CString();
    CString text;
    // The time is in seconds since midnight: 34205 gives 09:30:05.
    text.Format("%d %s %02ld:%02ld:%02ld", count, ResourceText(IDS_FIRED_TIMES).GetString(), last / 3600, last / 60 % 60,
                last % 60);
    return text;
}
