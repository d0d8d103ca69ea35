// The streaming load against the tree's: the same files, good, damaged, in odd encodings, with
// entities, namespaces and duplicates, give the same elements, maps, reports and log lines either
// way; and the cases where only the stream's own rules are at stake, with the values expected.
#include "alerts/AlertItem.h"
#include "host/bundled/HostSettings.h"
#include "host/lmCommon.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/Mbcs.h"
#include "xml/FileErrors.h"
#include "xml/XMLDOMParser.h"
#include "xml/XmlDocument.h"
#include "xml/XmlStream.h"

#include "support/FileBytes.h"
#include "support/LogLines.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::LogEntriesWith;
using testing_support::ReadRaw;
using testing_support::WriteRaw;

// The attributes any reader of the two files asks for, a few no reader knows, and prefixed names.
const char* const kNames[] = { "ID",     "Type",     "Field", "TickID", "Value1", "Value2", "Check",    "Note",
                               "Date",   "Time",     "Data",  "Enable", "Path",   "Frequency", "Cooldown",
                               "Expiry", "Snooze",   "Sound", "A39",    "x:ID",   "p:Note", "xml:lang", "" };

// Writes down every call and, for each element handed over, its line and the attributes of kNames.
struct Recorder : CXmlHolder {
    // Each callback writes under a word of its own, so the record shows which list arrived as
    // which and in what order the two calls came.
    void ReadListNodes(const CXmlNodeList& nodes) override { Record("list", nodes); }
    void ReadSoundNodes(const CXmlNodeList& nodes) override { Record("sound", nodes); }
    // The recorder is only ever the target of a load, so it has nothing to write and refuses.
    BOOL WriteXmlText(CString, CString, CString&) override { return FALSE; }

    // One call gives one line, for example "list: @1 ID='2'". The call's name is written before
    // any node is looked at, so a call with no nodes still leaves "sound:" behind and differs from
    // a call that was never made.
    void Record(const char* call, const CXmlNodeList& nodes)
    {
        seen << call << ':';
        for (const CXmlNode& node : nodes) {
            // The line number is part of the record because the log messages about skipped
            // elements name it.
            seen << " @" << node.GetLine();
            for (const char* name : kNames) {
                // The value starts out as a marker: if GetAttribute reported success without
                // filling it in, 'stale' would appear in the record in place of the real text.
                CString value("stale");
                const bool has = node.HasAttribute(name);
                // Both ways of asking must give the same answer for each name. A disagreement is
                // written into the record, where the literal expectations further down have no
                // such text and fail.
                if (node.GetAttribute(name, value) != has)
                    seen << " [GetAttribute and HasAttribute disagree on " << name << "]";
                // Absent attributes leave no trace while present but empty ones are written as
                // Value2='', so the two cases stay distinct. The order is that of kNames and not
                // of the file, which lets attributes in any order be compared.
                if (has)
                    seen << ' ' << name << "='" << value.str() << '\'';
            }
        }
        seen << '\n';
    }

    std::ostringstream seen;
};

// All that one load through a route shows: the result, what the holder saw, what the alert map
// and the history map hold as a save writes them, the recorded reason and the log lines.
struct Seen {
    // The text of the Recorder: the elements as the reader handed them over, before an alert class
    // has interpreted them.
    std::string record;
    // The alert map written out again after its load, so it shows only what the map accepted and
    // kept.
    std::string list;
    std::string history;
    // One line for each of the three loads, with its result and the reason recorded for it, which
    // is empty if none was.
    std::string reasons;
    // Log lines with the file's path replaced by the name of the load, since the two routes read
    // files of different names.
    std::vector<std::string> log;

    // The defaulted comparison takes in every member, so a new member is compared without further
    // work. The output operator below has to be extended by hand to show it.
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this operator through the argument's type and prints both sides with it when a
// comparison fails; without it the message would be a dump of bytes.
std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    out << seen.record << "-- list\n" << seen.list << "-- history\n" << seen.history << "-- reasons\n" << seen.reasons;
    for (const std::string& line : seen.log)
        out << "\n" << line;
    return out;
}

// The code page and the language are settings of the whole process, so the fixture sets both for
// each test and puts the former values back.
class LoadRoutes : public testing::Test {
protected:
    void SetUp() override
    {
        // The texts expected below hold Big5 bytes, and a character that Big5 lacks as '?', so the
        // code page has to be in place before anything is loaded.
        SetProcessCodePage(CP_BIG5);
        bundled::SetTraditionChinese(true);
    }
    // This runs even when an assertion has ended the test early, so a failure here does not leave
    // Big5 behind for other tests in the process.
    void TearDown() override
    {
        SetProcessCodePage(m_codePage);
        bundled::SetTraditionChinese(m_traditional);
    }

