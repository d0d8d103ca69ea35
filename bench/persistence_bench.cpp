// Load and save of an "AlertList.xml" as the manager loads it at start-up and the settings dialog
// saves it on OK: 10,000 conditions over 2,000 symbols, and for the load also 1,000,000 over
// 200,000. Each load stands beside the bare libxml2 parse and free of the same file, its floor.
// Warm, again and again in one process, and the first of a process, each in a fresh process of its
// own (this program run again with --first), where the parser, the code page and the heap are met
// anew. "--count load|parse CONDITIONS" loads or parses once, for callgrind
// (bench/load_instructions.sh).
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
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kConditionsPerSymbol = 5;
constexpr long kSmall = 10'000;
constexpr long kLarge = 1'000'000;

// A list of that many conditions as the Windows version writes it in Big5: every field and
// condition type, thresholds with and without a point, and notes with Chinese text (台積電) and
// escaped characters.
std::string MakeAlertList(long conditions)
{
    std::string text = "<?xml version='1.0' encoding='big5' ?>\n<Result>\n<AlertList>\n";
    text.reserve(static_cast<std::size_t>(conditions) * 140);
    const int fields[] = { 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    char line[400];
    for (long s = 0; s < conditions / kConditionsPerSymbol; ++s)
        for (int c = 0; c < kConditionsPerSymbol; ++c) {
            const long n = s * kConditionsPerSymbol + c;
            std::snprintf(line, sizeof line,
                          "\t<List ID='%ld.TW' Type='%ld' Field='%d' TickID ='0' Value1='%ld.%02ld' Value2='%ld' "
                          "Check='%d' Note='\xa5\x78\xbf\x6e\xb9\x71 &amp; note %ld' />\n",
                          1000 + s, 1 + n % 4, fields[n % 13], 10 + n % 500, n % 100, 600 + n % 50, n % 3 != 0, n);
            text += line;
        }
    text += "</AlertList>\n<AlertSound>\n\t<List Enable='1' Path='/usr/share/sounds/ding.wav'/>\n</AlertSound>\n</Result>\n";
    return text;
}

// A folder of its own holding the list, removed at the end.
class ListFolder {
public:
    explicit ListFolder(long conditions) { std::ofstream(Path(), std::ios::binary) << MakeAlertList(conditions); }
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

bool LoadedWhole(CAlertMap<CAlertItem>& map, long conditions)
{
    return map.GetCount() == conditions / kConditionsPerSymbol && ConditionsOf(map) == conditions
        && map.m_bSoundEnable == 1;
}

// Whether the list at path loads, whole.
bool LoadsWhole(const std::string& path, long conditions)
{
    CAlertMap<CAlertItem> map;
    return CXMLDOMParser(path.c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &map)
        && LoadedWhole(map, conditions);
}

// The tree of the file at path as the loader's parse options build it; null when it does not parse.
xmlDoc* ParseTree(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    xmlDoc* const doc = xmlReadFd(fd, path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT);
    ::close(fd);
    return doc;
}

// The floor of a load: libxml2 reads the same file into a tree and frees it.
__attribute__((noinline)) bool TimedParse(const std::string& path)
{
    xmlDoc* const doc = ParseTree(path);
    xmlFreeDoc(doc);
    return doc != nullptr;
}

// The List elements of the list section of the file's tree, for a parse to check its result; -1
// when the file does not parse.
long ListElementsOf(const std::string& path)
{
    xmlDoc* const doc = ParseTree(path);
    if (doc == nullptr)
        return -1;
    long elements = 0;
    for (const xmlNode* section = xmlDocGetRootElement(doc)->children; section != nullptr; section = section->next)
        if (section->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(section->name), "AlertList") == 0)
            for (const xmlNode* node = section->children; node != nullptr; node = node->next)
                elements += node->type == XML_ELEMENT_NODE ? 1 : 0;
    xmlFreeDoc(doc);
    return elements;
}

__attribute__((noinline)) BOOL TimedLoad(const std::string& path, CAlertMap<CAlertItem>& map)
{
    return CXMLDOMParser(path.c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &map);
}

void BM_LoadAlertList(benchmark::State& state)
{
    Setup();
    const long conditions = state.range(0);
    const ListFolder folder(conditions);
    CAlertMap<CAlertItem> map;
    for (auto _ : state) {
        map.RemoveAllItems();
        if (!TimedLoad(folder.Path(), map)) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(map.GetCount());
    }
    state.counters["conditions"] = static_cast<double>(ConditionsOf(map));
    if (!LoadedWhole(map, conditions))
        state.SkipWithError("the list did not load whole");
}
BENCHMARK(BM_LoadAlertList)->Arg(kSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAlertList)->Arg(kLarge)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ParseAlertListBare(benchmark::State& state)
{
    Setup();
    const long conditions = state.range(0);
    const ListFolder folder(conditions);
    for (auto _ : state)
        if (!TimedParse(folder.Path())) {
            state.SkipWithError("parse failed");
            return;
        }
    const long elements = ListElementsOf(folder.Path());
    state.counters["conditions"] = static_cast<double>(elements);
    if (elements != conditions)
        state.SkipWithError("the tree does not hold every condition");
}
BENCHMARK(BM_ParseAlertListBare)->Arg(kSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAlertListBare)->Arg(kLarge)->Iterations(3)->Unit(benchmark::kMillisecond);

// The save includes forcing the file to disk, so its time depends on the storage under /tmp.
void BM_SaveAlertList(benchmark::State& state)
{
    Setup();
    const ListFolder folder(kSmall);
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
    if (!LoadsWhole(folder.Path(), kSmall))
        state.SkipWithError("the saved list does not load whole");
}
BENCHMARK(BM_SaveAlertList)->Unit(benchmark::kMillisecond);

// The time of one load, parse or save in a fresh process, which writes it in nanoseconds and the
// conditions the list held to its standard output.
bool TimedInFreshProcess(benchmark::State& state, const char* what, const std::string& path, long conditions)
{
    const std::optional<std::string> out = bench_support::RunSelf({ "--first", what, path });
    long long ns = 0;
    long held = 0;
    if (!out || std::sscanf(out->c_str(), "%lld %ld", &ns, &held) != 2) {
        state.SkipWithError("the fresh process failed");
        return false;
    }
    if (held != conditions) {
        state.SkipWithError("the list did not load whole in the fresh process");
        return false;
    }
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
    return true;
}

void BM_LoadAlertListFirstInProcess(benchmark::State& state)
{
    const ListFolder folder(state.range(0));
    for (auto _ : state)
        if (!TimedInFreshProcess(state, "load", folder.Path(), state.range(0)))
            return;
}
BENCHMARK(BM_LoadAlertListFirstInProcess)->Arg(kSmall)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAlertListFirstInProcess)->Arg(kLarge)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ParseAlertListBareFirstInProcess(benchmark::State& state)
{
    const ListFolder folder(state.range(0));
    for (auto _ : state)
        if (!TimedInFreshProcess(state, "parse", folder.Path(), state.range(0)))
            return;
}
BENCHMARK(BM_ParseAlertListBareFirstInProcess)
    ->Arg(kSmall)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAlertListBareFirstInProcess)
    ->Arg(kLarge)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The process loads the list (not timed) and saves it over itself: its first save.
