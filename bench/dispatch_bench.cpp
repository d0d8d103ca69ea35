// The dispatch of a record against the size of the alert list: 100 to 100,000 symbols with alerts
// and 1 to 100 conditions a symbol, each point beside the raw floor of the same work. Run with
// --count (see CountMain) it delivers a fixed number of records for an instruction count instead
// (bench/instructions.sh).
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "platform/core/CString.h"
#include "platform/core/MapWalk.h"
#include "records/FieldAccess.h"

#include "bench/support/DispatchSession.h"
#include "bench/support/GeneratedSymbols.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using bench_support::DispatchSession;
using bench_support::GeneratedSymbolId;
using bench_support::Header;

// Symbols of the directory: the most that a point has with alerts, and one more without.
constexpr int kDirectorySymbols = 100001;
constexpr int kSymbolWithout = kDirectorySymbols - 1;

// Records of each symbol in turn, every symbol's records at prices that none of its conditions
// meets: eight rounds, or two at 100,000 symbols, whose eight would take a quarter of a gigabyte.
std::vector<std::vector<unsigned char>> CurveRecords(int symbols)
{
    return bench_support::QuietRecords(symbols, std::clamp(80000 / symbols, 2, 8));
}

// The raw floor: what any dispatch of these records must do, done as plainly as it can be. The
// record's key is formed from its code and exchange and looked up in an open-addressed table of
// the symbols with alerts; each condition of the symbol compares a field, read from the record as
// the library reads it, with its threshold parsed beforehand, and keeps its edge state (a
// condition fires as it starts to hold, and holds until it no longer does).
class RawFloor {
public:
    // From the loaded alert map, so that the floor compares what the manager compares.
    explicit RawFloor(const CAlertMap<CAlertItem>& map)
    {
        std::size_t count = 0;
        detail::ForEachItem<const CAlertItem>(map, [&count](const CString&, const CAlertItem*) { ++count; });
        m_slots.resize(count * 2 + 1);
        detail::ForEachItem<const CAlertItem>(map, [this](const CString& key, const CAlertItem* item) {
            if (item == nullptr)
                return;
            auto symbol = std::make_unique<Symbol>();
            symbol->key = key.GetString();
            for (int i = 0; i < item->GetInfoCount(); ++i)
                symbol->conditions.push_back(Parsed(*item->GetAlertInfo(i)));
            Slot& slot = m_slots[Free(symbol->key)];
            slot.hash = detail::CStringHash {}(symbol->key);
            slot.symbol = std::move(symbol);
        });
    }

    // The conditions that began to hold with the record.
    [[gnu::always_inline]] int Deliver(const AlertDataNotify::AlertData* record)
    {
        char key[24];
        const std::size_t code = strnlen(record->szCode, sizeof record->szCode);
        if (record->nExchange != 1)
            return 0;
        std::memcpy(key, record->szCode, code);
        std::memcpy(key + code, ".TW", 3);
        const std::string_view id(key, code + 3);
        const std::uint64_t hash = detail::CStringHash {}(id);
        for (std::size_t i = hash % m_slots.size();; i = i + 1 == m_slots.size() ? 0 : i + 1) {
            Slot& slot = m_slots[i];
            if (slot.symbol == nullptr)
                return 0;
            if (slot.hash == hash && slot.symbol->key == id) {
                ++m_found;
                return Evaluate(*slot.symbol, record);
            }
        }
    }
    // Records whose symbol the table held.
    long Found() const { return m_found; }

private:
    struct Condition {
        std::int32_t field;
        std::int32_t type;
        std::int32_t low;
        std::int32_t high;
        bool holding;
    };
    struct Symbol {
        std::string key;
        std::vector<Condition> conditions;
    };
    struct Slot {
        std::uint64_t hash = 0;
        std::unique_ptr<Symbol> symbol;
    };

    // Thresholds in the record's units: prices (fields 48 to 50) in hundredths, volumes in lots.
    static Condition Parsed(const AlertInfo& info)
    {
        const double scale = info.Field == 51 ? 1 : 100;
        const auto raw = [scale](const char* text) {
            return static_cast<std::int32_t>(std::clamp(std::strtod(text, nullptr) * scale, -2e9, 2e9));
        };
        return { info.Field, info.Type, raw(info.Value1), raw(info.Value2), false };
    }

    std::size_t Free(const std::string& key) const
    {
        std::size_t i = detail::CStringHash {}(key) % m_slots.size();
        while (m_slots[i].symbol != nullptr)
            i = i + 1 == m_slots.size() ? 0 : i + 1;
        return i;
    }

    static int Evaluate(Symbol& symbol, const AlertDataNotify::AlertData* record)
    {
        int began = 0;
        for (Condition& c : symbol.conditions) {
            const std::int32_t value = GetTickInt(record, c.field);
            bool holds = false;
            switch (c.type) {
            case 1: holds = value > c.low && value < c.high; break;
            case 3: holds = value > c.low; break;
            case 4: holds = value < c.low; break;
            default: break;
            }
            began += holds && !c.holding ? 1 : 0;
            c.holding = holds;
        }
        return began;
    }

    std::vector<Slot> m_slots;
    long m_found = 0;
};

// Every timed record goes through one of these, so that an instruction count can tell them from
// the warm-up: valgrind --tool=callgrind --toggle-collect='*TimedDelivery*' (or TimedRawFloor).
__attribute__((noinline)) void TimedDelivery(AlertDataNotify::AlertData* record) { AlertEventProc(record); }
__attribute__((noinline)) int TimedRawFloor(RawFloor& floor, const AlertDataNotify::AlertData* record)
{
    return floor.Deliver(record);
}

