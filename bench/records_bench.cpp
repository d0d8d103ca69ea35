// Cost of reading one field from an arriving record: a base field, a type-layer field, a tick field.
#include "records/Field.h"
#include "records/FieldAccess.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A type 2 quote record of 240 bytes followed by a type 1 tick record of 24 bytes, as the proxy
// delivers a stock's quote.
std::vector<unsigned char> MakeRecord()
{
    constexpr std::int32_t quoteLength = 240;
    constexpr std::int32_t tickLength = 24;
    std::vector<unsigned char> bytes(55 + quoteLength + tickLength, 0x11);
    const auto put = [&bytes](std::size_t at, std::int32_t value) { std::memcpy(bytes.data() + at, &value, 4); };
    put(27, 2);
    put(31, quoteLength);
    put(39, 1);
    put(43, tickLength);
    return bytes;
}

const AlertDataNotify::AlertData* RecordOf(const std::vector<unsigned char>& bytes)
{
    return reinterpret_cast<const AlertDataNotify::AlertData*>(bytes.data());
}

void BM_GetQuoteDoubleBaseField(benchmark::State& state)
{
    const auto bytes = MakeRecord();
    const auto* record = RecordOf(bytes);
    std::int32_t field = 6;
    double value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(field);
        value = GetQuoteDouble(record, field);
        benchmark::DoNotOptimize(value);
    }
    // Every byte of the record is 0x11, so the field holds a value.
    if (value == detail::kNoValueDouble)
        state.SkipWithError("the field was not found");
}
BENCHMARK(BM_GetQuoteDoubleBaseField);

void BM_GetQuoteDoubleTypeField(benchmark::State& state)
{
    const auto bytes = MakeRecord();
    const auto* record = RecordOf(bytes);
    std::int32_t field = 229;
    double value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(field);
        value = GetQuoteDouble(record, field);
        benchmark::DoNotOptimize(value);
    }
    // Every byte of the record is 0x11, so the field holds a value.
    if (value == detail::kNoValueDouble)
        state.SkipWithError("the field was not found");
}
BENCHMARK(BM_GetQuoteDoubleTypeField);

void BM_GetTickInt(benchmark::State& state)
{
    const auto bytes = MakeRecord();
    const auto* record = RecordOf(bytes);
    std::int32_t field = 48;
    std::int32_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(field);
        value = GetTickInt(record, field);
        benchmark::DoNotOptimize(value);
    }
    // Every byte of the record is 0x11, so the field holds a value.
    if (value == detail::kNoValue)
        state.SkipWithError("the field was not found");
}
BENCHMARK(BM_GetTickInt);

} // namespace
