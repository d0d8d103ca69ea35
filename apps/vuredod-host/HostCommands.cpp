// The export and import commands: their options, the folder's files loaded through the library,
// and the text written in the encoding asked for.
#include "apps/vuredod-host/HostCommands.h"

#include "alerts/AlertInfo.h"
#include "alerts/AlertItem.h"
#include "apps/vuredod-host/AlertImport.h"
#include "apps/vuredod-host/Csv.h"
#include "apps/vuredod-host/DataFolder.h"
#include "apps/vuredod-host/DataFolderLock.h"
#include "apps/vuredod-host/LanguageSetting.h"
#include "apps/vuredod-host/Options.h"
#include "host/bundled/AlertRecord.h"
#include "host/bundled/Excerpt.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/lmCommon.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/CodePage.h"
#include "platform/core/MapWalk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace detail {
namespace {

// The exit status for options, files or lines that cannot be used; the reason has gone to err by
// the time it is returned.
constexpr int kUnusable = 2;

// A manager that only loads the folder's files into the process-wide maps, for a day it names.
class FolderReader final : public CVuRedodMgr {
public:
    FolderReader() : CVuRedodMgr(false) {}
    // The date is a static member, so it holds for the whole process and not for one reader.
    // ExportHistory sets it before it loads the history.
    static void SetDate(const std::string& date) { m_sCurrentDate = CString(date); }
};

// One set of options serves all three commands. ParseCommand accepts an option only for the
// commands that have it, so the members of the others keep their defaults. An empty string means
// the option was not given.
struct CommandOptions {
    std::string command;
    std::string file;        // import-alerts: the file to import
    std::string dataFolder;
    std::string output;      // -o; empty: standard output
    std::string date;        // export-history: YYYYMMDD
    bool json = false;       // export-history --format json
    CsvEncoding encoding = CsvEncoding::Utf8;
    bool dryRun = false;
    bool help = false;
    std::string symbols;
    // Empty without --lang, true for zh_TW and false for zh_CN; ApplyStartLanguage takes it in
    // this form.
    std::optional<bool> traditional;
};

// The day in local time as YYYYMMDD, the form the history files' names use.
std::string Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

// Checks the shape and the ranges of month and day, not the length of the month: 20241301 is
// refused for month 13, while 20240231 passes and then depends on whether a history file of that
// name exists.
bool IsDate(const std::string& text)
{
    // Runs before the conversions below, so stoi is given two digits each time and cannot throw.
    if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int month = std::stoi(text.substr(4, 2));
    const int day = std::stoi(text.substr(6, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Reads args[0] as the command and the rest as its options, throwing OptionError at the first one
// that does not fit. args must not be empty, which IsHostCommand has already made sure of.
CommandOptions ParseCommand(const std::vector<std::string>& args)
{
    CommandOptions options;
    options.command = args.front();
    const bool history = options.command == "export-history";
    const bool import = options.command == "import-alerts";
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Splits at the first equals sign, and only for a long option: "--output=a=b.csv" gives
        // the name --output and the value "a=b.csv", while an import file called "x=1.csv" stays
        // whole.
        if (const auto equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
        }
        // Takes the value after the equals sign, or else the next argument. The second case moves
        // i forward, so a branch must call this once only and after the name has matched.
        const auto value = [&]() -> std::string {
            std::string given;
            if (inlineValue)
                given = *inlineValue;
            else if (i + 1 < args.size())
                given = args[++i];
            else
                throw OptionError(name + " needs a value");
            // An empty value is refused because the members use the empty string for "not given":
            // an empty --output would otherwise quietly mean standard output.
            if (given.empty())
                throw OptionError(name + " needs a non-empty value");
            return given;
        };
        // For options that are on by being present; "--dry-run=no" is refused rather than taken as
        // on.
        const auto flag = [&](bool& member) {
            if (inlineValue)
                throw OptionError(name + " takes no value");
            member = true;
        };
        if (name == "--help" || name == "-h") {
            flag(options.help);
        } else if (name == "--data-folder") {
            options.dataFolder = value();
        } else if (name == "--symbols") {
            options.symbols = value();
        } else if (name == "--lang") {
            const std::string language = value();
            if (language != "zh_TW" && language != "zh_CN")
                throw OptionError("--lang needs zh_TW or zh_CN, not '" + bundled::Excerpt(language) + "'");
            options.traditional = language == "zh_TW";
        } else if (name == "--encoding") {
            const std::string encoding = value();
            const std::optional<CsvEncoding> named = CsvEncodingNamed(encoding);
            if (!named)
                throw OptionError("--encoding needs big5 or gbk, not '" + bundled::Excerpt(encoding) + "'");
            options.encoding = *named;
        } else if (!import && (name == "-o" || name == "--output")) {
            // import-alerts has no output file, so there -o falls through to the unknown option
            // error.
            options.output = value();
        } else if (history && name == "--date") {
            options.date = value();
            if (!IsDate(options.date))
                throw OptionError("--date needs a date YYYYMMDD, not '" + bundled::Excerpt(options.date) + "'");
        } else if (history && name == "--format") {
            const std::string format = value();
            if (format != "csv" && format != "json")
                throw OptionError("--format needs csv or json, not '" + bundled::Excerpt(format) + "'");
            options.json = format == "json";
        } else if (import && name == "--dry-run") {
            flag(options.dryRun);
        } else if (import && !arg.starts_with("-") && options.file.empty()) {
            // Only the first plain argument is the file; a second one reaches the error below. A
            // file whose name starts with a dash has to be given with a path, as in "./-list.csv".
            options.file = arg;
        } else {
            throw OptionError("unknown option '" + bundled::Excerpt(arg) + "' for " + options.command + " (see --help)");
        }
    }
    // Checked after the loop, as the file may stand anywhere among the options. A request for help
    // needs no file.
    if (import && options.file.empty() && !options.help)
        throw OptionError("import-alerts needs the file to import");
    // Also left until the loop has ended, since --format and --encoding may come in either order.
    if (options.json && options.encoding != CsvEncoding::Utf8)
        throw OptionError("--encoding is for CSV; JSON lines are always UTF-8");
    return options;
}

std::string CommandUsage(const std::string& command)
{
    if (command == "export-history")
        return "usage: vuredod-host export-history [--date YYYYMMDD] [--data-folder DIR] [--format csv|json]\n"
               "                                   [--encoding big5|gbk] [-o FILE] [--lang zh_TW|zh_CN] [--symbols FILE]\n"
               "Writes a day's alert history (default today) as CSV (UTF-8 with a byte-order mark, or big5 or gbk)\n"
               "or as JSON lines, to FILE or standard output.\n";
    if (command == "export-alerts")
        return "usage: vuredod-host export-alerts [--data-folder DIR] [--encoding big5|gbk] [-o FILE]\n"
               "                                  [--lang zh_TW|zh_CN] [--symbols FILE]\n"
               "Writes the alert list as CSV, one condition a line: symbol,field,condition,value1,value2,enabled,note.\n";
    return "usage: vuredod-host import-alerts FILE [--dry-run] [--data-folder DIR] [--encoding big5|gbk]\n"
           "                                  [--lang zh_TW|zh_CN] [--symbols FILE]\n"
           "Replaces the alert list with the conditions of a CSV file in the export's columns. Every line is\n"
           "checked as the settings dialog checks a condition; with any bad line nothing is imported. The\n"
           "list replaced is kept as AlertList.xml.before-import-YYYYMMDD-HHMMSS. --dry-run only reports.\n";
}

// DefaultDataFolder throws when neither variable helps, so the callers run inside RunHostCommand's
// try block, which turns that into a message.
std::string Folder(const CommandOptions& options)
{
    return options.dataFolder.empty() ? DefaultDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                                      : options.dataFolder;
}

// The folder's error of the last load, as a line for the user.
std::string LoadFailure(const std::string& fallback)
{
    CString path;
    CString reason;
    if (!CVuRedodMgr::GetLastLoadError(path, reason))
        return fallback;
    // The reason is text in the process code page and is converted for the user's line; the path
    // is printed with the bytes it has.
    return "cannot load " + std::string(path.view()) + ": " + CodePageToUtf8(reason.view(), GetACP());
}

// Sends the finished bytes to out or to the file of -o. Callers build and encode the whole text
// first, so an error on the way there leaves the output untouched.
void WriteOutput(const CommandOptions& options, const std::string& bytes, std::FILE* out)
{
    if (options.output.empty()) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fflush(out);
        return;
    }
    // Whole or not at all: a file that cannot be written leaves any earlier export as it was.
    std::string reason;
    if (!WriteFileAtomically(options.output.c_str(), bytes, reason, { .newFileMode = 0666 }))
        throw std::runtime_error("cannot write " + options.output + ": " + reason);
}

template <std::size_t N>
std::string FieldString(const char (&field)[N])
{
    // strnlen stops at the end of the array, so a field filled to its last byte with no terminator
    // is not read past its end. Taking the array by reference is what makes N known.
    return ToUtf8(std::string_view(field, strnlen(field, N)));
}

// The history's entries in the order they fired (the file keeps them per symbol).
std::vector<bundled::AlertRecord> HistoryRecords()
{
    // The time in seconds goes along with each record as the sort key, since the record itself
    // holds only its text.
    std::vector<std::pair<std::int32_t, bundled::AlertRecord>> entries;
    // The map belongs to the whole process, so the lock is held while its items are read. The
    // records are copies and stay valid after it is released.
    const WriteGuard guard(CVuRedodMgr::AlertWLock());
    const CMapStringToOb& map = CVuRedodMgr::HistMap();
    ForEachItem<const CAlertHistItem>(map, [&entries](const CString&, const CAlertHistItem* item) {
        // A key without an item gives a null pointer, which ends the loop before its first turn.
        for (int i = 0; item != nullptr && i < item->GetInfoCount(); ++i) {
            const AlertHistInfo* const hist = item->GetHistInfo(i);
            if (hist == nullptr)
                continue;
            bundled::AlertRecord record;
            record.date = hist->Date;
            char time[16];
            // The time is in seconds since midnight: 34215 gives 34215 / 3600 = 9, 570 % 60 = 30
            // and 34215 % 60 = 15, so "09:30:15".
            std::snprintf(time, sizeof time, "%02d:%02d:%02d", hist->Time / 3600, hist->Time / 60 % 60, hist->Time % 60);
            record.time = time;
            record.symbol = ToUtf8(item->GetID());
            // A symbol that the directory does not know is still exported, with its code and name
            // not filled in.
            if (const bundled::SymbolRecord* const symbol = bundled::CurrentDirectory().Find(item->GetID())) {
                record.code = symbol->code;
                record.name = IsTraditionChinese() ? symbol->nameTraditional : symbol->nameSimplified;
            }
            record.field = hist->Info.Field;
            record.type = hist->Info.Type;
            record.value1 = FieldString(hist->Info.Value1);
            record.value2 = FieldString(hist->Info.Value2);
            record.value = FieldString(hist->Data);
            record.note = FieldString(hist->Info.Note);
            entries.emplace_back(hist->Time, std::move(record));
        }
    });
    // Orders by time, then by symbol. Being stable, the sort leaves alerts of one symbol in the
    // same second in the order its item keeps them.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.symbol) < std::tie(b.first, b.second.symbol);
    });
    std::vector<bundled::AlertRecord> records;
    for (auto& entry : entries)
        records.push_back(std::move(entry.second));
    return records;
}

