// The alert manager's side of the host's alert center: filling an alert-center data item from the
// latest firing, from the record that fired or from the alert item's quote key.
#include "manager/CVuRedodMgr.h"

#include "alerts/AlertItem.h"
#include "alerts/FieldText.h"
#include "host/KTSymbolAlertCenterDataItem.h"
#include "host/lmStock.h"
#include "manager/AlertItemLookup.h"
#include "persistence/AlertMap.h"
#include "platform/core/NumberText.h"
#include "records/Field.h"
#include "records/SymbolType.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <utility>

namespace {

using Item = KTSymbolAlertCenterDataItem;
using AlertDataNotify::AlertData;

constexpr std::int32_t kNoValue = std::numeric_limits<std::int32_t>::min();
constexpr double kNoValueDouble = kNoValue;

double RawValue(std::int32_t raw) { return raw == kNoValue ? kNoValueDouble : static_cast<double>(raw); }

// A volume of lots plus odd shares, in lots: n = unit x lots + shares, divided by the unit and printed
// with the format the quote side gives for it, so that the fraction is what the user sees.
template <typename Formatter>
double LotAndShareVolume(std::int32_t lots, std::int32_t shares, std::int32_t unit, Formatter format)
{
    // A unit below 1 has no lot to divide by; the volume is treated as absent rather than infinite.
    if (lots == kNoValue || shares == kNoValue || unit < 1)
        return kNoValueDouble;
    // In doubles: unit x lots overflows 32 bits for large volumes.
    const double n = static_cast<double>(unit) * lots + shares;
    if (n == 0)
        return 0.0;
    const double d = n / unit;
    const CString pattern = format(d);
    if (pattern.IsEmpty())
        return d;
    CString printed;
    printed.Format(pattern, d);
    return detail::ReadCNumber(printed);
}

void FillCommon(Item& item, long triggerTime, const CString& symbolID, const CString& condition,
                const CString& field, const CString& note)
{
    item.m_nDate = static_cast<std::int32_t>(std::atol(CVuRedodMgr::GetCurrentDate()));
    item.m_nTriggerTime = static_cast<std::int32_t>(triggerTime);
    item.m_sSymbolID = symbolID.view();
    item.m_sCondition = condition.view();
    item.m_sTriggerField = field.view();
    item.m_sNote = note.view();
}

// The alert map's keys without regard to case, built again whenever they change.
detail::CaseFoldedKeys& FoldedKeys()
{
    static detail::CaseFoldedKeys keys;
    return keys;
}

// The first alert item, in the map's order, filed under the symbol ID without regard to case and
// accepted by want, found through the table of folded keys rather than a walk of the whole map.
// The caller holds the write lock.
template <typename Want>
CAlertItem* FindAlertItem(const CString& symbolID, Want want)
{
    if (symbolID.IsEmpty())
        return nullptr;
    return static_cast<CAlertItem*>(FoldedKeys().Find(CVuRedodMgr::AlertMap(), symbolID, [&want](CObject* value) {
        return value != nullptr && want(*static_cast<CAlertItem*>(value));
    }));
}

// The volume members from a record: type 1 in lots as the record gives them, type 12 in lots plus
// odd shares, any other type in units.
double RecordVolume(const AlertData* record, std::int32_t symbolType, std::int32_t unit, std::int32_t field,
                    std::int32_t sharesField)
{
    CString text;
    const std::int32_t lots = GetFieldText(record, field, text);
    if (symbolType == detail::kListedStock)
        return RawValue(lots);
    if (symbolType == detail::kLotAndShare) {
        const std::int32_t shares = GetFieldText(record, sharesField, text);
        return LotAndShareVolume(lots, shares, unit,
                                 [&](double d) { return GetVolumeFormat(record, field, d); });
    }
    return lots == kNoValue ? kNoValueDouble : static_cast<double>(lots) * unit;
}

// Price-like members from the key: a value the key does not have leaves the member as it was.
void KeepOrSet(double& member, std::int32_t raw, const CString& text)
{
    if (raw != kNoValue)
        member = detail::ReadCNumber(text);
}

// A volume member from the key. False when a lot-and-share symbol has no trade unit, which ends the
// fill with the later members as the host set them.
bool KeyVolume(const CStockKey& key, std::int32_t symbolType, int tick1, int tick2, std::int32_t field,
               std::int32_t sharesField, Item& item, double& member)
{
    if (symbolType == detail::kLotAndShare) {
        CString text;
        if (key.GetFieldString(CStaticKey::kFieldTradeUnit, text, 0) == kNoValue)
            return false;
        const std::int32_t lots = key.GetTickField(tick1, tick2, field);
        const std::int32_t shares = key.GetTickField(tick1, tick2, sharesField);
        member = LotAndShareVolume(lots, shares, item.m_nTradeUnit,
                                   [&](double d) { return key.GetEMGStockFormat(field, d); });
        return true;
    }
    const std::int32_t lots = key.GetTickField(tick1, tick2, field);
    if (lots != kNoValue)
        member = static_cast<double>(lots) * item.m_nTradeUnit;
    return true;
}

// The member each value type (1 to 13) selects.
constexpr double Item::* kValueMembers[] = {
    &Item::m_dLastPrice,   &Item::m_dChange,      &Item::m_dChangePercent, &Item::m_dTickVolume,
    &Item::m_dTotalVolume, &Item::m_dBid,         &Item::m_dAsk,           &Item::m_dTotalBidQty,
    &Item::m_dTotalAskQty, &Item::m_dInnerVolume, &Item::m_dOuterVolume,   &Item::m_dInnerOuterRatio,
    &Item::m_dBasis,
};

} // namespace

