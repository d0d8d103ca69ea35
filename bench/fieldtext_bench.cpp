// Cost of one watched field's value and text (GetFieldText) and of its number without the text
// (detail::GetFieldNumber), on a trade record of the simulated session.
#include "alerts/FieldText.h"

#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SimulatedSession.h"
#include "host/lmStock.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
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

// Whether the text and the number of a field agree as the evaluation relies on: the same raw value,
// a text that shows a value exactly when the number says so, and the number atof reads from it.
bool Agree(const AlertDataNotify::AlertData* record, std::int32_t field)
{
    CString text;
    const std::int32_t raw = GetFieldText(record, field, text);
    const detail::FieldNumber number = detail::GetFieldNumber(record, field);
    const bool shown = !text.IsEmpty() && text != "--";
    return number.raw == raw && number.shown == shown && (!shown || number.value == std::atof(text.GetString()));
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
    if (text.IsEmpty() || !Agree(record, field))
        state.SkipWithError("the field's text is empty or does not agree with its number");
}
BENCHMARK(BM_GetFieldText)->ArgName("field")->Arg(48)->Arg(49)->Arg(51)->Arg(14)->Arg(79);

void BM_GetFieldNumber(benchmark::State& state)
{
    const auto* record = Record();
    auto field = static_cast<std::int32_t>(state.range(0));
    detail::FieldNumber number;
    for (auto _ : state) {
        benchmark::DoNotOptimize(field);
        number = detail::GetFieldNumber(record, field);
        benchmark::DoNotOptimize(number);
    }
    if (!Agree(record, field))
        state.SkipWithError("the field's number does not agree with its text");
}
BENCHMARK(BM_GetFieldNumber)->ArgName("field")->Arg(48)->Arg(49)->Arg(51)->Arg(14)->Arg(79);

// The five watched fields of one record together, as a symbol with five conditions reads them.
void BM_GetFieldTextFiveFields(benchmark::State& state)
{
    const auto* record = Record();
    constexpr std::int32_t kFields[] = { 48, 49, 51, 14, 79 };
    CString text;
    std::size_t length = 0;
    for (auto _ : state) {
        length = 0;
        for (const std::int32_t field : kFields) {
            benchmark::DoNotOptimize(GetFieldText(record, field, text));
            benchmark::DoNotOptimize(text.GetString());
            length += static_cast<std::size_t>(text.GetLength());
        }
    }
    state.SetItemsProcessed(state.iterations() * 5);
    if (length == 0)
        state.SkipWithError("the fields' texts are empty");
}
BENCHMARK(BM_GetFieldTextFiveFields);

// The host's symbol look-up alone: the floor under every field that needs a symbol attribute
// (a price's decimals, the symbol type of fields 48, 51 and 79).
void BM_HostStaticKey(benchmark::State& state)
{
    const char* id = "2330.TW";
    int decimals = -1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(id);
        const CStaticKey key(id);
        decimals = key.GetDecimalPt();
        benchmark::DoNotOptimize(decimals);
    }
    // The bundled directory quotes 2330.TW in hundredths.
    if (decimals != 2)
        state.SkipWithError("the symbol's decimals are not those of the directory");
}
BENCHMARK(BM_HostStaticKey);

} // namespace
