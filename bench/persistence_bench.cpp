// Load and save of an "AlertList.xml" of 10,000 conditions over 2,000 symbols, as the manager loads
// it at start-up and the settings dialog saves it on OK.
#include "alerts/AlertItem.h"
#include "host/bundled/HostSettings.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/Mbcs.h"
#include "tests/support/TempFolder.h"
#include "xml/XMLDOMParser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

void BM_LoadAlertList(benchmark::State& state)
{
    Setup();
    const ListFolder folder;
    CXMLDOMParser parser(folder.Path().c_str());
    CAlertMap<CAlertItem> map;
    for (auto _ : state) {
        map.RemoveAllItems();
        if (!parser.Load(detail::kAlertListPath, detail::kAlertSoundPath, &map))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(map.GetCount());
    }
    state.counters["symbols"] = static_cast<double>(map.GetCount());
}
BENCHMARK(BM_LoadAlertList)->Unit(benchmark::kMillisecond);

// The save includes forcing the file to disk, so its time depends on the storage under /tmp.
void BM_SaveAlertList(benchmark::State& state)
{
    Setup();
    const ListFolder folder;
    CXMLDOMParser parser(folder.Path().c_str());
    CAlertMap<CAlertItem> map;
    if (!parser.Load(detail::kAlertListPath, detail::kAlertSoundPath, &map))
        state.SkipWithError("load failed");
    for (auto _ : state)
        if (!parser.Save(detail::kAlertListElement, detail::kAlertSoundElement, &map, 0))
            state.SkipWithError("save failed");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(folder.Path()));
}
BENCHMARK(BM_SaveAlertList)->Unit(benchmark::kMillisecond);

// The text alone, without the disk: what the save costs before the file system is involved.
void BM_BuildAlertListText(benchmark::State& state)
{
    Setup();
    const ListFolder folder;
    CAlertMap<CAlertItem> map;
    if (!CXMLDOMParser(folder.Path().c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &map))
        state.SkipWithError("load failed");
    for (auto _ : state) {
        CString text;
        map.WriteXmlText(detail::kAlertListElement, detail::kAlertSoundElement, text);
        benchmark::DoNotOptimize(text.GetLength());
    }
}
BENCHMARK(BM_BuildAlertListText)->Unit(benchmark::kMillisecond);

} // namespace
