// The bundled host's alert data center: keeps a copy of every record that fired an alert, for the
// host application and tests to read.
#include "host/KTSymbolAlertData.h"
#include "host/bundled/AlertDataCenterControl.h"
#include "host/bundled/Exchanges.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string_view>

namespace bundled {
namespace {

// The symbol ID as records form it: the trimmed code, a point and the exchange suffix.
std::string SymbolIdOf(const AlertDataNotify::AlertData& record)
{
    const std::string_view code(record.szCode, strnlen(record.szCode, sizeof record.szCode));
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = code.find_first_not_of(blanks);
    const detail::Exchange* exchange = detail::FindExchange(int{record.nExchange});
    if (first == std::string_view::npos || exchange == nullptr)
        return {};
    const auto last = code.find_last_not_of(blanks);
    std::string id(code.substr(first, last - first + 1));
    id += '.';
    id += exchange->suffix;
    return id;
}

// The record's whole size as its header declares it; lengths below 0 count as none.
std::size_t RecordSize(const AlertDataNotify::AlertData& record)
{
    const std::int32_t quoteLen = record.nQuoteLen;
    const std::int32_t tickLen = record.nTickLen;
    return sizeof record + static_cast<std::size_t>(std::max(quoteLen, 0))
           + static_cast<std::size_t>(std::max(tickLen, 0));
}

class BundledAlertDataCenter final : public CKTAlertDataCenter {
public:
    void OnDataArrival(AlertDataNotify::AlertData* record) override
    {
        if (record == nullptr)
            return;
        AlertCenterArrival arrival;
        arrival.symbolId = SymbolIdOf(*record);
        arrival.kind = record->nKind;
        arrival.tickNo = record->nTickNo;
        const auto* bytes = reinterpret_cast<const unsigned char*>(record);
        arrival.bytes.assign(bytes, bytes + RecordSize(*record));
        const std::lock_guard lock(m_mutex);
        m_arrivals.push_back(std::move(arrival));
    }

    std::vector<AlertCenterArrival> Arrivals() const
    {
        const std::lock_guard lock(m_mutex);
        return m_arrivals;
    }

    void Clear()
    {
        const std::lock_guard lock(m_mutex);
        m_arrivals.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<AlertCenterArrival> m_arrivals;
};

BundledAlertDataCenter& Center()
{
    static BundledAlertDataCenter center;
    return center;
}

} // namespace

std::vector<AlertCenterArrival> AlertCenterArrivals() { return Center().Arrivals(); }

void ClearAlertCenterArrivals() { Center().Clear(); }

} // namespace bundled

CKTAlertDataCenter* KTSYMBOL_ALERTDATA::GetKTAlertCenterData() { return &bundled::Center(); }
