// Exporting and importing the alert list as comma-separated text.
#include "apps/vuredod-host/AlertImport.h"

#include "alerts/AlertInfo.h"
#include "alerts/AlertItem.h"
#include "apps/vuredod-host/Csv.h"
#include "host/bundled/SymbolDirectory.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/core/Mbcs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace detail {
namespace {

// The note's room in a condition record, less its terminating zero.
constexpr std::size_t kNoteBytes = sizeof(AlertInfo::Note) - 1;

template <std::size_t N>
std::string FieldString(const char (&field)[N])
{
    // The search for the zero ends at N, so a field filled to its last byte is not read past its
    // end.
    return std::string(field, strnlen(field, N));
}

template <std::size_t N>
void CopyField(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    // At most N - 1 bytes are copied over the cleared field, so a zero always ends it; a longer
    // text is cut.
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// A record in its default state, as the library makes a new one.
std::unique_ptr<AlertInfo> NewCondition()
{
    auto info = std::make_unique<AlertInfo>();
    std::memset(info.get(), 0, sizeof(AlertInfo));
    info->FirstData = 1;
    info->CrossSide = 2;
    info->LastTick = -1;
    return info;
}

// Local time to the second, so two calls within one second give the same text and a caller that
// needs a unique name must add to it.
std::string Stamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Writes bytes to a new file beside path and renames it over path, so that a crash leaves the old
// list or the new one. The temporary name has the library's own pattern, so a save of the library
// clears one that a crash left.
void ReplaceFile(const std::string& path, const std::string& bytes)
{
    // The temporary file lies in the list's own folder, because a rename replaces a file in one
    // step only within one file system. mkostemp writes the name it chose into this string, which
    // the later calls use.
    std::string temporary = path + ".tmpXXXXXX";
    const UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd)
        throw std::runtime_error("cannot write " + path + ": " + OsErrorText(errno));
    // The list keeps its permission bits; a new one is readable by all, as the library makes it.
    struct stat status {};
    // mkostemp makes a file only its owner can read, so the mode has to be set before the file
    // takes the list's place.
    const mode_t mode = ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0644;
    // The bytes are synced before the rename; otherwise a crash could leave the list's name on a
    // file whose contents had not reached the disk.
    if (!WriteAll(fd.Get(), bytes) || ::fchmod(fd.Get(), mode) != 0 || ::fsync(fd.Get()) != 0) {
        // The error is saved first, since unlink may overwrite errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        throw std::runtime_error("cannot write " + path + ": " + OsErrorText(error));
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw std::runtime_error("cannot write " + path + ": " + OsErrorText(error));
    }
}

} // namespace

const std::vector<std::string>& AlertListColumns()
{
    static const std::vector<std::string> columns { "symbol", "field", "condition", "value1", "value2", "enabled", "note" };
    return columns;
}

// A bad line adds its reason and the loop goes on, so one run reports the problems of all lines.
// Only text that cannot be parsed or a wrong header ends the reading early, with an empty result.
std::vector<ImportedCondition> ReadAlertList(const std::string& text, std::vector<std::string>& problems)
{
    std::vector<ImportedCondition> conditions;
    std::vector<CsvRecord> records;
    try {
        records = ParseCsv(text);
    } catch (const std::runtime_error& e) {
        problems.push_back(e.what());
        return conditions;
    }
    // Names and order must both match exactly, since the fields below are taken by their position.
    if (records.empty() || records.front().fields != AlertListColumns()) {
        std::string header;
        for (const std::string& column : AlertListColumns())
            header += (header.empty() ? "" : ",") + column;
        problems.push_back("line " + std::to_string(records.empty() ? 1 : records.front().line)
                           + ": the first line must be the header " + header);
        return conditions;
    }
    using Key = std::tuple<std::string, int, int, std::string, std::string, bool, std::string>;
    // Each accepted condition with the line that first held it.
    std::map<Key, int> seen;
    const unsigned codePage = GetACP();
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        const auto bad = [&](const std::string& why) { problems.push_back("line " + std::to_string(record.line) + ": " + why); };
        const std::vector<std::string>& f = record.fields;
        if (f.size() != AlertListColumns().size()) {
            bad("has " + std::to_string(f.size()) + " fields, not " + std::to_string(AlertListColumns().size()));
            continue;
        }
        ImportedCondition imported;
        imported.line = record.line;
        const bundled::SymbolRecord* const symbol = bundled::CurrentDirectory().Find(f[0]);
        if (symbol == nullptr) {
            bad("symbol '" + f[0] + "' is not in the symbol directory");
            continue;
        }
        // The directory's own ID is kept rather than the file's text, so the duplicate check and
        // the saved list use one spelling.
        imported.symbol = symbol->id;
        std::string why;
        const std::optional<CheckedCondition> checked = CheckCondition({ f[1], f[2], f[3], f[4] }, why);
        if (!checked) {
            bad(why);
            continue;
        }
        imported.condition = *checked;
        if (f[5] != "1" && f[5] != "0") {
            bad("enabled '" + f[5] + "' is not 1 or 0");
            continue;
        }
        imported.enabled = f[5] == "1";
        imported.note = Utf8ToCodePage(f[6], codePage);
        // A character the code page lacks does not survive the way there and back, so the note is
        // compared with its original text instead of being stored altered.
        if (CodePageToUtf8(imported.note, codePage) != f[6]) {
            bad("the note has a character that code page " + std::to_string(codePage) + " cannot hold");
            continue;
        }
        // The limit applies to the converted bytes, not to the UTF-8 text: three Chinese
        // characters take 9 bytes in UTF-8 but 6 in code page 950.
        if (imported.note.size() > kNoteBytes) {
            bad("the note has " + std::to_string(imported.note.size()) + " bytes in code page " + std::to_string(codePage)
                + "; at most " + std::to_string(kNoteBytes) + " fit");
            continue;
        }
        // The key is made of checked values, not of the file's text. The enabled state and the
        // note belong to it, so conditions that differ only in their note are both kept.
        const Key key { imported.symbol, checked->field, checked->type, checked->value1, checked->value2, imported.enabled, imported.note };
        if (const auto [at, added] = seen.emplace(key, record.line); !added) {
            bad("the same condition as line " + std::to_string(at->second));
            continue;
        }
        conditions.push_back(std::move(imported));
    }
    return conditions;
}