// Whether the session's items still get their records: a last price above 1,000,000 for the
// first symbol meets its first condition, and that alone, once.
bool FiresOnce()
{
    std::vector<unsigned char> record = bench_support::TradeRecord(GeneratedSymbolId(0), 100000100, 1000);
    const std::size_t before = DispatchSession::Fired();
    AlertEventProc(Header(record));
    return DispatchSession::Fired() == before + 1;
}

void BM_Dispatch(benchmark::State& state)
{
    const int symbols = static_cast<int>(state.range(0));
    const int conditions = static_cast<int>(state.range(1));
    DispatchSession session(symbols, conditions);
    if (!session.ok() || DispatchSession::LoadedConditions() != static_cast<long long>(symbols) * conditions) {
        state.SkipWithError("the alert list did not load whole");
        return;
    }
    std::vector<std::vector<unsigned char>> records = CurveRecords(symbols);
    for (auto& r : records)
        AlertEventProc(Header(r));
    std::size_t i = 0;
    for (auto _ : state) {
        TimedDelivery(Header(records[i]));
        if (++i == records.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    if (DispatchSession::Fired() != 0)
        state.SkipWithError("a quiet condition fired");
    else if (!FiresOnce())
        state.SkipWithError("a condition that a record meets did not fire once");
}

void BM_RawFloor(benchmark::State& state)
{
    const int symbols = static_cast<int>(state.range(0));
    const int conditions = static_cast<int>(state.range(1));
    DispatchSession session(symbols, conditions);
    if (!session.ok()) {
        state.SkipWithError("Init failed");
        return;
    }
    RawFloor floor(CVuRedodMgr::AlertMap());
    std::vector<std::vector<unsigned char>> records = CurveRecords(symbols);
    long began = 0;
    for (auto& r : records)
        began += floor.Deliver(Header(r));
    std::size_t i = 0;
    for (auto _ : state) {
        began += TimedRawFloor(floor, Header(records[i]));
        if (++i == records.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    if (began != 0)
        state.SkipWithError("a quiet condition held");
    else if (floor.Found() != static_cast<long>(records.size()) + static_cast<long>(state.iterations()))
        state.SkipWithError("a record's symbol was not found");
}

// The points: every pair of the sizes up to a million conditions, the dispatch and its floor one
// after the other. 100,000 symbols with 20 or 100 conditions each (two and ten million
// conditions) would hold 1.2 and 6 GB.
void RegisterPoints()
{
    for (const int symbols : { 100, 1000, 10000, 100000 })
        for (const int conditions : { 1, 5, 20, 100 }) {
            if (static_cast<long>(symbols) * conditions > 1000000)
                continue;
            benchmark::RegisterBenchmark("BM_Dispatch", BM_Dispatch)->Args({ symbols, conditions })->ArgNames({ "symbols", "conditions" });
            benchmark::RegisterBenchmark("BM_RawFloor", BM_RawFloor)->Args({ symbols, conditions })->ArgNames({ "symbols", "conditions" });
        }
}

// bench_dispatch --count dispatch|floor|absent SYMBOLS CONDITIONS RECORDS: starts the session,
// delivers every record of the curve once, then RECORDS records more through TimedDelivery (a
// record of a symbol without alerts, for absent) or TimedRawFloor, and prints how many it
// delivered; exit status 1 when the session does not start, a quiet condition fires or the
// records do not reach the conditions.
int CountMain(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s --count dispatch|floor|absent SYMBOLS CONDITIONS RECORDS\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[2];
    const int symbols = std::atoi(argv[3]);
    const int conditions = std::atoi(argv[4]);
    const long count = std::atol(argv[5]);
    if ((kind != "dispatch" && kind != "floor" && kind != "absent") || symbols <= 0 || symbols >= kDirectorySymbols
        || conditions <= 0 || count <= 0) {
        std::fprintf(stderr, "%s: bad --count arguments\n", argv[0]);
        return 2;
    }
    DispatchSession session(symbols, conditions);
    if (!session.ok() || DispatchSession::LoadedConditions() != static_cast<long long>(symbols) * conditions) {
        std::fprintf(stderr, "%s: the alert list did not load whole\n", argv[0]);
        return 1;
    }
    std::vector<std::vector<unsigned char>> records = CurveRecords(symbols);
    long began = 0;
    bool reached = true;
    if (kind == "floor") {
        RawFloor floor(CVuRedodMgr::AlertMap());
        for (auto& r : records)
            began += floor.Deliver(Header(r));
        for (long i = 0; i < count; ++i)
            began += TimedRawFloor(floor, Header(records[static_cast<std::size_t>(i) % records.size()]));
        reached = floor.Found() == static_cast<long>(records.size()) + count;
    } else {
        for (auto& r : records)
            AlertEventProc(Header(r));
        std::vector<unsigned char> absent = bench_support::TradeRecord(GeneratedSymbolId(kSymbolWithout), 10000, 1);
        for (long i = 0; i < count; ++i)
            TimedDelivery(kind == "absent" ? Header(absent) : Header(records[static_cast<std::size_t>(i) % records.size()]));
        began = static_cast<long>(DispatchSession::Fired());
        reached = FiresOnce();
    }
    if (began != 0) {
        std::fprintf(stderr, "%s: a quiet condition fired\n", argv[0]);
        return 1;
    }
    if (!reached) {
        std::fprintf(stderr, "%s: the records did not reach the conditions\n", argv[0]);
        return 1;
    }
    std::printf("delivered %ld\n", count);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bench_support::InstallGeneratedDirectory(kDirectorySymbols);
    CStockKey::SetExchInfo();
    if (argc > 1 && std::strcmp(argv[1], "--count") == 0)
        return CountMain(argc, argv);
    RegisterPoints();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