int ExportHistory(const CommandOptions& options, std::FILE* out, std::FILE* err)
{
    const std::string folder = Folder(options);
    const std::string date = options.date.empty() ? Today() : options.date;
    const std::string file = folder + "/AlertHist_" + date + ".xml";
    std::error_code error;
    // The overload with an error code does not throw: a path that cannot be looked at is reported
    // in the same way as a missing file.
    if (!std::filesystem::exists(file, error)) {
        std::fprintf(err, "vuredod-host: %s has no history of %s (%s)\n", folder.c_str(), date.c_str(), file.c_str());
        return kUnusable;
    }
    FolderReader reader;
    // The date has to be in place before the load, because GetHistMap is given only the folder.
    FolderReader::SetDate(date);
    if (reader.GetHistMap(folder.c_str()) == 0) {
        std::fprintf(err, "vuredod-host: %s\n", LoadFailure("cannot load " + file).c_str());
        return kUnusable;
    }
    std::string text;
    // JSON lines go out as they are, without EncodeCsv; ParseCommand has already refused another
    // encoding for them.
    if (options.json) {
        for (const bundled::AlertRecord& record : HistoryRecords())
            text += bundled::AlertJson(record) + "\n";
        WriteOutput(options, text, out);
        return 0;
    }
    // The names here and the values in the loop below must keep the same order and number, eleven
    // each.
    text = CsvLine({ "date", "time", "symbol", "code", "name", "field", "condition", "value1", "value2", "value", "note" });
    for (const bundled::AlertRecord& record : HistoryRecords())
        text += CsvLine({ std::to_string(record.date), record.time, record.symbol, record.code, record.name,
                          std::to_string(record.field.value_or(0)), std::to_string(record.type.value_or(0)), record.value1,
                          record.value2, record.value, record.note });
    WriteOutput(options, EncodeCsv(text, options.encoding), out);
    return 0;
}

