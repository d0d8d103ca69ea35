// Load and save of an "AlertList.xml" of 10,000 conditions over 2,000 symbols, as the manager loads
// it at start-up and the settings dialog saves it on OK: warm, again and again in one process, and
// the first of a process, each in a fresh process of its own (this program run again with
// --first-load or --first-save), where the parser, the code page and the heap are met anew.
#include "alerts/AlertItem.h"
#include "host/bundled/HostSettings.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/MapWalk.h"
#include "platform/core/Mbcs.h"
#include "xml/XMLDOMParser.h"

#include "bench/support/FreshProcess.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kSymbols = 2000;
constexpr int kConditionsPerSymbol = 5;

// A list as the Windows version writes it in Big5: every field and condition type, thresholds
// with and without a point, and notes with Chinese text (台積電) and escaped characters.
std::string MakeAlertList()
{
    std::string text = "<?xml version='1.0' encoding='big5' ?>\n<Result>\n<AlertList>\n";
    const int fields[] = { 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    char line[400];
    for (int s = 0; s < kSymbols; ++s)
        for (int c = 0; c < kConditionsPerSymbol; ++c) {
            const int n = s * kConditionsPerSymbol + c;
            std::snprintf(line, sizeof line,
                          "\t<List ID='%d.TW' Type='%d' Field='%d' TickID ='0' Value1='%d.%02d' Value2='%d' "
                          "Check='%d' Note='\xa5\x78\xbf\x6e\xb9\x71 &amp; note %d' />\n",
                          1000 + s, 1 + n % 4, fields[n % 13], 10 + n % 500, n % 100, 600 + n % 50, n % 3 != 0, n);
            text += line;
        }
    text += "</AlertList>\n<AlertSound>\n\t<List Enable='1' Path='/usr/share/sounds/ding.wav'/>\n</AlertSound>\n</Result>\n";
    return text;
}

// A folder of its own holding the list, removed at the end.
class ListFolder {
public:
    ListFolder() { std::ofstream(Path(), std::ios::binary) << MakeAlertList(); }
    std::string Path() const { return (m_folder / detail::kAlertListFile).string(); }

private:
    const testing_support::TempFolder m_folder { "bench" };
};

void Setup()
{
    SetProcessCodePage(CP_BIG5);
    bundled::SetTraditionChinese(true);
}

// The conditions of all items of the map.
long ConditionsOf(CAlertMap<CAlertItem>& map)
{
    long total = 0;
    detail::ForEachItem<const CAlertItem>(map, [&total](const CString&, const CAlertItem* item) {
        if (item != nullptr)
            total += item->GetInfoCount();
    });
    return total;
}

bool LoadedWhole(CAlertMap<CAlertItem>& map)
{
    return map.GetCount() == kSymbols && ConditionsOf(map) == kSymbols * kConditionsPerSymbol;
}

// Whether the list at path loads, whole.
bool LoadsWhole(const std::string& path)
{
    CAlertMap<CAlertItem> map;
    return CXMLDOMParser(path.c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &map) && LoadedWhole(map);
}

void BM_LoadAlertList(benchmark::State& state)
{
    Setup();
    const ListFolder folder;
    CXMLDOMParser parser(folder.Path().c_str());
    CAlertMap<CAlertItem> map;
    for (auto _ : state) {
        map.RemoveAllItems();
        if (!parser.Load(detail::kAlertListPath, detail::kAlertSoundPath, &map)) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(map.GetCount());
    }
    state.counters["conditions"] = static_cast<double>(ConditionsOf(map));
    if (!LoadedWhole(map))
        state.SkipWithError("the list did not load whole");
}
BENCHMARK(BM_LoadAlertList)->Unit(benchmark::kMillisecond);

// The save includes forcing the file to disk, so its time depends on the storage under /tmp.
void BM_SaveAlertList(benchmark::State& state)
{
    Setup();
    const ListFolder folder;
    CXMLDOMParser parser(folder.Path().c_str());
    CAlertMap<CAlertItem> map;
    if (!parser.Load(detail::kAlertListPath, detail::kAlertSoundPath, &map)) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state)
        if (!parser.Save(detail::kAlertListElement, detail::kAlertSoundElement, &map, 0)) {
            state.SkipWithError("save failed");
            return;
        }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(folder.Path()));
    if (!LoadsWhole(folder.Path()))
        state.SkipWithError("the saved list does not load whole");
}
BENCHMARK(BM_SaveAlertList)->Unit(benchmark::kMillisecond);

