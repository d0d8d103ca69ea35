// Tests of the XML parser wrapper: what Load hands the readers (order, entities, absent attributes,
// declared encodings), how it fails without a word on the terminal, and Save's replace-or-keep rule.
#include "persistence/AlertFiles.h"
#include "persistence/FileErrors.h"
#include "persistence/XMLDOMParser.h"
#include "persistence/XmlDocument.h"
#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/core/Mbcs.h"

#include "support/LogLines.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One element as a reader saw it: the attributes present among those the files use, by name.
using Attributes = std::map<std::string, std::string>;

// Records every call the parser makes, with the attributes of each node it was handed.
struct RecordingHolder : CXmlHolder {
    // The two readers keep what they are handed instead of acting on it, so a test can check both
    // the order of the calls and the nodes each one got.
    void ReadListNodes(const CXmlNodeList& nodes) override { Record("list", nodes); }
    void ReadSoundNodes(const CXmlNodeList& nodes) override { Record("sound", nodes); }
    // The call is recorded before the result is given, so a build that reports FALSE still counts
    // as one call. The text is whatever the test put into the holder beforehand.
    BOOL WriteXmlText(CString list, CString sound, CString& out) override
    {
        calls.push_back("write " + list.str() + " " + sound.str());
        out = text;
        return writeResult;
    }

    // The call's name picks the target: "list" fills the list vector and any other name fills the
    // sound vector. Nodes are appended, so a second call would lengthen the vector rather than
    // replace it.
    void Record(const std::string& call, const CXmlNodeList& nodes)
    {
        calls.push_back(call);
        std::vector<Attributes>& seen = call == "list" ? list : sound;
        for (const CXmlNode& node : nodes) {
            Attributes attributes;
            for (const char* name : { "ID", "Note", "Value1", "Enable", "Path" }) {
                // The value starts as a word that no test file contains. A GetAttribute that
                // returned true without assigning would put "stale" in the map and fail the
                // comparison.
                CString value("stale");
                if (node.GetAttribute(name, value))
                    attributes[name] = value.str();
                // The two accessors must agree on presence, also for an attribute that is there
                // with an empty value: it counts as present in both.
                EXPECT_EQ(node.HasAttribute(name), attributes.count(name) == 1) << name;
            }
            seen.push_back(attributes);
        }
    }

    // Names of the calls in the order they came; WriteXmlText also adds the two element names it
    // was given, as in "write AlertList AlertSound".
    std::vector<std::string> calls;
    std::vector<Attributes> list;
    std::vector<Attributes> sound;
    // What WriteXmlText hands to Save. It is set by the test, as is writeResult, which set to
    // FALSE plays a holder that could not build its text.
    CString text;
    BOOL writeResult { TRUE };
};

// Joins with ", " so that a whole sequence can be compared, and printed on failure, as one string.
// The separator depends on the text so far being non-empty, so an empty vector gives "" and an
// empty first part leaves no mark.
std::string Join(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : ", ") + part;
    return out;
}

// Binary mode keeps line ends, NULs and bytes of any code page as given. The stream is a
// temporary, so it is closed at the end of the statement and the file is complete before the
// caller's next step. A failure to open is not reported here.
void WriteRaw(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Gives an empty string for a file that cannot be opened, so a missing file and an empty one look
// the same. The tests compare with non-empty text, which tells them apart.
std::string ReadRaw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A directory iterator gives no fixed order, hence the sort. Subfolders are named but not entered,
// and hidden names are included, so a temporary left behind by a save shows up as an extra entry.
std::vector<std::string> FolderEntries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using testing_support::AsUnprivileged;
using testing_support::LogEntriesWith;

// A well-formed file with one alert and one sound entry. The thread test relies on there being
// exactly one alert, and the failed-save test uses the text as the old content that must survive.
const char kAlertList[] = "<?xml version='1.0' encoding='big5' ?>\n"
                          "<Result>\n<AlertList>\n"
                          "\t<List ID='2330.TW' Type='3' Field='4' TickID ='0' Value1='600' Value2='' Check='1' Note='' />\n"
                          "</AlertList>\n<AlertSound>\n"
                          "\t<List Enable='1' Path='/snd/ding.wav'/>\n"
                          "</AlertSound>\n</Result>\n";

// Each test works in a folder of its own and in the code page it chooses; both are put back.
class XmlParserTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X characters, so it needs the string's own
        // writable buffer. A fatal failure here skips the test body, but TearDown still runs.
        std::string name = (fs::temp_directory_path() / "vuredod-xml-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr) << name;
        m_dir = name;
        m_codePage = GetACP();
        // The record of failures outlives a test, and the tests query it without naming a file.
        // Without this, a failure recorded by an earlier test in the same process could be the one
        // reported.
        detail::ForgetFileErrors();
    }
    void TearDown() override
    {
        // The code page is a setting of the whole process, so a test that changed it would
        // otherwise alter the conversions in the tests after it.
        SetProcessCodePage(m_codePage);
        std::error_code ec;
        // A test may have taken away write permission on the folder and stopped before giving it
        // back; without the owner bits its entries could not be deleted. The error code overloads
        // keep a failed cleanup from throwing.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }
    // The name may itself hold a slash, as in "real/AlertList.xml", to reach into a subfolder.
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    std::string m_dir;
    unsigned m_codePage { CP_BIG5 };
};

TEST_F(XmlParserTest, LoadHandsSoundThenListInDocumentOrder)
{
    // The IDs are deliberately out of alphabetical order, so a sorted result would be noticed. The
    // other elements probe the path: a List inside Group is too deep, Other has the wrong name,
    // and a List under a sibling called Other has the wrong parent. None of them may reach the
    // reader.
    WriteRaw(Path("a.xml"), "<?xml version=\"1.0\"?>\r\n<Result>\r\n"
                            "<AlertSound><List Path='/first.wav' Enable='0'/><List Path=\"\" /></AlertSound>\r\n"
                            "<AlertList>\r\n<List ID='C.TW'/>\r\n<List ID='A.TW'/><Other ID='X'/>\r\n<List ID='B.TW'/>\r\n"
                            "<Group><List ID='Nested'/></Group></AlertList>\r\n"
                            "<AlertList><List ID='D.TW'/></AlertList><Other><List ID='Y'/></Other></Result>");
    RecordingHolder holder;
    CXMLDOMParser parser(Path("a.xml").c_str());
    EXPECT_EQ(parser.m_sFile.str(), Path("a.xml"));
    ASSERT_TRUE(parser.Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder));

    // There are two AlertList elements but one "list" call: the entries of both are gathered
    // before the reader is called.
    EXPECT_EQ(Join(holder.calls), "sound, list");
    // The maps sort by name, so the order in which the attributes are written here does not
    // matter. The second entry has Path with an empty value and no Enable at all, and the two
    // states must stay distinct.
    const std::vector<Attributes> sound { { { "Path", "/first.wav" }, { "Enable", "0" } }, { { "Path", "" } } };
    EXPECT_EQ(holder.sound, sound);
    std::vector<std::string> ids;
    // The at call throws if a node has no ID, which fails the test instead of adding an empty
    // name.
    for (const Attributes& node : holder.list)
        ids.push_back(node.at("ID"));
    EXPECT_EQ(Join(ids), "C.TW, A.TW, B.TW, D.TW");
}

