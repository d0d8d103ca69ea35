// One fired alert as the bundled host's sinks pass it on (UTF-8 texts and the condition's
// numbers), what an alert-center item alone tells of it, and its JSON object.
#pragma once

#include "host/KTSymbolAlertCenterDataItem.h"

#include <cstdint>
#include <optional>
#include <string>

namespace bundled {

struct AlertRecord {
    std::int32_t date {};         // YYYYMMDD
    std::string time;             // HH:MM:SS
    std::string symbol;           // the symbol ID
    std::string code;             // empty for a symbol the directory does not know
    std::string name;             // in the language the host runs in
    std::optional<int> field;     // the Field ID; unknown without the history's entry
    std::string fieldName;        // the watched field's display name
    std::optional<int> type;      // 1 between, 2 cross, 3 greater, 4 less
    std::string condition;        // the alert's name, as the history window shows it
    std::string value1;           // the thresholds as stored
    std::string value2;
    std::string value;            // the value that fired, as text
    std::optional<double> number; // the same as a number, where the item holds it
    std::string note;
    std::string source;
    bool sell {};                 // an order from this alert sells
};

// The member of the item that its value type names; none for a type outside 1 to 13.
std::optional<double> ItemValue(const KTSymbolAlertCenterDataItem& item);

// Everything the item and the symbol directory tell: the numbers of the condition (field, type,
// thresholds) stay unknown, and the value text is the item's number.
AlertRecord RecordOfItem(const KTSymbolAlertCenterDataItem& item);

// "台積電 2330", or the symbol ID alone when the record has no name.
std::string SymbolTitle(const AlertRecord& record);

// The record as one JSON object on one line (no line end); an unknown number is null. The keys
// are documented in the README.
std::string AlertJson(const AlertRecord& record);

} // namespace bundled