int CVuRedodMgr::OnKTSymbolAlertDataArrival(AlertDataNotify::AlertData* record, KTSymbolAlertCenterDataItem& item)
{
    // Taken first: the proxy's thread writes the texts and the date under it.
    const detail::WriteGuard guard(AlertWLock());
    FillCommon(item, m_lTriggerTime, m_sKTSymbolID, m_sKTCondition, m_sKTField, m_sKTNote);
    if (record == nullptr || FindAlertItem(m_sKTSymbolID, [](const CAlertItem&) { return true; }) == nullptr)
        return 1;

    CString text;
    item.m_nTradeUnit = GetFieldText(record, FIELD_TRADE_UNIT, text);
    // Prices arrive with their decimal point placed by the display text.
    const std::pair<std::int32_t, double Item::*> priced[] = {
        { FIELD_PREV_CLOSE, &Item::m_dPrevClose },
        { 10, &Item::m_dField10 },
        { 11, &Item::m_dField11 },
        { FIELD_BID, &Item::m_dBid },
        { FIELD_ASK, &Item::m_dAsk },
        { FIELD_TRADE, &Item::m_dLastPrice },
        { FIELD_CHANGE, &Item::m_dChange },
        { FIELD_CHANGE_PCT, &Item::m_dChangePercent },
        { FIELD_INNER_OUTER_RATIO, &Item::m_dInnerOuterRatio },
        { FIELD_BASIS, &Item::m_dBasis },
    };
    for (const auto& [field, member] : priced) {
        const std::int32_t raw = GetFieldText(record, field, text);
        item.*member = raw == kNoValue ? kNoValueDouble : detail::ReadCNumber(text);
    }

    const std::int32_t symbolType = GetItemSymbolType(record);
    const std::int32_t unit = GetItemTradeUnit(record);
    item.m_dTickVolume = RecordVolume(record, symbolType, unit, FIELD_TICK_VOL, FIELD_TICK_VOL_SHARES);
    item.m_dTotalVolume = RecordVolume(record, symbolType, unit, FIELD_TOTAL_VOL, FIELD_TOTAL_VOL_SHARES);

    const std::pair<std::int32_t, double Item::*> raws[] = {
        { FIELD_TOTAL_BID_QTY, &Item::m_dTotalBidQty }, { FIELD_TOTAL_ASK_QTY, &Item::m_dTotalAskQty },
        { FIELD_INNER_VOL, &Item::m_dInnerVolume },     { FIELD_OUTER_VOL, &Item::m_dOuterVolume },
    };
    for (const auto& [field, member] : raws)
        item.*member = RawValue(GetFieldText(record, field, text));
    return 1;
}

