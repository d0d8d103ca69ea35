// The options a trader gives one alert condition beside its definition (how often it fires, a
// cooldown, an expiry, a snooze, a sound of its own), and the set of them an alert item owns.
#pragma once

#include "alerts/AlertInfo.h"
#include "alerts/WallClock.h"
#include "platform/core/CString.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace detail {

enum class Frequency : std::uint8_t {
    EveryTime,  // each time the condition comes true
    Once,       // the first firing unchecks the condition
    OnceADay,   // at most one firing per date of the records
};

// Every member at its default means no option: the condition fires as it always has.
struct ConditionOptions {
    Frequency frequency { Frequency::EveryTime };
    // Seconds of the records' clock after a firing in which the condition fires no more; 0 for none.
    std::int32_t cooldown {};
    // From this moment of the records' clock on, the condition fires no more.
    std::optional<WallSeconds> expiry;
    // Before this moment of the records' clock, the condition does not fire.
    std::optional<WallSeconds> snoozeUntil;
    // A sound file played in place of the alert map's sound; empty for that one.
    CString sound;

    bool IsEmpty() const;
    bool operator==(const ConditionOptions& other) const;
};

// The options of an item's conditions, by the condition's record. Only conditions that have
// options are held, and a set without any holds no more than a null pointer, so that an item
// without options is barely larger and its evaluation asks nothing. The item keeps the set in step
// with its list: a record it frees loses its options, a copy of the item copies them.
class ConditionOptionsSet {
public:
    ConditionOptionsSet();
    ~ConditionOptionsSet();
    ConditionOptionsSet(const ConditionOptionsSet&) = delete;
    ConditionOptionsSet& operator=(const ConditionOptionsSet&) = delete;

    bool Empty() const { return m_held == nullptr; }
    // The options of the condition; null when it has none.
    const ConditionOptions* Find(const AlertInfo* condition) const;
    // Gives the condition these options; empty options take its options away. What the options
    // remember of its firings stays while it has options.
    void Set(const AlertInfo* condition, const ConditionOptions& options);
    void Forget(const AlertInfo* condition);
    // Gives to what from had in other, with what they remember of its firings.
    void CopyFrom(const ConditionOptionsSet& other, const AlertInfo* from, const AlertInfo* to);

    // The evaluation's steps for a condition whose comparison fired on a record of the date
    // (YYYYMMDD) and time (seconds after midnight) given. BeginRecord forgets what the previous
    // record's firings left. Admit is false when an option suppresses the firing; a firing it lets
    // through is remembered for the cooldown and once a day. AfterFiring, once the firing has
    // been reported, unchecks a condition that fires once and takes the first sound of its own.
    void BeginRecord();
    bool Admit(const AlertInfo* condition, long date, long time);
    // A firing of the condition at that date and time that happened before this set existed (the
    // day's history, read back at a start): the cooldown and once a day count from it as from a
    // firing Admit let through.
    void Remember(const AlertInfo* condition, long date, long time);
    void AfterFiring(AlertInfo& condition);

    // What the firings of the record last evaluated left for the manager: the sound to play in
    // place of the map's (empty for that one), and whether a condition unchecked itself, so that
    // the alert list is to be saved. Nothing is left by a set without options.
    const CString& FiredSound() const;
    bool Unchecked() const;

private:
    struct Entry {
        const AlertInfo* condition {};
        ConditionOptions options;
        // The records' moment of the latest firing let through.
        std::optional<WallSeconds> lastFired;
    };
    struct Held;
    Entry* EntryOf(const AlertInfo* condition) const;
    Held& Hold();

    // Null while no condition has options.
    std::unique_ptr<Held> m_held;
};

} // namespace detail