// The time of one load or save in a fresh process, which writes it in nanoseconds, and the
// conditions the list held, to its standard output.
bool TimedInFreshProcess(benchmark::State& state, const char* flag, const std::string& path)
{
    const std::optional<std::string> out = bench_support::RunSelf({ flag, path });
    long long ns = 0;
    long conditions = 0;
    if (!out || std::sscanf(out->c_str(), "%lld %ld", &ns, &conditions) != 2) {
        state.SkipWithError("the fresh process failed");
        return false;
    }
    if (conditions != kSymbols * kConditionsPerSymbol) {
        state.SkipWithError("the list did not load whole in the fresh process");
        return false;
    }
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
    return true;
}

void BM_LoadAlertListFirstInProcess(benchmark::State& state)
{
    const ListFolder folder;
    for (auto _ : state)
        if (!TimedInFreshProcess(state, "--first-load", folder.Path()))
            return;
}
BENCHMARK(BM_LoadAlertListFirstInProcess)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The process loads the list (not timed) and saves it over itself: its first save.
void BM_SaveAlertListFirstInProcess(benchmark::State& state)
{
    const ListFolder folder;
    for (auto _ : state)
        if (!TimedInFreshProcess(state, "--first-save", folder.Path()))
            return;
    if (!LoadsWhole(folder.Path()))
        state.SkipWithError("the saved list does not load whole");
}
BENCHMARK(BM_SaveAlertListFirstInProcess)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The text alone, without the disk: what the save costs before the file system is involved.
void BM_BuildAlertListText(benchmark::State& state)
{
    Setup();
    const ListFolder folder;
    CAlertMap<CAlertItem> map;
    if (!CXMLDOMParser(folder.Path().c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &map)) {
        state.SkipWithError("load failed");
        return;
    }
    CString text;
    for (auto _ : state) {
        text.Empty();
        map.WriteXmlText(detail::kAlertListElement, detail::kAlertSoundElement, text);
        benchmark::DoNotOptimize(text.GetLength());
    }
    // An element for each condition and one for the sound.
    long elements = 0;
    for (const char* at = text.GetString(); (at = std::strstr(at, "<List")) != nullptr; ++at)
        ++elements;
    if (elements != kSymbols * kConditionsPerSymbol + 1)
        state.SkipWithError("the text does not hold every condition");
}
BENCHMARK(BM_BuildAlertListText)->Unit(benchmark::kMillisecond);

// The fresh process of the first-in-process benchmarks: one load (--first-load) or one save after an
// untimed load (--first-save) of the list at path, its time and the conditions loaded written out.
int FirstInProcess(const std::string& flag, const std::string& path)
{
    using Clock = std::chrono::steady_clock;
    Setup();
    CAlertMap<CAlertItem> map;
    Clock::duration elapsed {};
    if (flag == "--first-load") {
        const Clock::time_point start = Clock::now();
        CXMLDOMParser parser(path.c_str());
        const BOOL loaded = parser.Load(detail::kAlertListPath, detail::kAlertSoundPath, &map);
        elapsed = Clock::now() - start;
        if (!loaded)
            return 1;
    } else {
        CXMLDOMParser parser(path.c_str());
        if (!parser.Load(detail::kAlertListPath, detail::kAlertSoundPath, &map))
            return 1;
        const Clock::time_point start = Clock::now();
        const BOOL saved = parser.Save(detail::kAlertListElement, detail::kAlertSoundElement, &map, 0);
        elapsed = Clock::now() - start;
        if (!saved)
            return 1;
    }
    std::printf("%lld %ld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()),
                ConditionsOf(map));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (std::strcmp(argv[1], "--first-load") == 0 || std::strcmp(argv[1], "--first-save") == 0))
        return FirstInProcess(argv[1], argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
