// The alert conditions' options and the item's set of them: their comparison, and the gate the
// evaluation puts a firing through.
#include "alerts/ConditionOptions.h"

#include <algorithm>

namespace detail {

bool ConditionOptions::IsEmpty() const
{
    return frequency == Frequency::EveryTime && cooldown == 0 && !expiry && !snoozeUntil && sound.IsEmpty();
}

bool ConditionOptions::operator==(const ConditionOptions& other) const
{
    return frequency == other.frequency && cooldown == other.cooldown && expiry == other.expiry
        && snoozeUntil == other.snoozeUntil && sound == other.sound;
}

// Conditions with options are few, so a list searched from the front beats a hash.
struct ConditionOptionsSet::Held {
    std::vector<Entry> entries;
    CString firedSound;
    bool unchecked {};
    // The moment of midnight of the date last asked for: the records of a session share their
    // date, so the calendar is worked out once a day.
    long date {};
    std::optional<WallSeconds> midnight;
};

ConditionOptionsSet::ConditionOptionsSet() = default;
ConditionOptionsSet::~ConditionOptionsSet() = default;

ConditionOptionsSet::Held& ConditionOptionsSet::Hold()
{
    if (!m_held)
        m_held = std::make_unique<Held>();
    return *m_held;
}

ConditionOptionsSet::Entry* ConditionOptionsSet::EntryOf(const AlertInfo* condition) const
{
    if (!m_held)
        return nullptr;
    const auto found = std::find_if(m_held->entries.begin(), m_held->entries.end(),
                                    [condition](const Entry& e) { return e.condition == condition; });
    return found != m_held->entries.end() ? &*found : nullptr;
}

const ConditionOptions* ConditionOptionsSet::Find(const AlertInfo* condition) const
{
    const Entry* const entry = EntryOf(condition);
    return entry != nullptr ? &entry->options : nullptr;
}

void ConditionOptionsSet::Set(const AlertInfo* condition, const ConditionOptions& options)
{
    if (condition == nullptr)
        return;
    if (options.IsEmpty()) {
        Forget(condition);
        return;
    }
    if (Entry* const entry = EntryOf(condition)) {
        entry->options = options;
        return;
    }
    Hold().entries.push_back({ condition, options, std::nullopt });
}

void ConditionOptionsSet::Forget(const AlertInfo* condition)
{
    if (!m_held)
        return;
    std::erase_if(m_held->entries, [condition](const Entry& e) { return e.condition == condition; });
    if (m_held->entries.empty())
        m_held.reset();
}

void ConditionOptionsSet::CopyFrom(const ConditionOptionsSet& other, const AlertInfo* from, const AlertInfo* to)
{
    const Entry* const source = other.EntryOf(from);
    if (source == nullptr || to == nullptr)
        return;
    Forget(to);
    Hold().entries.push_back({ to, source->options, source->lastFired });
}

void ConditionOptionsSet::BeginRecord()
{
    if (!m_held)
        return;
    m_held->firedSound.Empty();
    m_held->unchecked = false;
}

const CString& ConditionOptionsSet::FiredSound() const
{
    static const CString none;
    return m_held ? m_held->firedSound : none;
}

bool ConditionOptionsSet::Unchecked() const
{
    return m_held && m_held->unchecked;
}

bool ConditionOptionsSet::Admit(const AlertInfo* condition, long date, long time)
{
    Entry* const entry = EntryOf(condition);
    if (entry == nullptr)
        return true;
    if (date != m_held->date) {
        m_held->date = date;
        m_held->midnight = WallMoment(date, 0);
    }
    // A record without a calendar date gives no moment to compare: its firing passes as it would
    // without options, and is not remembered.
    if (!m_held->midnight || time < 0 || time >= kSecondsPerDay)
        return true;
    const WallSeconds midnight = *m_held->midnight;
    const WallSeconds now = midnight + time;
    const ConditionOptions& o = entry->options;
    if (o.expiry && now >= *o.expiry)
        return false;
    if (o.snoozeUntil && now < *o.snoozeUntil)
        return false;
    if (entry->lastFired) {
        const WallSeconds last = *entry->lastFired;
        if (o.frequency == Frequency::OnceADay && last >= midnight && last < midnight + kSecondsPerDay)
            return false;
        // A record older than the last firing (a replay started again) is no firing within the
        // cooldown.
        if (o.cooldown > 0 && now >= last && now - last < o.cooldown)
            return false;
    }
    entry->lastFired = now;
    return true;
}

void ConditionOptionsSet::Remember(const AlertInfo* condition, long date, long time)
{
    Entry* const entry = EntryOf(condition);
    if (entry == nullptr || time < 0 || time >= kSecondsPerDay)
        return;
    const std::optional<WallSeconds> moment = WallMoment(date, time);
    if (moment && (!entry->lastFired || *moment > *entry->lastFired))
        entry->lastFired = moment;
}

void ConditionOptionsSet::AfterFiring(AlertInfo& condition)
{
    const Entry* const entry = EntryOf(&condition);
    if (entry == nullptr)
        return;
    if (entry->options.frequency == Frequency::Once && condition.Check != 0) {
        condition.Check = 0;
        m_held->unchecked = true;
    }
    if (m_held->firedSound.IsEmpty() && !entry->options.sound.IsEmpty())
        m_held->firedSound = entry->options.sound;
}

} // namespace detail