void BM_SaveAlertListFirstInProcess(benchmark::State& state)
{
    const ListFolder folder(kSmall);
    for (auto _ : state)
        if (!TimedInFreshProcess(state, "save", folder.Path(), kSmall))
            return;
    if (!LoadsWhole(folder.Path(), kSmall))
        state.SkipWithError("the saved list does not load whole");
}
BENCHMARK(BM_SaveAlertListFirstInProcess)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The text alone, without the disk: what the save costs before the file system is involved.
void BM_BuildAlertListText(benchmark::State& state)
{
    Setup();
    const ListFolder folder(kSmall);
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
    if (elements != kSmall + 1)
        state.SkipWithError("the text does not hold every condition");
}
BENCHMARK(BM_BuildAlertListText)->Unit(benchmark::kMillisecond);

// The fresh process of the first-in-process benchmarks: one load, one bare parse, or one save after
// an untimed load of the list at path, its time and the conditions loaded written out.
int FirstInProcess(const std::string& what, const std::string& path)
{
    using Clock = std::chrono::steady_clock;
    Setup();
    CAlertMap<CAlertItem> map;
    Clock::duration elapsed {};
    long conditions = 0;
    if (what == "load") {
        const Clock::time_point start = Clock::now();
        const BOOL loaded = TimedLoad(path, map);
        elapsed = Clock::now() - start;
        if (!loaded)
            return 1;
        conditions = ConditionsOf(map);
    } else if (what == "parse") {
        const Clock::time_point start = Clock::now();
        const bool parsed = TimedParse(path);
        elapsed = Clock::now() - start;
        if (!parsed)
            return 1;
        conditions = ListElementsOf(path);
    } else if (what == "save") {
        CXMLDOMParser parser(path.c_str());
        if (!parser.Load(detail::kAlertListPath, detail::kAlertSoundPath, &map))
            return 1;
        const Clock::time_point start = Clock::now();
        const BOOL saved = parser.Save(detail::kAlertListElement, detail::kAlertSoundElement, &map, 0);
        elapsed = Clock::now() - start;
        if (!saved)
            return 1;
        conditions = ConditionsOf(map);
    } else {
        return 2;
    }
    std::printf("%lld %ld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()),
                conditions);
    return 0;
}

// One load or one bare parse of a generated list of that many conditions, in TimedLoad or
// TimedParse, for callgrind to count; "loaded N" on success.
int CountOnce(const std::string& what, long conditions)
{
    Setup();
    const ListFolder folder(conditions);
    long held = -1;
    if (what == "load") {
        CAlertMap<CAlertItem> map;
        if (TimedLoad(folder.Path(), map))
            held = ConditionsOf(map);
    } else if (what == "parse") {
        if (TimedParse(folder.Path()))
            held = ListElementsOf(folder.Path());
    } else {
        return 2;
    }
    std::printf("loaded %ld\n", held);
    return held == conditions ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--first") == 0)
        return FirstInProcess(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0)
        return CountOnce(argv[2], std::atol(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