// Loads the folder's alert list into the manager's map; the reason when it does not load.
bool LoadList(FolderReader& reader, const std::string& folder, std::FILE* err)
{
    // The load returns zero for failure; its reason is then fetched through LoadFailure.
    if (reader.GetAlertMap(folder.c_str()) != 0)
        return true;
    std::fprintf(err, "vuredod-host: %s\n", LoadFailure("cannot load " + folder + "/" + kAlertListFile).c_str());
    return false;
}

int ExportAlerts(const CommandOptions& options, std::FILE* out, std::FILE* err)
{
    const std::string folder = Folder(options);
    FolderReader reader;
    if (!LoadList(reader, folder, err))
        return kUnusable;
    // AlertListCsv takes no reader: it works from the process-wide map that LoadList has just
    // filled, so the load must come first.
    WriteOutput(options, EncodeCsv(AlertListCsv(), options.encoding), out);
    return 0;
}

// Counts the conditions of the list now in the map, adding up those of each symbol's item. It is
// meaningful only after LoadList.
std::size_t ConditionCount()
{
    const WriteGuard guard(CVuRedodMgr::AlertWLock());
    std::size_t count = 0;
    const CMapStringToOb& map = CVuRedodMgr::AlertMap();
    for (POSITION position = map.GetStartPosition(); position != nullptr;) {
        CString key;
        CObject* value = nullptr;
        map.GetNextAssoc(position, key, value);
        if (value != nullptr)
            count += static_cast<std::size_t>(static_cast<const CAlertItem*>(value)->GetInfoCount());
    }
    return count;
}