TEST_F(XmlParserTest, LoadDecodesEntitiesAndTellsAbsentFromEmpty)
{
    // The expected bytes of the Chinese character depend on the process code page, so it is fixed
    // before the load.
    SetProcessCodePage(CP_BIG5);
    // The first entry has an empty Value1 and the others have none, so the maps must differ in
    // whether they hold the key. The internal entity contains an escaped ampersand that is decoded
    // on use: "&firm;!" becomes "Acme & Co!".
    WriteRaw(Path("a.xml"), "<!DOCTYPE Result [<!ENTITY firm 'Acme &amp; Co'>]>\n<Result><AlertList>\n"
                            "<List ID='1' Note='a&amp;b&apos;c&quot;d&lt;e&gt;f&#65;&#x4E2D;' Value1=''/>\n"
                            "<List ID='2' Note='&firm;!' />\n"
                            "<List ID='3' Note='line&#10;break\ttab'/>\n"
                            "</AlertList></Result>");
    RecordingHolder holder;
    ASSERT_TRUE(CXMLDOMParser(Path("a.xml").c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder));
    // Expected: the five entities, a decimal and a hexadecimal character reference (U+4E2D is Big5
    // a4 a4); an internal entity; a character reference kept while a literal tab is normalised to a
    // blank, as XML attribute values are.
    const std::vector<Attributes> expected {
        { { "ID", "1" }, { "Note", "a&b'c\"d<e>fA\xa4\xa4" }, { "Value1", "" } },
        { { "ID", "2" }, { "Note", "Acme & Co!" } },
        { { "ID", "3" }, { "Note", "line\nbreak tab" } },
    };
    EXPECT_EQ(holder.list, expected);
    // The file has no AlertSound element; that gives the sound reader no nodes and does not make
    // the load fail.
    EXPECT_TRUE(holder.sound.empty());
}

