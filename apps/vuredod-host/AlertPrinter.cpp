// Printing fired alerts from the alert-data service.
#include "apps/vuredod-host/AlertPrinter.h"

#include "alerts/AlertItem.h"
#include "apps/vuredod-host/LineWriter.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/lmCommon.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "platform/core/CodePage.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace detail {
namespace {

// Each part is padded to two digits: 9, 5 and 3 give "09:05:03".
std::string ClockText(std::int32_t hours, std::int32_t minutes, std::int32_t seconds)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes),
                  static_cast<int>(seconds));
    return text;
}

template <std::size_t N>
std::string FieldString(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// The value that fired as the item carries it, for a firing the history has no entry of.
std::string ItemValueText(const KTSymbolAlertCenterDataItem& item)
{
    using Item = KTSymbolAlertCenterDataItem;
    // The order is the meaning of m_nValueType, counted from 1: type 1 is the last price and type
    // 13 the basis. Moving an entry would print another value for the same type.
    constexpr double Item::* kMembers[] = {
        &Item::m_dLastPrice,   &Item::m_dChange,      &Item::m_dChangePercent, &Item::m_dTickVolume,
        &Item::m_dTotalVolume, &Item::m_dBid,         &Item::m_dAsk,           &Item::m_dTotalBidQty,
        &Item::m_dTotalAskQty, &Item::m_dInnerVolume, &Item::m_dOuterVolume,   &Item::m_dInnerOuterRatio,
        &Item::m_dBasis,
    };
    const std::int32_t type = item.m_nValueType;
    // A type outside the table gives an empty text, not a neighbouring value.
    if (type < 1 || type > static_cast<std::int32_t>(std::size(kMembers)))
        return {};
    char text[32];
    // Ten significant digits without trailing zeros: 612.5 stays "612.5", and a volume of 15000000
    // is written out instead of with an exponent.
    std::snprintf(text, sizeof text, "%.10g", item.*kMembers[type - 1]);
    return text;
}

} // namespace

std::string SymbolText(std::string_view symbolID)
{
    const bundled::SymbolRecord* const symbol = bundled::CurrentDirectory().Find(symbolID);
    if (symbol == nullptr)
        return ToUtf8(symbolID);
    return (IsTraditionChinese() ? symbol->nameTraditional : symbol->nameSimplified) + " " + symbol->code;
}

bool LatestFiredEntry(const char* symbolID, FiredEntry& entry)
{
    // The lock is held while the entry is filled. Its texts are copies, so the caller can use them
    // after the lock is gone.
    const WriteGuard guard(CVuRedodMgr::AlertWLock());
    CObject* found = nullptr;
    if (!CVuRedodMgr::HistMap().Lookup(symbolID, found) || found == nullptr)
        return false;
    const auto* const item = static_cast<const CAlertHistItem*>(found);
    // New entries stand at the end, so the search runs backwards and stops at the first slot that
    // is not null. When it finds none, entry is left unchanged.
    for (int i = item->GetInfoCount() - 1; i >= 0; --i) {
        const AlertHistInfo* const hist = item->GetHistInfo(i);
        if (hist == nullptr)
            continue;
        entry.date = hist->Date;
        entry.seconds = hist->Time;
        entry.field = hist->Info.Field;
        entry.type = hist->Info.Type;
        entry.value1 = FieldString(hist->Info.Value1);
        entry.value2 = FieldString(hist->Info.Value2);
        entry.valueText = FieldString(hist->Data);
        return true;
    }
    return false;
}

std::string AlertLine(const KTSymbolAlertCenterDataItem& item, const FiredEntry* entry)
{
    // The item's time is HHMMSS read as one number: 93005 splits into 9, 30 and 5, printed as
    // "09:30:05".
    const std::int32_t t = item.m_nTriggerTime;
    std::string line = ClockText(t / 10000, t / 100 % 100, t % 100);
    line += "  ";
    line += SymbolText(item.m_sSymbolID.view());
    line += "  ";
    line += ToUtf8(item.m_sCondition.view());
    line += "  ";
    // The history's text is in the process code page and needs converting; the item's own value is
    // built here from plain ASCII.
    line += entry != nullptr ? ToUtf8(entry->valueText) : ItemValueText(item);
    return line;
}

std::string AlertTsvLine(const KTSymbolAlertCenterDataItem& item, const FiredEntry* entry)
{
    // Without a history entry the item's own date, time and value stand in and the numbers stay empty.
    const std::int32_t t = item.m_nTriggerTime;
    const std::int32_t date = entry != nullptr ? entry->date : item.m_nDate;
    // The two sources count time differently. An entry has seconds after midnight, so 34205 gives
    // 9, 30 and 5, while the item has the digits HHMMSS.
    const std::string time = entry != nullptr ? ClockText(entry->seconds / 3600, entry->seconds / 60 % 60, entry->seconds % 60)
                                              : ClockText(t / 10000, t / 100 % 100, t % 100);
    std::string line = std::to_string(date) + '\t' + time + '\t' + ToUtf8(item.m_sSymbolID.view()) + '\t';
    if (entry != nullptr)
        line += std::to_string(entry->field) + '\t' + std::to_string(entry->type) + '\t' + ToUtf8(entry->value1)
                + '\t' + ToUtf8(entry->value2) + '\t' + ToUtf8(entry->valueText);
    else
        line += "\t\t\t\t" + ItemValueText(item);
    return line;
}

bundled::AlertRecord AlertRecordOf(const KTSymbolAlertCenterDataItem& item, const FiredEntry* entry)
{
    // The item fills the whole record first, and the entry then replaces only what is assigned
    // below; the side and the number, which an order uses, stay the item's.
    bundled::AlertRecord record = bundled::RecordOfItem(item);
    if (entry == nullptr)
        return record;
    record.date = entry->date;
    record.time = ClockText(entry->seconds / 3600, entry->seconds / 60 % 60, entry->seconds % 60);
    record.field = entry->field;
    record.type = entry->type;
    record.value1 = ToUtf8(entry->value1);
    record.value2 = ToUtf8(entry->value2);
    record.value = ToUtf8(entry->valueText);
    return record;
}

bundled::AlertRecord DescribeAlert(const KTSymbolAlertCenterDataItem& item)
{
    FiredEntry entry;
    const bool recorded = LatestFiredEntry(item.m_sSymbolID.c_str(), entry);
    // The entry is passed on only when the lookup filled it, since a default one would overwrite
    // the item's date and time with zeros.
    return AlertRecordOf(item, recorded ? &entry : nullptr);
}

int AlertPrinter::OnAlertCenterItem(boost::shared_ptr<KTSymbolAlertCenterDataItem> item)
{
    if (!item)
        return 1;
    // Without an output neither the history lookup nor its lock is needed, so the item is only
    // counted.
    if (m_out != nullptr) {
        FiredEntry entry;
        const FiredEntry* const recorded = LatestFiredEntry(item->m_sSymbolID.c_str(), entry) ? &entry : nullptr;
        switch (m_format) {
        case AlertFormat::Text:
            m_out->Write(AlertLine(*item, recorded));
            break;
        case AlertFormat::Tsv:
            m_out->Write(AlertTsvLine(*item, recorded));
            break;
        case AlertFormat::Json:
            m_out->Write(bundled::AlertJson(AlertRecordOf(*item, recorded)));
            break;
        }
    }
    // Counted after the line was handed to the writer. The release pairs with the acquire in
    // Received, so a thread that sees the new count also sees the work done before it.
    m_received.fetch_add(1, std::memory_order_acq_rel);
    // The printer keeps nothing of the item.
    return 1;
}

} // namespace detail
