// Cost of one watched field's value and text (GetFieldText) and of its number without the text
// (detail::GetFieldNumber), on a trade record of the simulated session.
#include "alerts/FieldText.h"

#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SimulatedSession.h"
#include "host/lmStock.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// The first trade of 2330.TW in the session: quote type 2 and tick type 1, the shape in which
// the proxy delivers a listed stock's trades.
const std::vector<unsigned char>& SessionRecord()
{
    static const std::vector<unsigned char> bytes = [] {
        const bundled::SymbolDirectory& directory = bundled::CurrentDirectory();
        bundled::SessionOptions options;
        options.date = 20240131;
        options.recordsPerSymbol = 50;
        const bundled::SimulatedSession session(directory, options);
        for (const bundled::FeedEvent& event : session.Events()) {
            if (event.symbolId == "2330.TW" && event.kind == 2)
                return bundled::BuildRecord(event);
        }
        throw std::runtime_error("the session has no trade of 2330.TW");
    }();
    return bytes;
}

const AlertDataNotify::AlertData* Record()
{
    return reinterpret_cast<const AlertDataNotify::AlertData*>(SessionRecord().data());
}

void BM_GetFieldText(benchmark::State& state)
{
    const auto* record = Record();
    auto field = static_cast<std::int32_t>(state.range(0));
    CString text;
    for (auto _ : state) {
        benchmark::DoNotOptimize(field);
        benchmark::DoNotOptimize(GetFieldText(record, field, text));
        benchmark::DoNotOptimize(text.GetString());
    }
}
BENCHMARK(BM_GetFieldText)->ArgName("field")->Arg(48)->Arg(49)->Arg(51)->Arg(14)->Arg(79);

void BM_GetFieldNumber(benchmark::State& state)
{
    const auto* record = Record();
    auto field = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(field);
        benchmark::DoNotOptimize(detail::GetFieldNumber(record, field));
    }
}
BENCHMARK(BM_GetFieldNumber)->ArgName("field")->Arg(48)->Arg(49)->Arg(51)->Arg(14)->Arg(79);

// The five watched fields of one record together, as a symbol with five conditions reads them.
void BM_GetFieldTextFiveFields(benchmark::State& state)
{
    const auto* record = Record();
    constexpr std::int32_t kFields[] = { 48, 49, 51, 14, 79 };
    CString text;
    for (auto _ : state) {
        for (const std::int32_t field : kFields) {
            benchmark::DoNotOptimize(GetFieldText(record, field, text));
            benchmark::DoNotOptimize(text.GetString());
        }
    }
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_GetFieldTextFiveFields);

// The host's symbol look-up alone: the floor under every field that needs a symbol attribute
// (a price's decimals, the symbol type of fields 48, 51 and 79).
void BM_HostStaticKey(benchmark::State& state)
{
    const char* id = "2330.TW";
    for (auto _ : state) {
        benchmark::DoNotOptimize(id);
        const CStaticKey key(id);
        benchmark::DoNotOptimize(key.GetDecimalPt());
    }
}
BENCHMARK(BM_HostStaticKey);

} // namespace