// Reads and checks the whole CSV file before it touches the data folder, then locks the folder,
// loads the present list and replaces it. Each failure before SaveImportedList leaves the list as
// it was.
int ImportAlerts(const CommandOptions& options, std::FILE* out, std::FILE* err)
{
    // Binary mode keeps the bytes as they are in the file, since DecodeCsv has to interpret their
    // encoding itself.
    std::ifstream in(options.file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) {
        std::fprintf(err, "vuredod-host: cannot read %s: %s\n", options.file.c_str(), std::strerror(errno));
        return kUnusable;
    }
    std::vector<std::string> problems;
    std::vector<ImportedCondition> conditions;
    try {
        conditions = ReadAlertList(DecodeCsv(bytes.str(), options.encoding), problems);
    } catch (const std::runtime_error& e) {
        // A file that fails as a whole becomes one more problem, so it is reported in the same way
        // as single bad lines and also stops the import.
        problems.push_back(e.what());
    }
    for (const std::string& problem : problems)
        std::fprintf(err, "vuredod-host: %s: %s\n", options.file.c_str(), problem.c_str());
    // One bad line is enough to refuse the file; all of them have been listed above, so the user
    // can correct them in one go.
    if (!problems.empty()) {
        std::fprintf(err, "vuredod-host: %s: %zu bad %s; nothing imported\n", options.file.c_str(), problems.size(),
                     problems.size() == 1 ? "line" : "lines");
        return kUnusable;
    }
    const std::string folder = Folder(options);
    // The lock keeps a host from running on the folder meanwhile: it would save its own list over
    // the import. A dry run changes nothing and needs none.
    DataFolderLock lock;
    if (!options.dryRun) {
        // The folder must exist first: opening the lock file creates the file but not the folder
        // around it.
        CreateDataFolder(folder);
        // Throws DataFolderBusy, naming the process, when a host is running on the folder. Once
        // taken, the lock lasts until this function returns, after the new list has been saved.
        lock = DataFolderLock(folder);
    }
    FolderReader reader;
    // Loaded under the lock, so no host can change the list in between. A list that does not load
    // ends the import here, before anything is overwritten.
    if (!LoadList(reader, folder, err))
        return kUnusable;
    std::vector<std::string> symbols;
    for (const ImportedCondition& c : conditions)
        symbols.push_back(c.symbol);
    std::sort(symbols.begin(), symbols.end());
    // unique only drops equal neighbours, hence the sort. Conditions for A, B and A sort to A, A,
    // B and leave two symbols, reported as "3 conditions of 2 symbols".
    const auto symbolCount = static_cast<std::size_t>(std::unique(symbols.begin(), symbols.end()) - symbols.begin());
    const std::string list = folder + "/" + kAlertListFile;
    const std::string counts = std::to_string(conditions.size()) + " conditions of " + std::to_string(symbolCount) + " symbols";
    if (options.dryRun) {
        // Sets the count from the CSV file against the count of the list just loaded, then returns
        // before the save.
        std::fprintf(out, "%s: %s would replace the %zu conditions of %s\n", options.file.c_str(), counts.c_str(),
                     ConditionCount(), list.c_str());
        return 0;
    }
    std::string kept;
    SaveImportedList(conditions, folder, kept);
    // The joined text is a temporary that lives until the end of this whole statement, so its
    // c_str is valid while fprintf reads it.
    std::fprintf(out, "%s: %s imported into %s%s\n", options.file.c_str(), counts.c_str(), list.c_str(),
                 kept.empty() ? "" : ("; the list it replaced is kept as " + kept).c_str());
    return 0;
}

} // namespace