    // Loads the file at path through route three times (a recorder, an alert map, a history map),
    // each under its own name so that the log lines of one load can be told from another's.
    Seen LoadThrough(detail::XmlLoadRoute route, const std::string& bytes)
    {
        Seen seen;
        const std::string tag = route == detail::XmlLoadRoute::Tree ? "tree" : "stream";
        // Does one complete load into the holder it is given and adds the result, the reason and
        // the log lines to seen. What the holder then contains is collected by the caller, as that
        // differs by holder.
        const auto load = [&](const std::string& what, const char* list, const char* sound, CXmlHolder& holder) {
            // The counter makes each path unique within the test: the first case gives
            // tree-recorder-1.xml, tree-list-2.xml and tree-history-3.xml, and the streaming route
            // goes on with stream-recorder-4.xml.
            const std::string path = (m_folder.Path() / (tag + "-" + what + "-" + std::to_string(++m_loads) + ".xml")).string();
            WriteRaw(path, bytes);
            // Errors are remembered outside the holder, so they are dropped before each load;
            // otherwise a reason from an earlier load could be taken for this one's.
            detail::ForgetFileErrors();
            // The route is given explicitly here, whereas the tests that go through CXMLDOMParser
            // leave that choice to the loader.
            const BOOL loaded = detail::LoadXmlElements(path, list, sound, holder, route);
            std::string file;
            std::string reason;
            detail::LastLoadError(file, reason);
            // The reason is kept as it stands. Unlike the log lines it does not have the path
            // replaced, so the two routes agree only if the reason does not name the file.
            seen.reasons += what + (loaded ? " loaded" : " failed") + ": " + reason + "\n";
            for (std::string line : LogEntriesWith(path)) {
                // Without this replacement the two routes could never log the same text, since
                // their paths differ. It relies on each entry containing the path: replace would
                // throw if find came back with npos.
                line.replace(line.find(path), path.size(), what);
                seen.log.push_back(line);
            }
        };
        // The same bytes go to three holders: one that shows the raw elements, and one for each
        // kind of alert file. Every case therefore also shows what the reader of the other kind of
        // file makes of it.
        Recorder recorder;
        load("recorder", detail::kAlertListPath, detail::kAlertSoundPath, recorder);
        seen.record = recorder.seen.str();
        CAlertMap<CAlertItem> list;
        load("list", detail::kAlertListPath, detail::kAlertSoundPath, list);
        CString text;
        // Writing the map out turns its whole content into one string, so there is no need to
        // compare conditions one at a time.
        list.WriteXmlText(detail::kAlertListElement, detail::kAlertSoundElement, text);
        seen.list = text.str();
        CAlertMap<CAlertHistItem> history;
        load("history", detail::kHistListPath, detail::kHistSoundPath, history);
        // The string is used a second time, so the list's text is cleared before the history is
        // written.
        text.Empty();
        history.WriteXmlText(detail::kHistListElement, detail::kHistSoundElement, text);
        seen.history = text.str();
        return seen;
    }

    // What the streaming read makes of the bytes on its own, before any fall-back to the tree.
    detail::StreamOutcome StreamOutcomeOf(const std::string& bytes)
    {
        // One name is enough here, as the outcome is returned at once and no log lines are looked
        // up by path.
        const std::string path = (m_folder.Path() / "outcome.xml").string();
        WriteRaw(path, bytes);
        detail::XmlLoadError error;
        const detail::UniqueFd fd = detail::OpenXmlFile(path.c_str(), error);
        // The sound path stands before the list path, the same order in which the recorder sees
        // the two calls.
        const std::vector<detail::ElementPath> paths { detail::ElementPath(detail::kAlertSoundPath),
                                                       detail::ElementPath(detail::kAlertListPath) };
        // There is one place for each path. The elements collected are dropped on return, since
        // only the outcome is wanted.
        detail::StreamedElements elements(paths.size());
        return detail::ReadSelectedElements(fd.Get(), path.c_str(), paths, elements);
    }

    // The folder belongs to one test's fixture object, so files and the counter below start afresh
    // with each test.
    const testing_support::TempFolder m_folder { "loadroutes" };
    int m_loads {};
    // Read while the fixture is constructed, which is before SetUp changes the setting. Reading it
    // any later would save Big5 as the value to restore.
    unsigned m_codePage { GetACP() };
    bool m_traditional { IsTraditionChinese() != FALSE };
};

