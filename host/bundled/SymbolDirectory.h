// The bundled host's symbol directory: every symbol the bundled services know, loaded from a text
// file (one symbol a line; the format is documented in the README).
#pragma once

#include "records/SymbolType.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bundled {

struct SymbolRecord {
    std::string id;              // symbol ID: code + "." + exchange suffix, e.g. "2330.TW"
    std::int16_t exchange {};    // numeric exchange code of the records, e.g. 1 for "TW"
    std::string code;            // symbol code, e.g. "2330"
    std::string nameTraditional; // UTF-8
    std::string nameSimplified;  // UTF-8
    std::int32_t symbolType {};
    std::int32_t subType {};
    std::int32_t decimals {};    // decimals of the raw integer prices
    std::int32_t tradeUnit {};   // units per lot (host field 176)
    std::string readId;          // the ID the proxy reports the symbol under
    std::int32_t previousClose {}; // raw integer price
};

// A line of a symbol file that cannot be read; nothing of that file is loaded.
class SymbolFileError : public std::runtime_error {
public:
    SymbolFileError(int line, const std::string& reason);
    int line() const { return m_line; }

private:
    int m_line;
};

class SymbolDirectory {
public:
    // Parses a whole symbol file's text; throws SymbolFileError naming the first bad line.
    static SymbolDirectory Parse(std::string_view text);
    // Reads and parses a file; a file that cannot be read throws std::runtime_error.
    static SymbolDirectory LoadFile(const std::string& path);
    // The directory built into the bundled host.
    static SymbolDirectory Bundled();

    const SymbolRecord* Find(std::string_view symbolId) const;
    // The first symbol in file order that the proxy reports under this read ID.
    const SymbolRecord* FindByReadId(std::string_view readId) const;
    // By name in either language (UTF-8), or in the process code page.
    const SymbolRecord* FindByName(std::string_view name) const;
    const std::vector<SymbolRecord>& Symbols() const { return m_symbols; }

private:
    // IDs compare without regard to ASCII case. Every arriving record looks its symbol up, so the
    // index is an open-addressed table of (folded hash, position) probed with a string_view: no key
    // is built, nothing allocates, and the folding is done eight bytes at a time. Built once by
    // Parse and only read afterwards, so any number of threads may look up at once.
    class Index {
    public:
        // Files symbols[position] under its key unless a record with that key is filed already.
        void Insert(const std::vector<SymbolRecord>& symbols, std::string SymbolRecord::*key, std::size_t position);
        const SymbolRecord* Find(const std::vector<SymbolRecord>& symbols, std::string SymbolRecord::*key,
                                 std::string_view text) const;

    private:
        struct Slot {
            std::uint64_t hash {};
            std::uint32_t position {}; // position + 1; 0 marks an empty slot
        };
        void Grow();

        std::vector<Slot> m_slots;
        std::size_t m_used {};
    };

    std::vector<SymbolRecord> m_symbols; // in file order
    Index m_byId;     // symbol ID to index
    Index m_byReadId; // read ID to its first index
};

// The directory the bundled services answer from: the bundled one until the host application
// installs another (for example from --symbols FILE). Installing is done before services are used.
const SymbolDirectory& CurrentDirectory();
void InstallDirectory(SymbolDirectory directory);

// The symbol types of the bundled host (SymbolRecord::symbolType) are the library's own names;
// the README's "Symbol directory" section says what each one is.
using enum ::detail::SymbolType;
using enum ::detail::SymbolSubType;

} // namespace bundled