// Only the first argument is looked at, and it must match exactly: with an option before the
// command, RunHost parses the arguments as an ordinary run.
bool IsHostCommand(const std::vector<std::string>& args)
{
    return !args.empty() && (args.front() == "export-history" || args.front() == "export-alerts" || args.front() == "import-alerts");
}

// Parses the options, sets up language and symbols, then hands over to the command's function.
// Exceptions from the setup of the symbols or from the command end here as one line on err and the
// status 2.
int RunHostCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err)
{
    CommandOptions options;
    try {
        options = ParseCommand(args);
    } catch (const OptionError& e) {
        std::fprintf(err, "vuredod-host: %s\n", e.what());
        return kUnusable;
    }
    // Help is answered before any language, symbol file or data folder is touched, so it works
    // even where those are unusable.
    if (options.help) {
        std::fputs(CommandUsage(options.command).c_str(), out);
        return 0;
    }
    // Comes before the files are loaded and read, as HistoryRecords picks the traditional or
    // simplified name by the language in force.
    ApplyStartLanguage(options.traditional);
    try {
        // The directory must be installed before the command runs, because HistoryRecords looks up
        // codes and names in the current one. Without --symbols the current directory stays.
        if (!options.symbols.empty())
            bundled::InstallDirectory(bundled::SymbolDirectory::LoadFile(options.symbols));
        if (options.command == "export-history")
            return ExportHistory(options, out, err);
        if (options.command == "export-alerts")
            return ExportAlerts(options, out, err);
        // IsHostCommand lets through three names, so what is left here is import-alerts. A new
        // command needs its own test above, or it would run as an import.
        return ImportAlerts(options, out, err);
    } catch (const std::exception& e) {
        std::fprintf(err, "vuredod-host: %s\n", e.what());
        return kUnusable;
    }
}

} // namespace detail
