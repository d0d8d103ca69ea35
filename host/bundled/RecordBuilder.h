// Composes records of every quote type (1 to 24) and tick type (1 to 52) from field values,
// placing each member where the record layout puts it. The feed files, the simulated session,
// the tests, benchmarks and fuzzers build their records with it.
#pragma once

#include "host/bundled/FeedEvent.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace bundled {

// A field that the record type cannot hold, an unknown type, or a symbol ID whose exchange
// suffix has no exchange code.
class RecordBuildError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The record for an event: the header from the event (exchange code and code from its symbol ID,
// nUnitFlag 0), quote and tick records of the smallest length that holds every member of the
// type. Members not given hold the no-value marker (0 for the type-4 Field 5 byte).
std::vector<unsigned char> BuildRecord(const FeedEvent& event);
// The same into bytes, whose storage is reused (a reader building one record after another
// allocates nothing once its buffer has grown).
void BuildRecordInto(const FeedEvent& event, std::vector<unsigned char>& bytes);

// The event that BuildRecord makes these bytes from: the header's kind, types, tick number, time
// and symbol ID (code + "." + the exchange's suffix), and every member that holds a value (a 32-bit
// or float64 member that is not the no-value marker, a narrow head member that is not 0), so that
// building the event gives the same bytes. event's storage is reused. Throws RecordBuildError for
// bytes that BuildRecord cannot have made: too short for the header or for the lengths it gives,
// lengths or types that are not the layouts', an exchange code without a suffix.
void EventOfRecord(const unsigned char* bytes, std::size_t size, FeedEvent& event);

// The exchange code of a symbol ID's suffix ("TW" -> 1), or -1.
std::int32_t ExchangeCodeOfSuffix(std::string_view suffix);

// Whether a quote or tick type holds a field, for callers that fill what a type can carry.
bool QuoteTypeHolds(std::int32_t quoteType, std::int32_t field);
bool TickTypeHolds(std::int32_t tickType, std::int32_t field);

} // namespace bundled