TEST_F(XmlParserTest, LoadDecodesByTheFileDeclaration)
{
    // Columns: the file's declaration, the note's bytes in the file, the process code page, the
    // note the reader gets. Big5 bytes: 台積電 a5 78 bf 6e b9 71, 許 b3 5c, the euro a3 e1 and the
    // CP950 extension f9 fe (U+2593); GBK: 丂 81 40 (not in GB2312), 中 d6 d0, 台 cc a8. UTF-8: 中
    // e4 b8 ad, Hangul 한 ed 95 9c (in neither code page).
    struct Case {
        const char* declaration;
        std::string note;
        unsigned codePage;
        std::string expected;
    } const cases[] = {
        { "<?xml version='1.0' encoding='big5' ?>\n", "\xa5\x78\xbf\x6e\xb9\x71\xb3\x5c\xa3\xe1\xf9\xfe", CP_BIG5,
          "\xa5\x78\xbf\x6e\xb9\x71\xb3\x5c\xa3\xe1\xf9\xfe" },
        { "<?xml version=\"1.0\" encoding=\"BIG5\"?>", "\xa5\x78", CP_GBK, "\xcc\xa8" },
        { "<?xml version='1.0' encoding='gb2312' ?>\n", "\x81\x40\xd6\xd0", CP_GBK, "\x81\x40\xd6\xd0" },
        { "<?xml version='1.0' encoding='gb2312' ?>\n", "\xd6\xd0", CP_BIG5, "\xa4\xa4" },
        { "", "\xe4\xb8\xad", CP_BIG5, "\xa4\xa4" },
        { "", "\xe4\xb8\xad", CP_GBK, "\xd6\xd0" },
        { "<?xml version='1.0' encoding='utf-8'?>", "x\xed\x95\x9cy", CP_BIG5, "x?y" },
    };
    // Decoding follows the declaration and encoding follows the process, in two independent steps.
    // In the second row a5 78 is read as Big5, giving 台, and comes out as the GBK bytes cc a8.
    // Without a declaration the bytes are read as UTF-8. A character the process code page lacks
    // becomes a single question mark, so x한y gives "x?y".
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "declaration \"" << c.declaration << "\", code page " << c.codePage);
        // The page must be set before the load, since the attribute values are compared as bytes
        // in it. A page that is refused ends the test, because the rest of the row would check the
        // wrong conversion.
        ASSERT_TRUE(SetProcessCodePage(c.codePage));
        WriteRaw(Path("a.xml"), std::string(c.declaration) + "<Result><AlertList><List ID='1' Note='" + c.note
                                    + "'/></AlertList></Result>\n");
        RecordingHolder holder;
        ASSERT_TRUE(CXMLDOMParser(Path("a.xml").c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder));
        ASSERT_EQ(holder.list.size(), 1u);
        // Indexing adds an empty string if the note is absent, so a lost attribute shows as a
        // mismatch with the expected bytes.
        EXPECT_EQ(holder.list[0]["Note"], c.expected);
    }
}

TEST_F(XmlParserTest, LoadOfAnotherRootCallsBothReadersWithNothing)
{
    // The document is well formed and has the inner elements, but under the wrong root. Such a
    // load succeeds and gives both readers empty lists, unlike a file that cannot be parsed, for
    // which neither reader is called.
    WriteRaw(Path("a.xml"), "<Other><AlertList><List ID='1'/></AlertList><AlertSound><List Path=''/></AlertSound></Other>");
    RecordingHolder holder;
    EXPECT_TRUE(CXMLDOMParser(Path("a.xml").c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder));
    EXPECT_EQ(Join(holder.calls), "sound, list");
    EXPECT_TRUE(holder.list.empty());
    EXPECT_TRUE(holder.sound.empty());
}

