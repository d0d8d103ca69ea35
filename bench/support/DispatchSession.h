// A manager started on a generated alert list, and the trade records played through it, for the
// benchmarks of a record's dispatch.
#pragma once

#include "alerts/AlertItem.h"
#include "host/bundled/AlertDataCenterControl.h"
#include "host/bundled/RecordBuilder.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "platform/core/MapWalk.h"

#include "bench/support/GeneratedSymbols.h"
#include "tests/support/AlertList.h"
#include "tests/support/Conditions.h"
#include "tests/support/HostedManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench_support {

// Conditions the traded records around 100.00 never meet, taken in turn: last above 1e6, bid below
// 0.5, ask between 5000 and 6000, volume above 1e9 lots, last below 0.01. From the sixth on each
// kind comes again with another threshold that prices near 100.00 do not meet either.
inline void AddQuietConditions(CAlertItem& item, int count)
{
    using testing_support::MakeCondition;
    for (int i = 0; i < count; ++i) {
        const int round = i / 5;
        const std::string n = std::to_string(round);
        const std::string cents = std::to_string(50 - round % 50);
        switch (i % 5) {
        case 0: item.AddAlertInfo(new AlertInfo(MakeCondition(3, 48, 1, ("100000" + n).c_str()))); break;
        case 1: item.AddAlertInfo(new AlertInfo(MakeCondition(4, 49, 1, round == 0 ? "0.5" : ("0." + cents).c_str()))); break;
        case 2: item.AddAlertInfo(new AlertInfo(MakeCondition(1, 50, 1, ("500" + n).c_str(), ("600" + n).c_str()))); break;
        case 3: item.AddAlertInfo(new AlertInfo(MakeCondition(3, 51, 1, ("100000000" + n).c_str()))); break;
        default: item.AddAlertInfo(new AlertInfo(MakeCondition(4, 48, 1, round == 0 ? "0.01" : ("0.0" + std::to_string(1 + round % 9)).c_str()))); break;
        }
    }
}

// A traded tick of the symbol at last, bid a tick below, ask a tick above, volume 5 lots.
inline std::vector<unsigned char> TradeRecord(const std::string& symbol, std::int32_t last, std::int32_t tickNo)
{
    bundled::FeedEvent event;
    event.time = 90507;
    event.symbolId = symbol;
    event.kind = 2;
    event.quoteType = 1;
    event.tickType = 1;
    event.tickNo = tickNo;
    event.quoteFields = { { 3, 1704427200 }, { 6, 10000 } };
    event.tickFields = { { 47, 32707 }, { 48, last }, { 49, last - 5 }, { 50, last + 5 }, { 51, 5 } };
    return bundled::BuildRecord(event);
}

inline AlertDataNotify::AlertData* Header(std::vector<unsigned char>& bytes)
{
    return reinterpret_cast<AlertDataNotify::AlertData*>(bytes.data());
}

// rounds records per symbol of the first symbols generated symbols, at prices wandering around
// 100.00 with rising tick numbers, so that consecutive records of one symbol differ as in a
// session.
inline std::vector<std::vector<unsigned char>> QuietRecords(int symbols, int rounds = 8)
{
    std::vector<std::vector<unsigned char>> records;
    records.reserve(static_cast<std::size_t>(symbols) * static_cast<std::size_t>(rounds));
    for (int round = 0; round < rounds; ++round)
        for (int n = 0; n < symbols; ++n)
            records.push_back(TradeRecord(GeneratedSymbolId(n), 10000 + ((n + round * 7) % 40) * 5 - 100, round + 1));
    return records;
}

// A manager on a data folder whose alert list holds items of the first symbols generated symbols
// with conditions quiet conditions each, plus the items of firing with one condition met by every
// record (a tick volume above 1). Started (initialised from the folder) at once, or by Start when
// the caller measures the start.
class DispatchSession {
public:
    DispatchSession(int symbols, int conditions, const std::vector<std::string>& firing = {}, bool start = true)
    {
        {
            CAlertMap<CAlertItem> map;
            for (int n = 0; n < symbols; ++n) {
                const std::string id = GeneratedSymbolId(n);
                auto* item = new CAlertItem(id.c_str());
                AddQuietConditions(*item, conditions);
                map.SetAt(id.c_str(), item);
            }
            for (const std::string& id : firing)
                map.SetAt(id.c_str(), testing_support::NewItem(id.c_str(), { testing_support::MakeCondition(3, 51, 1, "1") }));
            m_saved = testing_support::SaveAlertList(m_folder.Path(), map);
        }
        if (start)
            Start();
    }
    ~DispatchSession()
    {
        m_manager.Fini();
        bundled::ClearAlertCenterArrivals();
    }
    DispatchSession(const DispatchSession&) = delete;
    DispatchSession& operator=(const DispatchSession&) = delete;

    bool Start()
    {
        const CString folder = m_folder.String().c_str();
        m_ok = m_saved && m_manager.Init(folder, "u", nullptr, folder + "/") == 1;
        return m_ok;
    }
    bool ok() const { return m_ok; }
    // Alerts the alert center received since the session started (or the last clear).
    static std::size_t Fired() { return bundled::AlertCenterArrivals().size(); }
    // The conditions of the loaded alert list, all items together.
    static long long LoadedConditions()
    {
        long long total = 0;
        detail::ForEachItem<const CAlertItem>(CVuRedodMgr::AlertMap(), [&total](const CString&, const CAlertItem* item) {
            if (item != nullptr)
                total += item->GetInfoCount();
        });
        return total;
    }

private:
    const testing_support::CleanProcessState m_state;
    // The firings are counted from the alert center's record of them.
    const bundled::ScopedArrivalRecording m_recording;
    const testing_support::TempFolder m_folder { "dbench" };
    testing_support::HostedManager m_manager;
    bool m_saved = false;
    bool m_ok = false;
};

} // namespace bench_support