std::string Fixture(const char* name)
{
    return ReadRaw(std::string(VUREDOD_FIXTURES) + "/" + name);
}

std::string Lines(int count)
{
    return std::string(static_cast<std::size_t>(count), '\n');
}

// Gives one element with 42 attributes: ID, then A0 to A39, then Note. ID and Note are the first
// and the last, so a reader that remembers only a limited number of positions must still find one
// beyond them.
std::string ManyAttributes()
{
    std::string element = "<List ID='wide'";
    // The numbered names are all different, as a repeated attribute would make the file not well
    // formed and test something else.
    for (int i = 0; i < 40; ++i)
        element += " A" + std::to_string(i) + "='" + std::to_string(i) + "'";
    return element + " Note='last'/>";
}

// The expected value here is whatever the tree gives, so a case needs only its bytes and the
// outcome of the stream. A new case can be added without working out its elements or log lines.
TEST_F(LoadRoutes, StreamAndTreeAgreeOnEveryKindOfFile)
{
    // These pieces enclose the elements of most cases. A case that varies the root, the sections
    // or the sounds writes its own text instead.
    const std::string list = "<Result><AlertList>";
    const std::string end = "</AlertList><AlertSound><List Enable='1' Path='/s.wav'/></AlertSound></Result>";
    const std::string hist = "<Result><AlertHistoryList>";
    const std::string histEnd = "</AlertHistoryList><AlertHistoryListSound><List Enable='0' Path=''/>"
                                "</AlertHistoryListSound></Result>";
    // Columns: what the case is, the file's bytes, what the stream is to make of them itself (Read:
    // the case tests the stream's own reading; otherwise the tree takes the file over).
    struct Case {
        const char* what;
        std::string bytes;
        // Read speaks of the XML and not of the alerts in it: a file whose elements are damaged,
        // or whose root is another, is still Read, because judging the elements is left to the
        // holder.
        detail::StreamOutcome stream;
    } const cases[] = {
        { "the list fixture in Big5", Fixture("alertlist_big5.xml"), detail::StreamOutcome::Read },
        { "the history fixture in GB2312", Fixture("alerthist_gb2312.xml"), detail::StreamOutcome::Read },
        { "references and normalised blanks",
          list + "<List ID='1' Type='1' Field='4' Value1='1' Value2='' Note='a&amp;b&#38;c&#x26;&amp;amp;&lt;&gt;&quot;"
                 "&apos;&#65;&#x4E2D;' />\n<List ID='2' Value1='\t1 ' Value2='&#9;&#10;&#13;' Note='x\ty\nz\r\nw'/>"
                 "\n<List ID='3' Value1='' Value2='' Note='&#xE9;\xc3\xa9 &#x1F600;'/>" + end,
          detail::StreamOutcome::Read },
        { "damaged elements",
          list + "\n<List Type='1'/>\n<List ID='' Value1='1' Value2=''/>\n<List ID='1' Type='1.5' Value1='1' Value2=''/>"
                 "\n<List ID='1' Value2=''/>\n<List ID='12345678901234567890123456789012345\xe5\x8f\xb0' Value1='1' "
                 "Value2='' Check='70000'/>\n<List ID='ok' Value1='1' Value2='' Frequency='weekly'/>\n"
                 "<List ID='ok' Value1='1' Value2='' Cooldown='-1' Expiry='2024-13-01 00:00:00'/>"
                 "</AlertList><AlertSound><List Enable='x' Path='/a'/><List Enable='0'/></AlertSound></Result>",
          detail::StreamOutcome::Read },
        { "history entries, good and damaged",
          hist + "<List ID='2330.TW' Type='3' Field='48' Value1='600' Value2='' Date='20240105' Time='93000' "
                 "Data='601' Note='&#x53F0;'/>\n<List ID='2330.TW' Value1='1' Value2='' Date='x' Data='1'/>\n"
                 "<List ID='2317.TW' Value1='1' Value2='' Time='1'/>" + histEnd,
          detail::StreamOutcome::Read },
        { "duplicate IDs, sections and sounds",
          list + "<List ID='A' Value1='1' Value2=''/><List ID='A' Value1='2' Value2=''/></AlertList><AlertList>"
                 "<List ID='A' Value1='3' Value2=''/></AlertList><AlertSound><List Enable='1' Path='/1'/></AlertSound>"
                 "<AlertSound><List Enable='0' Path='/2'/></AlertSound></Result>",
          detail::StreamOutcome::Read },
        { "elements off the paths",
          "<?xml version='1.0'?><!-- c --><?pi x?><Result><AlertList>text<![CDATA[<List ID='cdata'/>]]>"
          "<List ID='1' Value1='1' Value2=''>inner<List ID='nested' Value1='1' Value2=''/></List><Other>"
          "<List ID='deep'/></Other></AlertList><List ID='high'/><AlertSound/></Result>",
          detail::StreamOutcome::Read },
        { "another root", "<Other><AlertList><List ID='1' Value1='1' Value2=''/></AlertList></Other>",
          detail::StreamOutcome::Read },
        { "namespaces",
          "<Result xmlns:p='urn:p'><AlertList><List ID='1' p:Note='ns' Note='plain' xml:lang='zh' Value1='1' "
          "Value2=''/><p:List ID='2'/></AlertList><AlertList xmlns='urn:d'><List ID='3'/></AlertList>"
          "<AlertList xmlns='urn:d'><List xmlns='' ID='4'/></AlertList><AlertSound xmlns=''><List Path='/n'/>"
          "</AlertSound></Result>",
          detail::StreamOutcome::Read },
        { "attributes past the positions remembered and in changing order",
          list + ManyAttributes() + "<List Note='n' Value2='' Value1='1' ID='B'/><List Value1='2' ID='B' Value2=''/>"
              + ManyAttributes() + end,
          detail::StreamOutcome::Read },
        { "lines beyond 65535",
          list + Lines(70000) + "<List ID='far' Value1='1' Value2='' Type='x'/>" + Lines(3) + "<List Value1='1'/>" + end,
          detail::StreamOutcome::Read },
        { "UTF-8 without a declaration, with a character neither code page holds",
          list + "<List ID='\xe4\xb8\xad' Value1='1' Value2='' Note='x\xed\x95\x9cy \xe5\x8f\xb0'/>" + end,
          detail::StreamOutcome::Read },
        { "GBK characters in a file declared gb2312",
          "<?xml version='1.0' encoding='gb2312' ?>" + list + "<List ID='1' Value1='1' Value2='' Note='\x81\x40\xd6\xd0'/>"
              + end,
          detail::StreamOutcome::Read },
        { "an empty list", "<Result/>", detail::StreamOutcome::Read },
        { "internal entities",
          "<!DOCTYPE Result [<!ENTITY firm 'Acme &#38;#38; Co'><!ENTITY e '&firm;!'>]>" + list
              + "<List ID='1' Value1='&e;' Value2='' Note='&firm;&amp;'/>" + end,
          detail::StreamOutcome::NeedsTree },
        { "attribute defaults of a DTD",
          "<!DOCTYPE Result [<!ATTLIST List Note CDATA 'default' Value2 CDATA ''>]>" + list
              + "<List ID='1' Value1='1'/>" + end,
          detail::StreamOutcome::NeedsTree },
        { "an external subset", "<!DOCTYPE Result SYSTEM 'none.dtd'>" + list + "<List ID='1' Value1='1' Value2=''/>" + end,
          detail::StreamOutcome::NeedsTree },
        { "a duplicate attribute", list + "<List ID='1' ID='2'/>" + end, detail::StreamOutcome::NotWellFormed },
        { "an undeclared prefix", list + "<List ID='1' q:Note='x'/>" + end, detail::StreamOutcome::NotWellFormed },
        { "an undeclared entity", list + "\n<List ID='&nope;'/>" + end, detail::StreamOutcome::NotWellFormed },
        { "a tag mismatch", list + "\n<List ID='1'>\n</AlertList></Result>", detail::StreamOutcome::NotWellFormed },
        { "bytes invalid in Big5", "<?xml version='1.0' encoding='big5'?>" + list + "<List ID='\xff\xff'/>" + end,
          detail::StreamOutcome::NotWellFormed },
        { "cut short", list + "<List ID='1' Value1='1' Value2=''/>", detail::StreamOutcome::NotWellFormed },
        { "an empty file", "", detail::StreamOutcome::NotWellFormed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Checked on its own because the comparison below cannot show it: a stream that left every
        // file to the tree would agree with the tree in every case.
        EXPECT_EQ(StreamOutcomeOf(c.bytes), c.stream);
        // The tree's result is the reference, and both loads get identical bytes under different
        // file names.
        const Seen tree = LoadThrough(detail::XmlLoadRoute::Tree, c.bytes);
        const Seen streamed = LoadThrough(detail::XmlLoadRoute::Streaming, c.bytes);
        EXPECT_EQ(streamed, tree);
    }
}

// Agreement with the tree would not reveal a mistake the two routes share, so these cases state
// the record literally.
TEST_F(LoadRoutes, TheStreamKeepsWhatTheReadersAskFor)
{
    // Columns: what the case is, the file's bytes, what the holder sees. Each stands for a rule of
    // the stream's own: references in a value it rewrites, the line of an element past 65535, a
    // prefixed attribute that no plain name finds, the attribute positions it remembers.
    struct Case {
        const char* what;
        std::string bytes;
        // The text of the Recorder, which escapes nothing. An ID of three references to an
        // ampersand is therefore expected as &&&, while &amp;amp; is expected as &amp;, because a
        // reference is resolved once and its result is not read again.
        std::string seen;
    } const cases[] = {
        { "an ampersand written three ways",
          "<Result><AlertList><List ID='&amp;&#38;&#x26;' Note='&amp;amp;'/></AlertList></Result>",
          "sound:\nlist: @1 ID='&&&' Note='&amp;'\n" },
        { "a line beyond 65535", "<Result><AlertList>" + Lines(70000) + "<List ID='far'/></AlertList></Result>",
          "sound:\nlist: @70001 ID='far'\n" },
        { "prefixed attributes",
          "<Result xmlns:x='urn:x'><AlertList><List x:ID='1' xml:lang='zh' ID='2'/></AlertList></Result>",
          "sound:\nlist: @1 ID='2'\n" },
        { "the last of forty attributes", "<Result><AlertList>" + ManyAttributes() + ManyAttributes() + "</AlertList></Result>",
          "sound:\nlist: @1 ID='wide' Note='last' A39='39' @1 ID='wide' Note='last' A39='39'\n" },
        { "a Big5 note and a character Big5 lacks",
          "<Result><AlertList><List ID='\xe5\x8f\xb0' Note='\xe4\xb8\xad\xed\x95\x9c'/></AlertList></Result>",
          "sound:\nlist: @1 ID='\xa5\x78' Note='\xa4\xa4?'\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An assertion and not an expectation: if the tree had taken the file over, the record
        // below would say nothing about the stream.
        ASSERT_EQ(StreamOutcomeOf(c.bytes), detail::StreamOutcome::Read);
        const std::string path = (m_folder.Path() / "case.xml").string();
        WriteRaw(path, c.bytes);
        Recorder recorder;
        // The load goes through the parser class, as a caller's would, with the list path first.
        // The record still begins with the sounds, because the order of the calls is not that of
        // the arguments.
        ASSERT_TRUE(CXMLDOMParser(path.c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &recorder));
        EXPECT_EQ(recorder.seen.str(), c.seen);
    }
}

// A plain path, as the cases have it, is one or more steps that each begin with a slash and a
// name. An empty step, a wildcard, a predicate, an attribute, a prefix or a name beginning with a
// digit makes it one for the tree.
TEST_F(LoadRoutes, OnlyPlainPathsAreStreamed)
{
    // Columns: the path, whether the stream follows it itself.
    struct Case {
        const char* path;
        bool plain;
    } const cases[] = {
        { "/Result/AlertList/List", true }, { "/a", true }, { "/_x-1.y/B", true }, { "", false },
        { "Result/AlertList", false },     { "/Result//List", false }, { "/Result/", false },
        { "/Result/*", false },            { "/Result/List[1]", false }, { "/Result/@ID", false },
        { "/p:Result", false },            { "//List", false }, { "/1a", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The path object is asked directly, so these cases need no file.
        EXPECT_EQ(detail::ElementPath(c.path).Plain(), c.plain);
    }
    // A path that is not plain is still followed, by the tree.
    const std::string path = (m_folder.Path() / "a.xml").string();
    WriteRaw(path, "<Result><AlertList><List ID='1'/><List ID='2'/></AlertList></Result>");
    Recorder recorder;
    // Positions in a path count from 1, so List[2] is the element with ID 2. Only the list path
    // has a predicate; the sound path is plain and matches nothing in this file.
    ASSERT_TRUE(CXMLDOMParser(path.c_str()).Load("/Result/AlertList/List[2]", "/Result/AlertSound/List", &recorder));
    EXPECT_EQ(recorder.seen.str(), "sound:\nlist: @1 ID='2'\n");
}

} // namespace