TEST_F(XmlParserTest, LoadFailsSilentlyWithoutCallingTheHolder)
{
    WriteRaw(Path("good.xml"), kAlertList);
    fs::create_directory(Path("folder"));
    // Columns: what the case is, the file's bytes (none: no file is written), whether the holder is
    // passed at all.
    struct Case {
        // A null bytes pointer and an empty string are different cases: the first leaves no file
        // at all, the second leaves a file of length zero.
        const char* what;
        const char* bytes;
        bool holder;
    } const cases[] = {
        { "missing file", nullptr, true },
        { "empty file", "", true },
        { "not XML", "\x01\x02\xff garbage", true },
        { "unclosed element", "<Result>\n<AlertList>\n<List ID='1'/>\n", true },
        { "mismatched tag", "<Result><AlertList></AlertSound></Result>", true },
        { "duplicate attribute", "<Result><AlertList><List ID='1' ID='2'/></AlertList></Result>", true },
        { "undeclared prefix", "<Result><AlertList><x:List ID='1'/></AlertList></Result>", true },
        { "unknown encoding", "<?xml version='1.0' encoding='no-such-code'?><Result/>", true },
        { "bytes invalid in the declared encoding", "<?xml version='1.0' encoding='big5'?><Result a='\xff\xff'/>", true },
        { "invalid UTF-8 without a declaration", "<Result a='\xc3\x28'/>", true },
        { "external entity in an attribute",
          "<!DOCTYPE Result [<!ENTITY x SYSTEM 'ext.txt'>]><Result><AlertList><List ID='&x;'/></AlertList></Result>", true },
        { "undeclared entity", "<Result><AlertList><List ID='&nope;'/></AlertList></Result>", true },
        { "null holder", kAlertList, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Path("case.xml");
        // All rows share one file name, so the file of the previous row has to go first; otherwise
        // the row for a missing file would find old content.
        fs::remove(path);
        if (c.bytes != nullptr)
            WriteRaw(path, c.bytes);
        RecordingHolder holder;
        // The capture works on the process's standard error descriptor, so it also catches text
        // that a library prints by itself. Each capture must be ended by GetCapturedStderr before
        // the next one starts.
        testing::internal::CaptureStderr();
        // The null holder row uses a file that would load, so its failure can only come from the
        // missing holder. The result is kept in a variable so that the capture is ended before
        // anything is checked.
        const BOOL loaded = CXMLDOMParser(path.c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath,
                                                             c.holder ? &holder : nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(holder.calls.empty()) << Join(holder.calls);
    }
    // These two paths do not fit the table, whose rows use one fixed file name. The first is empty
    // and the second names a folder, which exists but cannot be read as a file.
    for (const std::string& path : { std::string(), Path("folder") }) {
        SCOPED_TRACE("path \"" + path + "\"");
        RecordingHolder holder;
        EXPECT_FALSE(CXMLDOMParser(path.c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder));
        EXPECT_TRUE(holder.calls.empty());
    }
}

TEST_F(XmlParserTest, LoadErrorNamesFileAndLine)
{
    WriteRaw(Path("bad.xml"), "<Result>\n<AlertList>\n<List ID='1'>\n</AlertList>\n</Result>\n");
    std::string reason;
    EXPECT_FALSE(detail::LoadXmlFile(Path("bad.xml").c_str(), reason));
    EXPECT_EQ(reason, Path("bad.xml") + ":4: Opening and ending tag mismatch: List line 3 and AlertList");

    // The reason still holds the text of the first failure, so this also checks that it is
    // replaced and not added to. A file that cannot be opened has no line, so the number is left
    // out.
    EXPECT_FALSE(detail::LoadXmlFile(Path("none.xml").c_str(), reason));
    EXPECT_EQ(reason, Path("none.xml") + ": No such file or directory");
}

TEST_F(XmlParserTest, FailedLoadsAreLoggedAndRecordedUntilTheFileLoadsWhole)
{
    // Columns: what the case is, the file's bytes (null: a folder in its place), the reason that
    // the log and the record give, in the process code page (Big5: the tag 許 is b3 5c).
    struct Case {
        const char* what;
        const char* bytes;
        const char* reason;
    } const cases[] = {
        { "tag mismatch", "<Result>\n<AlertList>\n<List ID='1'>\n</AlertList>\n</Result>\n",
          "line 4: Opening and ending tag mismatch: List line 3 and AlertList" },
        { "a name of the file in the message",
          "<?xml version='1.0' encoding='big5' ?>\n<Result>\n<\xb3\x5c>\n</Result>\n",
          "line 4: Opening and ending tag mismatch: \xb3\x5c line 3 and Result" },
        { "undeclared entity", "<Result>\n<AlertList><List ID='&nope;'/></AlertList></Result>",
          "line 2: Entity 'nope' not defined" },
        { "a folder in place of the file", nullptr, "Is a directory" },
    };
    ASSERT_TRUE(SetProcessCodePage(CP_BIG5));
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The number is the count of paths so far, giving case0.xml to case3.xml. Each failure
        // needs a file of its own, so that the record can hold several at once.
        const std::string path = Path("case" + std::to_string(paths.size()) + ".xml");
        paths.push_back(path);
        if (c.bytes != nullptr)
            WriteRaw(path, c.bytes);
        else
            fs::create_directory(path);
        RecordingHolder holder;
        EXPECT_FALSE(CXMLDOMParser(path.c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder));
        std::string file;
        std::string reason;
        // Returns the failure recorded last, which here is the one of the row just run, although
        // the earlier rows' failures are still on record.
        ASSERT_TRUE(detail::LastLoadError(file, reason));
        EXPECT_EQ(file, path);
        EXPECT_EQ(reason, c.reason);
        // Comparing with a one-element vector also checks that the failure is logged once. The log
        // is in UTF-8 while the record is in the process code page, so the expected reason is
        // converted: the tag b3 5c appears in the log as the UTF-8 form of 許.
        EXPECT_EQ(LogEntriesWith(path + " "),
                  std::vector<std::string> { "[64] CXMLDOMParser::Load: cannot load " + path + " | " + ToUtf8(c.reason) });
    }
    // As the files load whole, each older failure comes back until none is left.
    for (std::size_t i = paths.size(); i-- > 0;) {
        SCOPED_TRACE(paths[i]);
        // The last path is a folder, which could not be opened for writing; removing it first lets
        // the same code mend all rows.
        fs::remove(paths[i]);
        WriteRaw(paths[i], kAlertList);
        RecordingHolder holder;
        EXPECT_TRUE(CXMLDOMParser(paths[i].c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder));
        // Fresh strings in each round: when nothing is on record, the file name must still be
        // empty after the call.
        std::string file;
        std::string reason;
        EXPECT_EQ(detail::LastLoadError(file, reason), i > 0);
        EXPECT_EQ(file, i > 0 ? paths[i - 1] : "");
    }
}

TEST_F(XmlParserTest, AHistoryLargerThanTheOldCeilingLoads)
{
    // Over 256 MiB, as a day of millions of alerts writes, but cheap to parse: few entries, each
    // followed by a mebibyte of blanks, which the parser keeps as text that no reader looks at.
    const std::string path = Path("AlertHist_20240105.xml");
    // 257 entries with a mebibyte of blanks each come to more than 257 MiB, just over the 256 MiB
    // limit being tested.
    constexpr int kEntries = 257;
    {
        // The inner block closes the stream, so the whole file is written out before its size is
        // read.
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version='1.0' encoding='gb2312' ?>\n<Result>\n<AlertHistoryList>\n";
        const std::string blanks(std::size_t { 1 } << 20, ' ');
        for (int i = 0; i < kEntries; ++i)
            out << "\t<List ID='" << i << ".TW' Type='3' Field='48' Value1='600' Value2='' Date='20240105' Time='" << i
                << "' Data='601' Note=''/>\n" << blanks << '\n';
        out << "</AlertHistoryList>\n<AlertHistoryListSound>\n\t<List Enable='0' Path=''/>\n"
               "</AlertHistoryListSound>\n</Result>\n";
    }
    // Guards the test itself: if the file came out smaller, a successful load would prove nothing
    // about the limit.
    ASSERT_GT(fs::file_size(path), std::uintmax_t { 256 } << 20);
    RecordingHolder holder;
    const BOOL loaded = CXMLDOMParser(path.c_str()).Load(detail::kHistListPath, detail::kHistSoundPath, &holder);
    // The large file is deleted before the assertions, since one that fails leaves the test at
    // once. The nodes already handed over were copied into the holder, so they do not need it.
    fs::remove(path);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(holder.list.size(), std::size_t { kEntries });
    // The last entry is 256.TW. It lies behind all the blanks, so finding it shows that reading
    // went on to the end and did not stop at the limit.
    EXPECT_EQ(holder.list.back().at("ID"), std::to_string(kEntries - 1) + ".TW");
    EXPECT_EQ(holder.sound.size(), 1u);
}

TEST_F(XmlParserTest, LoadNeverFetchesExternalEntitiesOrDtd)
{
    WriteRaw(Path("ext.xml"), "<List ID='LEAK' Note='LEAKED'/>");
    // The attribute default is what makes a read of this file visible: with it, every List without
    // a Note would get one with the value LEAKED.
    WriteRaw(Path("ext.dtd"), "<!ENTITY secret 'LEAKED'><!ATTLIST List Note CDATA 'LEAKED'>");
    // Columns: what the case is, the document before the root's children. If the external text were
    // read, a List with ID LEAK or a note LEAKED would reach the reader.
    struct Case {
        const char* what;
        // A string and not a literal, because the rows contain the path of the test's own folder,
        // known only at run time.
        std::string prolog;
        const char* list;
    } const cases[] = {
        { "general entity in content", "<!DOCTYPE Result [<!ENTITY x SYSTEM '" + Path("ext.xml") + "'>]>", "&x;" },
        { "parameter entity", "<!DOCTYPE Result [<!ENTITY % p SYSTEM '" + Path("ext.dtd") + "'> %p;]>", "" },
        { "external subset", "<!DOCTYPE Result SYSTEM '" + Path("ext.dtd") + "'>", "" },
        { "network subset", "<!DOCTYPE Result SYSTEM 'http://127.0.0.1:9/x.dtd'>", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw(Path("a.xml"), c.prolog + "<Result><AlertList>" + c.list + "<List ID='1'/></AlertList></Result>");
        RecordingHolder holder;
        testing::internal::CaptureStderr();
        const BOOL loaded = CXMLDOMParser(Path("a.xml").c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // An external entity that is left out of element content does not make the load fail. The
        // same kind of entity inside an attribute does, since XML forbids it there; that case is
        // in the table of failing loads.
        ASSERT_TRUE(loaded);
        // The one expected entry has an ID and no Note, so both an inserted List and a defaulted
        // attribute would break the comparison.
        const std::vector<Attributes> expected { { { "ID", "1" } } };
        EXPECT_EQ(holder.list, expected);
    }
}

TEST_F(XmlParserTest, LoadRefusesExponentialEntities)
{
    // The first entity is ten characters and each later one refers ten times to the one before, so
    // e1 is 100 characters, e2 is 1000 and e11 would be 10 to the power 12, from a document of
    // about a kilobyte.
    std::string doc = "<!DOCTYPE Result [<!ENTITY e0 'xxxxxxxxxx'>";
    for (int i = 1; i < 12; ++i)
        doc += "<!ENTITY e" + std::to_string(i) + " '" + [&] {
            // The lambda runs on the spot and returns ten references to the previous level; for i
            // = 1 that is "&e0;" ten times.
            std::string refs;
            for (int k = 0; k < 10; ++k)
                refs += "&e" + std::to_string(i - 1) + ";";
            return refs;
        }() + "'>";
    WriteRaw(Path("a.xml"), doc + "]><Result><AlertList><List ID='1' Note='&e11;'/></AlertList></Result>");
    RecordingHolder holder;
    testing::internal::CaptureStderr();
    // The load has to be refused as a whole; handing over a shortened note would show up as a call
    // in the holder.
    EXPECT_FALSE(CXMLDOMParser(Path("a.xml").c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(holder.calls.empty());
}

TEST_F(XmlParserTest, LoadsOnTwoThreadsKeepTheirOwnErrors)
{
    WriteRaw(Path("good.xml"), kAlertList);
    WriteRaw(Path("bad.xml"), "<Result><AlertList>");
    // One capture spans both threads, because it redirects the standard error of the whole
    // process. It starts before the threads and ends after they are joined.
    testing::internal::CaptureStderr();
    // Indexed by thread and then by outcome, 1 for a good load and 0 for the rest. Each thread
    // writes to its own row, so no lock is needed, and the totals are read after the join.
    int results[2][2] {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                RecordingHolder holder;
                // The thread number shifts the pattern, so one thread starts with the good file
                // and the other with the bad one. Each of them gets 100 loads of either kind out
                // of 200.
                const bool good = (i + t) % 2 == 0;
                const BOOL loaded = CXMLDOMParser(Path(good ? "good.xml" : "bad.xml").c_str())
                                        .Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder);
                // Slot 1 needs both a TRUE result and the right number of nodes. A good file that
                // failed or lost its entry would make the split 99 to 101, and so would a bad file
                // that loaded without nodes.
                ++results[t][loaded == TRUE && holder.list.size() == (good ? 1u : 0u) ? 1 : 0];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(results[t][1], 100) << "thread " << t;
        EXPECT_EQ(results[t][0], 100) << "thread " << t;
    }
}

TEST_F(XmlParserTest, NodeAccessorsCheckTheIndex)
{
    WriteRaw(Path("a.xml"), "<Result><AlertList><List ID='first'/><List ID='second'/></AlertList></Result>");
    detail::XmlDocument document;
    ASSERT_TRUE(CXMLDOMParser::OpenDocument(Path("a.xml").c_str(), document));
    // Two nodes are selected, so the valid indexes are 0 and 1; the table tries both and the
    // nearest value outside at each end.
    const CXmlNodeList nodes = detail::SelectElements(*document, detail::kAlertListPath);
    EXPECT_EQ(CXMLDOMParser::GetNodeCount(nodes), 2);
    EXPECT_EQ(CXMLDOMParser::GetNodeCount(CXmlNodeList {}), 0);
    // Columns: the index asked for, the ID of the node returned (null: none, the node unchanged).
    struct Case {
        int index;
        const char* id;
    } const cases[] = { { -1, nullptr }, { 0, "first" }, { 1, "second" }, { 2, nullptr } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index);
        // The node starts on null, so after a refused index GetAttribute must report false and
        // leave the string empty. That is how the test sees that the node was not touched.
        CXmlNode node(nullptr);
        EXPECT_EQ(CXMLDOMParser::GetNode(nodes, c.index, node), c.id != nullptr ? TRUE : FALSE);
        CString id;
        EXPECT_EQ(node.GetAttribute("ID", id), c.id != nullptr);
        EXPECT_EQ(id.str(), c.id != nullptr ? c.id : "");
    }
    // An expression that cannot be parsed gives an empty list and no error. The next one is valid
    // but selects attributes, and those are left out because the result holds elements.
    EXPECT_TRUE(detail::SelectElements(*document, "/Result/[").empty());
    EXPECT_TRUE(detail::SelectElements(*document, "/Result/AlertList/List/@ID").empty());
    // The document still holds the tree of the first open. A failed open must leave it empty, so
    // that a caller cannot go on with the old file's content.
    EXPECT_FALSE(CXMLDOMParser::OpenDocument(Path("none.xml").c_str(), document));
    EXPECT_FALSE(document);
}

TEST_F(XmlParserTest, SaveReplacesALongerFileWithExactlyTheText)
{
    const std::string path = Path("AlertList.xml");
    // The old content is far longer than the new text, so writing over it without cutting it off
    // would leave a tail of x characters.
    WriteRaw(path, std::string(10000, 'x'));
    ::chmod(path.c_str(), 0600);
    RecordingHolder holder;
    // Bytes that must pass unchanged: a Big5 character and a NUL.
    static const char text[] = "<?xml version='1.0' encoding='big5' ?>\n<Result>\xa5\x78\0\n</Result>\n";
    // The length is given explicitly because the text contains a NUL, at which a plain character
    // pointer would end. Taking one from the size drops only the terminator that the literal adds.
    holder.text = CString(std::string_view(text, sizeof text - 1));
    ASSERT_TRUE(CXMLDOMParser(path.c_str()).Save(detail::kAlertListElement, detail::kAlertSoundElement, &holder, 0));
    EXPECT_EQ(Join(holder.calls), "write AlertList AlertSound");
    EXPECT_EQ(ReadRaw(path), holder.text.str());
    // The folder holds the file alone, so the temporary used for the replacement is gone after a
    // successful save.
    EXPECT_EQ(FolderEntries(m_dir), std::vector<std::string> { "AlertList.xml" });
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The new file takes over the mode 0600 of the one it replaces. The mask includes the set-id
    // and sticky bits, so these must be clear too.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(XmlParserTest, SaveOfANewFileFollowsTheUmask)
{
    // The umask belongs to the whole process, so it is put back right after the save and before
    // the assertion that could leave the test.
    const mode_t old = ::umask(027);
    RecordingHolder holder;
    holder.text = "<Result/>\n";
    const BOOL saved = CXMLDOMParser(Path("new.xml").c_str()).Save("L", "S", &holder, 1);
    ::umask(old);
    ASSERT_TRUE(saved);
    struct stat st {};
    ASSERT_EQ(::stat(Path("new.xml").c_str(), &st), 0);
    // There is no old file whose mode could be kept, so the usual rule applies: 0666 without the
    // bits of 027 is 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadRaw(Path("new.xml")), "<Result/>\n");
}

TEST_F(XmlParserTest, SaveThroughALinkReplacesItsTarget)
{
    fs::create_directory(Path("real"));
    WriteRaw(Path("real/AlertList.xml"), "old");
    fs::create_symlink(Path("real/AlertList.xml"), Path("link.xml"));
    RecordingHolder holder;
    holder.text = "new";
    ASSERT_TRUE(CXMLDOMParser(Path("link.xml").c_str()).Save("L", "S", &holder, 0));
    // Renaming a new file onto the link's own path would have replaced the link with a regular
    // file and left the target old. The link must be resolved first.
    EXPECT_TRUE(fs::is_symlink(Path("link.xml")));
    EXPECT_EQ(ReadRaw(Path("real/AlertList.xml")), "new");
    // No temporary remains in the target's folder either, which is a different folder from the
    // link's.
    EXPECT_EQ(FolderEntries(Path("real")), std::vector<std::string> { "AlertList.xml" });
}

TEST_F(XmlParserTest, FailedSaveLeavesTheOldFile)
{
    const std::string path = Path("AlertList.xml");
    const std::string oldText = kAlertList;
    // Columns: what fails, the faults injected into the file calls, what WriteXmlText reports, the
    // path (empty: the parser's own), whether the holder is passed, whether the text is built.
    struct Case {
        const char* what;
        detail::FileFaults faults;
        BOOL built;
        bool holder;
        const char* path;
        bool textBuilt;
    } const cases[] = {
        { "disk full on write", { .failWrites = 1, .writeError = ENOSPC }, TRUE, true, nullptr, true },
        { "I/O error on write", { .failWrites = 1 }, TRUE, true, nullptr, true },
        { "flush fails", { .failFlushes = 1 }, TRUE, true, nullptr, true },
        { "close fails", { .failCloses = 1 }, TRUE, true, nullptr, true },
        { "text not built", {}, FALSE, true, nullptr, true },
        { "null holder", {}, TRUE, false, nullptr, false },
        { "empty path", {}, TRUE, true, "", false },
        { "missing folder", {}, TRUE, true, "none/AlertList.xml", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old text is written again for each row, so a row that damaged the file cannot affect
        // the next one.
        WriteRaw(path, oldText);
        RecordingHolder holder;
        // The new text shares nothing with the old and is much longer, so even a partly written
        // file would differ from the expected content.
        holder.text = std::string(100000, 'n').c_str();
        holder.writeResult = c.built;
        // Three choices: null means the usual file, an empty string is passed on as an empty path,
        // and anything else is taken inside the test folder, as with "none/AlertList.xml", whose
        // folder does not exist.
        const std::string target = c.path == nullptr ? path : *c.path == '\0' ? std::string() : Path(c.path);
        BOOL saved = TRUE;
        {
            // The faults are limited to this block, so they cover the save and not the file reads
            // of the checks below.
            const detail::ScopedFileFaults faults(c.faults);
            saved = CXMLDOMParser(target.c_str()).Save("AlertList", "AlertSound", c.holder ? &holder : nullptr, 0);
        }
        EXPECT_FALSE(saved);
        // A null holder or an empty path is refused before any text is asked for. In the other
        // rows the text is built exactly once, even where the folder is missing, so a failed save
        // is not tried again with a new text.
        EXPECT_EQ(holder.calls.size(), c.textBuilt ? 1u : 0u) << Join(holder.calls);
        EXPECT_EQ(ReadRaw(path), oldText);
        // A failed save must also clear away its own temporary; otherwise each failure would leave
        // one more file in the folder.
        EXPECT_EQ(FolderEntries(m_dir), std::vector<std::string> { "AlertList.xml" });
    }
}

TEST_F(XmlParserTest, FailedSaveIsLoggedAndRecordedUntilASaveOfThatFileSucceeds)
{
    const std::string list = Path("AlertList.xml");
    const std::string other = Path("AlertHist_20240105.xml");
    RecordingHolder holder;
    holder.text = "<Result/>\n";
    const auto save = [&](const std::string& path) {
        return CXMLDOMParser(path.c_str()).Save("AlertList", "AlertSound", &holder, 0);
    };
    // Columns: the fault injected, the reason recorded; the path is given through a "." so that a
    // save of the plain path later meets it.
    struct Case {
        detail::FileFaults faults;
        const char* reason;
    } const cases[] = {
        { { .failCreates = 1 }, "Permission denied" },
        { { .failWrites = 1, .writeError = ENOSPC }, "No space left on device" },
        { { .failFlushes = 1 }, "Input/output error" },
        { { .failCloses = 1, .closeError = EDQUOT }, "Disk quota exceeded" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // The same file under another spelling. The record keeps the path as given, which the
        // check of the file name below shows.
        const std::string given = m_dir + "/./AlertList.xml";
        {
            const detail::ScopedFileFaults faults(c.faults);
            EXPECT_FALSE(save(given));
        }
        std::string file;
        std::string reason;
        ASSERT_TRUE(detail::LatestSaveError(file, reason));
        EXPECT_EQ(file, given);
        EXPECT_EQ(reason, c.reason);
        const std::vector<std::string> logged = LogEntriesWith("cannot save " + given + " ");
        ASSERT_FALSE(logged.empty());
        // The path is the same in each round, so the log gathers one more entry each time; the
        // last one belongs to the current fault.
        EXPECT_EQ(logged.back(), "[64] CXMLDOMParser::Save: cannot save " + given + " | " + c.reason);
    }
    ASSERT_TRUE(save(other));
    std::string file;
    std::string reason;
    EXPECT_TRUE(detail::LatestSaveError(file, reason)) << "another file's save mends nothing";
    // The plain path clears a failure recorded under the path with the "." in it, so the record
    // matches by file and not by spelling.
    ASSERT_TRUE(save(list));
    EXPECT_FALSE(detail::LatestSaveError(file, reason));
    // One entry after four failures: the success is logged once, with the remark that it follows a
    // failure.
    EXPECT_EQ(LogEntriesWith("saved " + list + " "),
              std::vector<std::string> { "[64] CXMLDOMParser::Save: saved " + list + " | after an earlier failure" });
    EXPECT_EQ(FolderEntries(m_dir), (std::vector<std::string> { "AlertHist_20240105.xml", "AlertList.xml" }));
}

TEST_F(XmlParserTest, SaveRemovesTheTemporariesOfInterruptedSavesAndNothingElse)
{
    const std::string stale = std::string(20000, 's');
    // Left by saves cut off: of this file and of another one of the folder.
    WriteRaw(Path("AlertList.xml.tmpAbC123"), stale);
    // This belongs to another file than the one saved below, and it must still go: the cleanup
    // covers the whole folder.
    WriteRaw(Path("AlertHist_20240105.xml.tmpq1W2e3"), stale);
    // A save in progress, of this process or another: its temporary is locked.
    WriteRaw(Path("AlertList.xml.tmpLocked"), stale);
    // The lock is tied to this open file and not to the process, so a second open of the same file
    // inside Save meets it as a foreign lock. The descriptor has to stay open until the save is
    // done.
    const int held = ::open(Path("AlertList.xml.tmpLocked").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Names of another form, and a link of the form to a file elsewhere.
    const std::vector<std::string> others { "notes.tmp1", "notes.txt.tmpabcdef", "AlertList.xml.tmpAbC12",
                                            "AlertList.xml.tmpAbC1234", "AlertList.xml.tmp-bC123", ".xml.tmpabcdef" };
    for (const std::string& name : others)
        WriteRaw(Path(name), stale);
    fs::create_directory(Path("elsewhere"));
    WriteRaw(Path("elsewhere/kept"), stale);
    // The link's name has the right form, but it is no regular file. Both the link and the file it
    // points to must remain.
    fs::create_symlink(Path("elsewhere/kept"), Path("Link.xml.tmpSymLnk"));

    RecordingHolder holder;
    holder.text = "<Result/>\n";
    ASSERT_TRUE(CXMLDOMParser(Path("AlertList.xml").c_str()).Save("AlertList", "AlertSound", &holder, 0));
    ::close(held);

    std::vector<std::string> expected = others;
    // Added to the near misses are the saved file, the locked temporary, the link and the folder.
    // The two stale temporaries are absent from the list, so the comparison also proves their
    // removal.
    expected.insert(expected.end(), { "AlertList.xml", "AlertList.xml.tmpLocked", "Link.xml.tmpSymLnk", "elsewhere" });
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(m_dir), expected);
    EXPECT_EQ(ReadRaw(Path("elsewhere/kept")), stale);
    // The removal is logged once, with the full path of the file that was deleted.
    EXPECT_EQ(LogEntriesWith(Path("AlertList.xml.tmpAbC123")),
              std::vector<std::string> { "[64] CXMLDOMParser::Save: removed the temporary file of an interrupted save | "
                                         + Path("AlertList.xml.tmpAbC123") });
}

TEST_F(XmlParserTest, SavesOnTwoThreadsNeverRemoveEachOthersTemporary)
{
    // Each save clears the folder of unlocked temporaries while the other writes its own.
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    // Both files lie in the same folder, so each thread's cleanup comes across the other's
    // temporary. The name is captured by value, because the loop variable changes while the
    // threads run.
    for (const char* name : { "AlertList.xml", "AlertHist_20240105.xml" })
        threads.emplace_back([&, name] {
            RecordingHolder holder;
            holder.text = std::string(50000, 'x').c_str();
            for (int i = 0; i < 200; ++i)
                if (!CXMLDOMParser(Path(name).c_str()).Save("L", "S", &holder, 0))
                    ++failures;
        });
    for (std::thread& thread : threads)
        thread.join();
    // A save whose temporary was deleted before the rename would fail and be counted here. The
    // counter is atomic because both threads may raise it.
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(FolderEntries(m_dir), (std::vector<std::string> { "AlertHist_20240105.xml", "AlertList.xml" }));
}

TEST_F(XmlParserTest, SaveWritesWholeTextThroughShortWrites)
{
    RecordingHolder holder;
    holder.text = std::string(70000, 'z').c_str();
    {
        // Three writes take 1000 bytes each, so 67000 of the 70000 are still to come after them.
        // The save must continue from where each write stopped; treating the first as complete
        // would leave a file of 1000 bytes.
        const detail::ScopedFileFaults faults({ .shortWrites = 3, .shortWriteBytes = 1000 });
        ASSERT_TRUE(CXMLDOMParser(Path("a.xml").c_str()).Save("L", "S", &holder, 0));
    }
    EXPECT_EQ(ReadRaw(Path("a.xml")), holder.text.str());
}

TEST_F(XmlParserTest, SaveIntoAReadOnlyFolderFails)
{
    const std::string path = Path("AlertList.xml");
    WriteRaw(path, kAlertList);
    // Replacing a file means creating and renaming in its folder, so the folder's write permission
    // decides, not the file's. The mode still lets other users enter and read.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0555), 0);
    // Root ignores permission bits, so the save has to run without privileges for the test to mean
    // anything. The callback gives 1 for a save that went through, so the expected status is 0.
    const int status = AsUnprivileged([&] {
        RecordingHolder holder;
        holder.text = "new";
        return CXMLDOMParser(path.c_str()).Save("L", "S", &holder, 0) ? 1 : 0;
    });
    ::chmod(m_dir.c_str(), 0700);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadRaw(path), kAlertList);
    EXPECT_EQ(FolderEntries(m_dir), std::vector<std::string> { "AlertList.xml" });
}

} // namespace