std::string AlertListCsv()
{
    // Held until the text is complete, because the sorted map below only points to items the
    // manager's map owns.
    const WriteGuard guard(CVuRedodMgr::AlertWLock());
    // The manager's map is a hash table without a useful order; this one sorts by its key, so the
    // same list always exports the same way.
    std::map<std::string, const CAlertItem*> items;
    const CMapStringToOb& map = CVuRedodMgr::AlertMap();
    for (POSITION position = map.GetStartPosition(); position != nullptr;) {
        CString key;
        CObject* value = nullptr;
        map.GetNextAssoc(position, key, value);
        if (value != nullptr)
            items.emplace(std::string(key.view()), static_cast<const CAlertItem*>(value));
    }
    std::string text = CsvLine(AlertListColumns());
    for (const auto& [id, item] : items) {
        for (int i = 0; i < item->GetInfoCount(); ++i) {
            const AlertInfo* const info = item->GetAlertInfo(i);
            if (info == nullptr)
                continue;
            // The values stand in the order of AlertListColumns, which ReadAlertList relies on.
            // Any nonzero Check becomes 1, as the import takes only 1 or 0.
            text += CsvLine({ ToUtf8(item->GetID()), std::to_string(info->Field), std::to_string(info->Type),
                              ToUtf8(FieldString(info->Value1)), ToUtf8(FieldString(info->Value2)),
                              info->Check != 0 ? "1" : "0", ToUtf8(FieldString(info->Note)) });
        }
    }
    return text;
}

void SaveImportedList(const std::vector<ImportedCondition>& conditions, const std::string& folder, std::string& kept)
{
    // The list is made in the manager's map, which keeps its sound setting, and written as the
    // library writes it. The map is reached through its bases: the library exports their type
    // information, not the map's own.
    CString text;
    {
        // The lock covers the rebuilding and the XML text only; the file work after this block
        // uses the finished text and needs no map.
        const WriteGuard guard(CVuRedodMgr::AlertWLock());
        CMapStringToOb& map = CVuRedodMgr::AlertMap();
        // The map owns its items.
        for (POSITION position = map.GetStartPosition(); position != nullptr;) {
            CString key;
            CObject* value = nullptr;
            map.GetNextAssoc(position, key, value);
            delete value;
        }
        // The entries still hold pointers to the items just deleted, so they must go before
        // anything looks a symbol up.
        map.RemoveAll();
        for (const ImportedCondition& c : conditions) {
            CObject* found = nullptr;
            CAlertItem* item = nullptr;
            // The first condition of a symbol makes its item and later ones join it, so lines of
            // one symbol need not stand together and keep their order.
            if (map.Lookup(c.symbol.c_str(), found) && found != nullptr) {
                item = static_cast<CAlertItem*>(found);
            } else {
                auto made = std::make_unique<CAlertItem>(c.symbol.c_str());
                item = made.get();
                // From here on the map owns the item, and the plain pointer serves only to add the
                // condition.
                map.SetAt(c.symbol.c_str(), made.release());
            }
            std::unique_ptr<AlertInfo> info = NewCondition();
            info->Field = c.condition.field;
            // The file has no column for this number; it comes from the condition check.
            info->TickID = c.condition.tickClass;
            info->Type = c.condition.type;
            CopyField(info->Value1, c.condition.value1);
            CopyField(info->Value2, c.condition.value2);
            CopyField(info->Note, c.note);
            info->Check = c.enabled ? 1 : 0;
            // The record passes to the item, so the unique pointer has to let go of it.
            item->AddAlertInfo(info.release());
        }
        CXmlHolder& holder = CVuRedodMgr::AlertMap();
        // Nothing on disk has been touched yet, so a failure here leaves the file as it was.
        if (!holder.WriteXmlText(kAlertListElement, kAlertSoundElement, text))
            throw std::runtime_error("the imported list cannot be written as XML");
    }
    const std::string path = folder + "/" + kAlertListFile;
    kept.clear();
    // Without an old list there is nothing to keep, and kept stays empty.
    if (::access(path.c_str(), F_OK) == 0) {
        // Two imports in one second each keep their own copy: "-2", "-3", ... after the first.
        const std::string base = path + ".before-import-" + Stamp();
        for (int n = 1;; ++n) {
            kept = n == 1 ? base : base + "-" + std::to_string(n);
            // The link gives the old contents a second name, under which they remain once the
            // rename gives path to the new file. A name already taken fails with EEXIST and the
            // next number is tried; any other error ends the import before the list is replaced.
            if (LinkFile(path.c_str(), kept.c_str()))
                break;
            if (errno != EEXIST)
                throw std::runtime_error("cannot keep " + path + " as " + kept + ": " + OsErrorText(errno));
        }
    }
    try {
        ReplaceFile(path, std::string(text.view()));
    } catch (...) {
        // The old list is still in place under its own name, so the extra link is removed and a
        // failed import leaves no copy behind.
        if (!kept.empty())
            ::unlink(kept.c_str());
        throw;
    }
}

} // namespace detail
