// The bundled host's alert data center: turns each firing into an alert-center item that the
// attached manager fills and the sinks receive, and keeps a copy of the record while recording.
#include "host/IAlertMgr.h"
#include "host/KTSymbolAlertData.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/AlertDataCenterControl.h"
#include "host/bundled/AlertRecord.h"
#include "host/bundled/AlertService.h"
#include "host/bundled/CallRegistry.h"
#include "host/bundled/Exchanges.h"
#include "host/bundled/HostFieldNames.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace bundled {
namespace {

// The record's whole size as its header declares it; lengths below 0 count as none.
std::size_t RecordSize(const AlertDataNotify::AlertData& record)
{
    const std::int32_t quoteLen = record.nQuoteLen;
    const std::int32_t tickLen = record.nTickLen;
    return sizeof record + static_cast<std::size_t>(std::max(quoteLen, 0))
           + static_cast<std::size_t>(std::max(tickLen, 0));
}

// The shortest text that reads back as the value, independent of the locale; without an exponent
// unless the number is too long to write out (volumes in the millions must read as such).
std::string NumberText(double value)
{
    char text[64];
    auto result = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed);
    if (result.ec != std::errc {})
        result = std::to_chars(std::begin(text), std::end(text), value);
    return std::string(text, result.ptr);
}

// The detail line: the symbol text, the condition text and the value that fired, those present
// joined by blanks.
std::string DetailText(const CString& provider, const CString& condition, const std::optional<double>& value)
{
    std::string detail;
    for (const std::string& part :
         { std::string(provider.GetString()), std::string(condition.GetString()), value ? NumberText(*value) : std::string() }) {
        if (part.empty())
            continue;
        if (!detail.empty())
            detail += ' ';
        detail += part;
    }
    return detail;
}

// The item of manager's latest firing: filled by the manager from the record, then from the value
// that fired, found through the field's display name, then the center's own texts.
boost::shared_ptr<KTSymbolAlertCenterDataItem> BuildItem(IAlertMgr& manager, AlertDataNotify::AlertData* record)
{
    auto item = boost::make_shared<KTSymbolAlertCenterDataItem>();
    manager.OnKTSymbolAlertDataArrival(record, *item);
    item->m_nValueType = detail::ValueTypeForFieldName(item->m_sTriggerField.view());
    manager.OnKTSymbolAlertField(*item);
    const CString condition = manager.GetKTAlertCondition();
    item->m_sDirection = detail::DirectionText(condition.GetString(), manager.GetKTAlertField().GetString());
    item->m_sSource = detail::SourceText();
    item->m_sDetail = DetailText(manager.GetKTAlertProvider(), condition, ItemValue(*item));
    return item;
}

// Lock order: the manager's write lock (held by the thread that delivers the record), then the
// center's own mutexes, which are never held while a manager or a sink is called. So the
// user-interface thread, which may hold locks of its own while it waits for the write lock, is
// never waited on by a delivery. Detaching and unadvising wait for deliveries on other threads,
// which hold the write lock: the host does neither while holding that lock itself.
class BundledAlertDataCenter final : public CKTAlertDataCenter {
public:
    void OnDataArrival(AlertDataNotify::AlertData* record) override
    {
        if (record == nullptr)
            return;
        KeepArrival(*record);
        // In order of attaching; each manager's flag says whether this firing is its own.
        std::vector<boost::shared_ptr<KTSymbolAlertCenterDataItem>> items;
        m_managers.ForEach([&](IAlertMgr* manager) {
            if (manager->IsOccurTrigger() == 0)
                return;
            items.push_back(BuildItem(*manager, record));
            manager->SetOccurTrigger(false);
        });
        // A detach waits only for the fill, not for the sinks, which need no manager.
        for (const auto& item : items)
            detail::DeliverAlertCenterItem(item);
    }

    void Attach(IAlertMgr* manager) { m_managers.Add(manager); }
    void Detach(IAlertMgr* manager) { m_managers.Remove(manager); }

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

    void StartRecording()
    {
        const std::lock_guard lock(m_mutex);
        ++m_recordings;
    }

    void EndRecording()
    {
        const std::lock_guard lock(m_mutex);
        if (--m_recordings == 0)
            std::vector<AlertCenterArrival>().swap(m_arrivals);
    }

private:
    void KeepArrival(const AlertDataNotify::AlertData& record)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_recordings == 0)
                return;
        }
        AlertCenterArrival arrival;
        arrival.symbolId = detail::RecordSymbolId(record.szCode, sizeof record.szCode, record.nExchange);
        arrival.kind = record.nKind;
        arrival.tickNo = record.nTickNo;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
        arrival.bytes.assign(bytes, bytes + RecordSize(record));
        const std::lock_guard lock(m_mutex);
        if (m_recordings > 0)
            m_arrivals.push_back(std::move(arrival));
    }

    mutable std::mutex m_mutex;
    int m_recordings = 0;
    std::vector<AlertCenterArrival> m_arrivals;
    detail::CallRegistry<IAlertMgr> m_managers;
};

BundledAlertDataCenter& Center()
{
    static BundledAlertDataCenter center;
    return center;
}

} // namespace

ScopedArrivalRecording::ScopedArrivalRecording() { Center().StartRecording(); }

ScopedArrivalRecording::~ScopedArrivalRecording() { Center().EndRecording(); }

std::vector<AlertCenterArrival> AlertCenterArrivals() { return Center().Arrivals(); }

void ClearAlertCenterArrivals() { Center().Clear(); }

void AttachAlertManager(IAlertMgr* manager) { Center().Attach(manager); }

void DetachAlertManager(IAlertMgr* manager) { Center().Detach(manager); }

} // namespace bundled

CKTAlertDataCenter* KTSYMBOL_ALERTDATA::GetKTAlertCenterData() { return &bundled::Center(); }