int CVuRedodMgr::OnKTSymbolAlertDataArrival(KTSymbolAlertCenterDataItem& item, int tick1, int tick2)
{
    // Taken first, as the texts and the date are written under it, and held to the end:
    // GetNewStockKey must not delete the key while it is read.
    const detail::WriteGuard guard(AlertWLock());
    FillCommon(item, m_lTriggerTime, m_sKTSymbolID, m_sKTCondition, m_sKTField, m_sKTNote);
    const CAlertItem* const alert =
        FindAlertItem(m_sKTSymbolID, [](const CAlertItem& candidate) { return candidate.m_pStockKey != nullptr; });
    if (alert == nullptr)
        return 1;
    const CStockKey& key = *alert->m_pStockKey;
    const std::int32_t symbolType = key.GetSymbolType();

    CString text;
    if (symbolType == detail::kLotAndShare)
        item.m_nTradeUnit = key.GetFieldString(CStaticKey::kFieldTradeUnit, text, 0);
    else if (symbolType == detail::kFuture || symbolType == detail::kOption || symbolType == detail::kFutureSpread
             || symbolType == detail::kForeignFuture)
        // Futures and options volumes carry four implied decimals.
        item.m_nTradeUnit = 10000;
    else
        item.m_nTradeUnit = key.GetFieldString(FIELD_TRADE_UNIT, text, 0);

    for (const auto& [field, member] : { std::pair { std::int32_t { FIELD_PREV_CLOSE }, &Item::m_dPrevClose },
                                         std::pair { 10, &Item::m_dField10 }, std::pair { 11, &Item::m_dField11 } }) {
        const std::int32_t raw = key.GetFieldString(field, text, 0);
        KeepOrSet(item.*member, raw, text);
    }
    for (const auto& [field, member] : { std::pair { FIELD_BID, &Item::m_dBid }, std::pair { FIELD_ASK, &Item::m_dAsk },
                                         std::pair { FIELD_TRADE, &Item::m_dLastPrice } }) {
        const std::int32_t raw = key.GetTickFieldString(tick1, tick2, field, text, 0);
        KeepOrSet(item.*member, raw, text);
    }
    std::int32_t raw = key.GetTickFieldString(tick1, tick2, FIELD_CHANGE, text, CStockKey::kSignPlus);
    KeepOrSet(item.m_dChange, raw, text);
    raw = key.GetTickFieldString(tick1, tick2, FIELD_CHANGE_PCT, text, 0);
    KeepOrSet(item.m_dChangePercent, raw, text);

    if (!KeyVolume(key, symbolType, tick1, tick2, FIELD_TICK_VOL, FIELD_TICK_VOL_SHARES, item, item.m_dTickVolume)
        || !KeyVolume(key, symbolType, tick1, tick2, FIELD_TOTAL_VOL, FIELD_TOTAL_VOL_SHARES, item,
                      item.m_dTotalVolume))
        return 1;

    // Order quantities of lot-and-share and US symbols are read as their texts show them.
    const bool byText = symbolType == detail::kLotAndShare
                        || (symbolType == detail::kOverseasStock && key.GetExchID() == detail::kExchangeUs);
    if (byText && key.GetFieldString(CStaticKey::kFieldTradeUnit, text, 0) == kNoValue)
        return 1;
    for (const auto& [field, member] : { std::pair { FIELD_TOTAL_BID_QTY, &Item::m_dTotalBidQty },
                                         std::pair { FIELD_TOTAL_ASK_QTY, &Item::m_dTotalAskQty } }) {
        raw = key.GetTickFieldString(tick1, tick2, field, text, 0);
        item.*member = raw == kNoValue ? kNoValueDouble : (byText ? detail::ReadCNumber(text) : static_cast<double>(raw));
    }

    item.m_dInnerVolume = RawValue(key.GetField(FIELD_INNER_VOL));
    item.m_dOuterVolume = RawValue(key.GetField(FIELD_OUTER_VOL));

    raw = key.GetTickFieldString(tick1, tick2, FIELD_INNER_OUTER_RATIO, text, CStockKey::kSignPlus);
    item.m_dInnerOuterRatio = raw == kNoValue ? kNoValueDouble : detail::ReadCNumber(text);
    raw = key.GetTickFieldString(tick1, tick2, FIELD_BASIS, text, 0);
    item.m_dBasis = raw == kNoValue ? kNoValueDouble : detail::ReadCNumber(text);
    return 1;
}

int CVuRedodMgr::OnKTSymbolAlertField(KTSymbolAlertCenterDataItem& item)
{
    const std::int32_t type = item.m_nValueType;
    if (type < 1 || type > static_cast<std::int32_t>(std::size(kValueMembers)))
        return 0;
    item.*kValueMembers[type - 1] = detail::ReadCNumber(m_sKTValue);
    return 1;
}
