// Turning an alert-center item into the record the sinks pass on, and the record into JSON.
#include "host/bundled/AlertRecord.h"

#include "host/bundled/SymbolDirectory.h"
#include "host/lmCommon.h"
#include "platform/core/CodePage.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <iterator>

namespace bundled {
namespace {

// The shortest text that reads back as the number, without an exponent, whatever the locale.
std::string NumberText(double value)
{
    char text[64];
    // With no precision given, the fixed form has just the digits needed to read the value back:
    // 12000000.0 gives "12000000" and 104.5 gives "104.5".
    auto result = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed);
    // A number too long for the buffer fails here: 1e100 needs 101 digits, so the retry writes
    // "1e+100".
    if (result.ec != std::errc {})
        result = std::to_chars(std::begin(text), std::end(text), value);
    // to_chars writes no terminating NUL, so the end pointer of whichever call succeeded bounds
    // the text.
    return std::string(text, result.ptr);
}

} // namespace

// The value type picks the member; 0, which a new item starts with, or a number outside 1 to 13
// gives no value.
std::optional<double> ItemValue(const KTSymbolAlertCenterDataItem& item)
{
    switch (item.m_nValueType) {
    case 1: return item.m_dLastPrice;
    case 2: return item.m_dChange;
    case 3: return item.m_dChangePercent;
    case 4: return item.m_dTickVolume;
    case 5: return item.m_dTotalVolume;
    case 6: return item.m_dBid;
    case 7: return item.m_dAsk;
    case 8: return item.m_dTotalBidQty;
    case 9: return item.m_dTotalAskQty;
    case 10: return item.m_dInnerVolume;
    case 11: return item.m_dOuterVolume;
    case 12: return item.m_dInnerOuterRatio;
    case 13: return item.m_dBasis;
    default: return std::nullopt;
    }
}

// Leaves field, type, value1 and value2 unset, since the item is not read for them.
AlertRecord RecordOfItem(const KTSymbolAlertCenterDataItem& item)
{
    AlertRecord record;
    record.date = item.m_nDate;
    const std::int32_t t = item.m_nTriggerTime;
    char time[16];
    // Splits HHMMSS by division: 93005 gives 9, then 930 % 100 = 30, then 5, written as
    // "09:30:05".
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", static_cast<int>(t / 10000), static_cast<int>(t / 100 % 100),
                  static_cast<int>(t % 100));
    record.time = time;
    record.symbol = ToUtf8(item.m_sSymbolID.view());
    // The look-up takes the item's own text, not the converted one. For an unknown symbol code and
    // name stay unset, which SymbolTitle allows for.
    if (const SymbolRecord* const symbol = CurrentDirectory().Find(item.m_sSymbolID.view())) {
        record.code = symbol->code;
        record.name = IsTraditionChinese() ? symbol->nameTraditional : symbol->nameSimplified;
    }
    record.fieldName = ToUtf8(item.m_sTriggerField.view());
    record.condition = ToUtf8(item.m_sCondition.view());
    record.number = ItemValue(item);
    if (record.number)
        record.value = NumberText(*record.number);
    record.note = ToUtf8(item.m_sNote.view());
    record.source = ToUtf8(item.m_sSource.view());
    // The history window's rule: direction 2 is a sell.
    record.sell = item.m_sDirection.view() == "2";
    return record;
}

// A known 2330.TW is titled with its name and "2330"; without a name the whole symbol ID stands
// in.
std::string SymbolTitle(const AlertRecord& record)
{
    return record.name.empty() ? record.symbol : record.name + " " + record.code;
}

std::string AlertJson(const AlertRecord& record)
{
    // An absent number becomes null, so the key is still written.
    const auto optional = [](const std::optional<int>& number) {
        return number ? nlohmann::ordered_json(*number) : nlohmann::ordered_json(nullptr);
    };
    // The ordered type keeps keys in the order assigned below, where plain json would sort them.
    nlohmann::ordered_json json;
    json["date"] = record.date;
    json["time"] = record.time;
    json["symbol"] = record.symbol;
    json["code"] = record.code;
    json["name"] = record.name;
    json["field"] = optional(record.field);
    json["fieldName"] = record.fieldName;
    json["type"] = optional(record.type);
    json["condition"] = record.condition;
    json["value1"] = record.value1;
    json["value2"] = record.value2;
    // This is the formatted text, empty when nothing was selected; record.number itself is not
    // written.
    json["value"] = record.value;
    json["note"] = record.note;
    json["source"] = record.source;
    // A byte sequence that is not UTF-8 (a hand-edited note) becomes U+FFFD instead of an exception.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace bundled
