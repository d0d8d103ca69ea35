// The attributes of a symbol that the evaluation reads from the host's static data, and the
// generation that tells whether facts kept from an earlier record may still be used.
#pragma once

#include <atomic>
#include <cstdint>

namespace detail {

// A symbol's attributes and host field 176 as the host key answers them (all 0, and the field
// the marker, for a symbol the host does not know).
struct SymbolFacts {
    std::int32_t type {};
    std::int32_t subType {};
    std::int32_t exchID {};
    std::int32_t decimals {};
    std::int32_t unitField {};
    bool known {};
};

// Facts kept with an alert item for its own symbol, and the generation they were read in
// (0: none kept).
struct KeptSymbolFacts {
    SymbolFacts facts;
    std::uint32_t generation {};
};

// Moves on whenever the host may have changed its static symbol data (each rebuild of the quote
// keys, which the host's reset notification also asks for); facts of an older generation are
// read again.
// Read in line, since every record an item evaluates asks for it.
extern constinit std::atomic<std::uint32_t> g_symbolFactsGeneration;
inline std::uint32_t SymbolFactsGeneration() { return g_symbolFactsGeneration.load(std::memory_order_relaxed); }
void ForgetSymbolFacts();

} // namespace detail
