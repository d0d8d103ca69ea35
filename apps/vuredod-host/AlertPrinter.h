// The sink that prints every fired alert the host's alert-data service hands it, as a line for
// people, a tab-separated line or a JSON object for scripts.
#pragma once

#include "host/IKTSymbolAlertDataEvent.h"
#include "host/bundled/AlertRecord.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace detail {

class LineWriter;

// The history entry the manager recorded for a firing: the condition's numbers and the value text.
struct FiredEntry {
    std::int32_t date {};    // YYYYMMDD
    std::int32_t seconds {}; // after midnight
    std::int32_t field {};
    std::int32_t type {};
    std::string value1;      // the texts in the process code page
    std::string value2;
    std::string valueText;
};

// "台積電 2330" from the directory, in the language the host runs in (UTF-8); the ID alone for a
// symbol the directory does not know.
std::string SymbolText(std::string_view symbolID);

// The newest history entry of a symbol; false when it has none. Takes the manager's write lock,
// which re-enters when the caller is the manager's own dispatch.
bool LatestFiredEntry(const char* symbolID, FiredEntry& entry);

// The two line formats (UTF-8). The entry may be null when the history holds none for the symbol.
std::string AlertLine(const KTSymbolAlertCenterDataItem& item, const FiredEntry* entry);
std::string AlertTsvLine(const KTSymbolAlertCenterDataItem& item, const FiredEntry* entry);

// The record the sinks pass on: the item's, with the condition's numbers, the date, the time and
// the value text of the history entry when there is one.
bundled::AlertRecord AlertRecordOf(const KTSymbolAlertCenterDataItem& item, const FiredEntry* entry);
// The same with the symbol's newest history entry (LatestFiredEntry), on the delivering thread.
bundled::AlertRecord DescribeAlert(const KTSymbolAlertCenterDataItem& item);

enum class AlertFormat { Text, Tsv, Json };

class AlertPrinter final : public IKTSymbolAlertDataEvent {
public:
    // A null out counts the alerts without printing them.
    AlertPrinter(LineWriter* out, bool tsv) : m_out(out), m_format(tsv ? AlertFormat::Tsv : AlertFormat::Text) {}
    AlertPrinter(LineWriter* out, AlertFormat format) : m_out(out), m_format(format) {}

    int OnAlertCenterItem(boost::shared_ptr<KTSymbolAlertCenterDataItem> item) override;
    void OnAlertSinkNotify(int) override {}
    int OnAlertCenterReset() override { return 0; }
    int OnAlertCenterEvent(int, int, int) override { return 0; }
    int OnAlertCenterEvent(int, int) override { return 0; }
    int OnAlertCenterEvent(int) override { return 0; }

    // Every item the service handed over, printed or not.
    std::size_t Received() const { return m_received.load(std::memory_order_acquire); }

private:
    LineWriter* const m_out;
    const AlertFormat m_format;
    std::atomic<std::size_t> m_received { 0 };
};

} // namespace detail
