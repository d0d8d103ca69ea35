// The sink options from the command line and host.conf, how the two combine, and the text form
// of the sinks' CSV files.
#include "apps/vuredod-host/Csv.h"
#include "apps/vuredod-host/Options.h"
#include "apps/vuredod-host/SinkOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using detail::OptionError;
using detail::ParseOptions;

TEST(SinkOptions, CommandLineTakesEachSinkAndItsSettings)
{
    // Values are given both as a separate argument and after "=", and a repeated --webhook adds to
    // the list in order. The lone ";" matters here: without it every later option would become an
    // argument of /bin/echo.
    const detail::HostOptions o = ParseOptions({ "--headless", "--json", "--notify", "--on-alert", "/bin/echo", "-n", "--x", ";",
                                                 "--webhook", "http://a/1", "--webhook=https://b/2", "--on-alert-jobs", "2",
                                                 "--on-alert-timeout=1.5", "--webhook-ca", "ca.pem", "--webhook-timeout", "3" });
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.sinks.json, true);
    EXPECT_EQ(o.sinks.notify, true);
    // The program's own arguments may look like options: they run to the lone ";".
    EXPECT_EQ(o.sinks.onAlert, (std::vector<std::string> { "/bin/echo", "-n", "--x" }));
    EXPECT_EQ(o.sinks.webhooks, (std::vector<std::string> { "http://a/1", "https://b/2" }));
    EXPECT_EQ(o.sinks.onAlertJobs, 2u);
    EXPECT_EQ(o.sinks.onAlertTimeout, 1.5);
    EXPECT_EQ(o.sinks.webhookCa, "ca.pem");
    EXPECT_EQ(o.sinks.webhookTimeout, 3.0);
    // Without ";" the program takes the rest of the line.
    EXPECT_EQ(ParseOptions({ "--on-alert", "logger", "--headless" }).sinks.onAlert,
              (std::vector<std::string> { "logger", "--headless" }));
}

TEST(SinkOptions, BadSinkOptionsAreRefusedByName)
{
    // Columns: the arguments, then the message.
    const struct {
        // The cases sit on the edges of the rules: 0 is just below the range for jobs and is
        // itself excluded for timeouts, "1s" shows that a number with trailing text is refused,
        // and a ";" straight after --on-alert leaves no program.
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        { { "--json=1" }, "--json takes no value" },
        { { "--on-alert" }, "--on-alert needs a program" },
        { { "--on-alert", ";" }, "--on-alert needs a program" },
        { { "--webhook", "ftp://x" }, "--webhook needs an http:// or https:// URL, not 'ftp://x'" },
        { { "--webhook" }, "--webhook needs a value" },
        { { "--on-alert-jobs", "0" }, "--on-alert-jobs needs a whole number from 1 to 64, not '0'" },
        { { "--on-alert-timeout", "0" }, "--on-alert-timeout needs a number of seconds above 0 and at most 86400, not '0'" },
        { { "--webhook-timeout", "1s" }, "--webhook-timeout needs a number of seconds above 0 and at most 86400, not '1s'" },
        { { "--tsv", "--json" }, "--tsv and --json are two forms of the same lines; give one" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        try {
            ParseOptions(c.args);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const OptionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(SinkOptions, HostConfLinesAreReadAndTheCommandLineWins)
{
    // Each entry is name, value and line number; the number comes back in the problem texts, as in
    // "host.conf:6".
    const std::vector<bundled::TextOption> lines {
        { "json", "1", 2 },
        { "on-alert", "/bin/sh -c \"echo \\\"hi there\\\"\"", 3 },
        { "webhook", "http://file/1", 4 },
        { "webhook", "http://file/2", 5 },
        { "on-alert-jobs", "many", 6 },
        { "notify", "yes", 7 },
        { "webhook-timeout", "2", 8 },
    };
    std::vector<std::string> problems;
    // Unlike ParseOptions, this does not throw on a bad value: it adds a message to problems,
    // leaves that option unset and keeps reading. The webhook-timeout after the two bad lines
    // still counts.
    const detail::SinkOptions file = detail::SinkOptionsFromFile(lines, "host.conf", problems);
    EXPECT_EQ(problems, (std::vector<std::string> {
                            "host.conf:6: cannot read \"on-alert-jobs=many\": on-alert-jobs needs a whole number from 1 to 64, not 'many'",
                            "host.conf:7: cannot read \"notify=yes\": notify needs 0 or 1, not 'yes'",
                        }));
    // Past the C++ escapes the line reads /bin/sh -c "echo \"hi there\"": the outer quotes make
    // one word and the inner ones stay in it.
    EXPECT_EQ(file.onAlert, (std::vector<std::string> { "/bin/sh", "-c", "echo \"hi there\"" }));

    // With nothing on the command line the plan comes from the file, and from defaults where the
    // file gave no usable value: 4 jobs because "many" was refused, no notify because "yes" was.
    const detail::SinkPlan fromFile = detail::PlanSinks({}, file, false);
    EXPECT_TRUE(fromFile.json);
    EXPECT_FALSE(fromFile.notify);
    EXPECT_EQ(fromFile.onAlertJobs, 4u);
    EXPECT_EQ(fromFile.webhooks, (std::vector<std::string> { "http://file/1", "http://file/2" }));
    EXPECT_EQ(fromFile.webhookTimeout, std::chrono::seconds(2));

    detail::SinkOptions commandLine;
    // A list from the command line replaces the file's list rather than adding to it, so both URLs
    // of host.conf drop out below.
    commandLine.webhooks = { "http://line/1" };
    commandLine.onAlert = std::vector<std::string> { "/bin/true" };
    commandLine.onAlertTimeout = 0.25;
    // The last argument stands for --tsv. Against json=1 from the file it simply wins, whereas
    // --tsv and --json together on the command line are an error.
    const detail::SinkPlan both = detail::PlanSinks(commandLine, file, true);
    EXPECT_FALSE(both.json) << "--tsv puts the JSON lines of host.conf aside";
    EXPECT_EQ(both.webhooks, (std::vector<std::string> { "http://line/1" }));
    EXPECT_EQ(both.onAlert, (std::vector<std::string> { "/bin/true" }));
    // The fraction must survive the conversion: 0.25 seconds becomes 250 ms, where whole seconds
    // would give 0.
    EXPECT_EQ(both.onAlertTimeout, std::chrono::milliseconds(250));

    detail::SinkOptions missing;
    missing.onAlert = std::vector<std::string> { "vuredod-no-such-program" };
    // The program's name is the only thing set, so it alone makes PlanSinks throw.
    EXPECT_THROW(detail::PlanSinks(missing, {}, false), OptionError);
}

TEST(SinkOptions, CommandWordsOfHostConf)
{
    // Columns: the value, then its words.
    const struct {
        // Runs of spaces separate words and yield no empty ones; only "" does. Quotes join
        // whatever touches them, so a"b c"d is the single word ab cd. Inside quotes a backslash
        // keeps the next backslash or quote as text.
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        { "notify-send  -a  VuRedod", { "notify-send", "-a", "VuRedod" } },
        { "\"/opt/my tools/hook\" \"\" x", { "/opt/my tools/hook", "", "x" } },
        { "a\"b c\"d", { "ab cd" } },
        { "\"a\\\\b\\\"c\"", { "a\\b\"c" } },
        { "", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(detail::SplitCommand(c.text), c.words);
    }
    // A missing closing quote is refused instead of taking the rest as one word.
    EXPECT_THROW(detail::SplitCommand("\"open"), OptionError);
}

TEST(Csv, FieldsAreQuotedWhereTheyMustBeAndReadBack)
{
    const std::vector<std::string> fields { "plain", "a,b", "say \"hi\"", "two\r\nlines", "", "台積電" };
    const std::string line = detail::CsvLine(fields);
    // Commas, quotes and line breaks call for quoting, and a quote inside is doubled. The empty
    // field and the Chinese one stay bare, and the line ends in CRLF.
    EXPECT_EQ(line, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",,台積電\r\n");
    // Three things are added to the written line: a blank line, which gives no record, a record
    // ended by a bare LF, and a last one with no line ending at all.
    const std::vector<detail::CsvRecord> records = detail::ParseCsv(line + "\r\n" + "x,\"y\"\n" + "last");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].fields, fields);
    EXPECT_EQ(records[0].line, 1);
    // The quoted line break counts: the blank line is line 3.
    EXPECT_EQ(records[1].fields, (std::vector<std::string> { "x", "y" }));
    EXPECT_EQ(records[1].line, 4);
    EXPECT_EQ(records[2].fields, (std::vector<std::string> { "last" }));
    EXPECT_EQ(records[2].line, 5);
}

TEST(Csv, BadTextNamesItsLine)
{
    // Columns: the text, then the error.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        { "a,b\r\n\"open,c\r\n", "line 2: a quote that is not closed" },
        { "a\n\"q\"x,b\n", "line 2: text after a closing quote" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            detail::ParseCsv(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(Csv, EncodingsForSpreadsheets)
{
    const std::string text = "名稱\r\n台積電\r\n";
    // UTF-8 output starts with a byte order mark, by which spreadsheets recognise the encoding.
    // Big5 output has none.
    EXPECT_EQ(detail::EncodeCsv(text, detail::CsvEncoding::Utf8), "\xEF\xBB\xBF" + text);
    // 台積電 in Big5 is a5 78 bf 6e b9 71.
    EXPECT_EQ(detail::EncodeCsv("台積電", detail::CsvEncoding::Big5), "\xA5\x78\xBF\x6E\xB9\x71");
    EXPECT_EQ(detail::DecodeCsv("\xA5\x78\xBF\x6E\xB9\x71", detail::CsvEncoding::Big5), "台積電");
    // Decoding drops the mark again; left in, it would become part of the first field's text.
    EXPECT_EQ(detail::DecodeCsv("\xEF\xBB\xBF" + text, detail::CsvEncoding::Utf8), text);
    try {
        // An emoji has no Big5 code. Encoding stops and names the line instead of putting a
        // substitute character in the file.
        detail::EncodeCsv("ok\r\n\U0001F600\r\n", detail::CsvEncoding::Big5);
        ADD_FAILURE() << "encoded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "line 2: a character that big5 cannot hold");
    }
    try {
        detail::DecodeCsv("ok\n\xA5\x78\n", detail::CsvEncoding::Utf8);
        ADD_FAILURE() << "decoded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "line 2: bytes that are not UTF-8 (try --encoding big5 or gbk)");
    }
}

} // namespace
