// Tests of the XML parser wrapper: what Load hands the readers (order, entities, absent attributes,
// declared encodings), how it fails without a word on the terminal, and Save's replace-or-keep rule.
#include "XmlParserFixture.h"

#include "persistence/AlertFiles.h"
#include "platform/core/File.h"
#include "platform/core/Mbcs.h"
#include "xml/XMLDOMParser.h"
#include "xml/XmlDocument.h"

#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testing_support::AsUnprivileged;
using testing_support::Attributes;
using testing_support::FolderEntries;
using testing_support::Join;
using testing_support::kAlertList;
using testing_support::ReadRaw;
using testing_support::RecordingHolder;
using testing_support::WriteRaw;
using testing_support::XmlParserTest;

// Load calls ReadSoundNodes before ReadListNodes and hands over the matching List elements in the
// order the file has them. The IDs are out of alphabetical order, so a sorted result would fail
// here.
TEST_F(XmlParserTest, LoadHandsSoundThenListInDocumentOrder)
{
    // Three elements must stay out of the list: Other with ID X has the wrong name, Nested sits
    // one level too deep under Group, and Y is under Other. D.TW stands in a second AlertList
    // block and must still come through.
    WriteRaw(Path("a.xml"), "<?xml version=\"1.0\"?>\r\n<Result>\r\n"
                            "<AlertSound><List Path='/first.wav' Enable='0'/><List Path=\"\" /></AlertSound>\r\n"
                            "<AlertList>\r\n<List ID='C.TW'/>\r\n<List ID='A.TW'/><Other ID='X'/>\r\n<List ID='B.TW'/>\r\n"
                            "<Group><List ID='Nested'/></Group></AlertList>\r\n"
                            "<AlertList><List ID='D.TW'/></AlertList><Other><List ID='Y'/></Other></Result>");
    RecordingHolder holder;
    CXMLDOMParser parser(Path("a.xml").c_str());
    EXPECT_EQ(parser.m_sFile.str(), Path("a.xml"));
    ASSERT_TRUE(parser.Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder));

    // Two AlertList blocks give a single list call, because the nodes of both blocks arrive
    // together.
    EXPECT_EQ(Join(holder.calls), "sound, list");
    // The second sound element has an empty Path and no Enable. The empty attribute is recorded as
    // an empty string, while the missing one has no key in the map.
    const std::vector<Attributes> sound { { { "Path", "/first.wav" }, { "Enable", "0" } }, { { "Path", "" } } };
    EXPECT_EQ(holder.sound, sound);
    std::vector<std::string> ids;
    for (const Attributes& node : holder.list)
        ids.push_back(node.at("ID"));
    EXPECT_EQ(Join(ids), "C.TW, A.TW, B.TW, D.TW");
}

// The file has no encoding declaration and holds plain ASCII bytes, so the Chinese character can
// come only from its character reference, converted to the process code page.
TEST_F(XmlParserTest, LoadDecodesEntitiesAndTellsAbsentFromEmpty)
{
    SetProcessCodePage(CP_BIG5);
    // The entity firm contains another entity, so its reference has to be expanded twice: &firm;
    // gives Acme &amp; Co, which gives Acme & Co, and the literal exclamation mark follows.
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
    // Whole maps are compared, so an attribute reported where the file has none fails as surely as
    // a wrong value. Value1 is expected for the first element and must be missing from the other
    // two.
    EXPECT_EQ(holder.list, expected);
    EXPECT_TRUE(holder.sound.empty());
}

// Two encodings meet in each case: the file's declaration, or UTF-8 without one, says how to read
// the bytes, and the process code page says how the reader gets them. Big5 a5 78 read under GBK
// thus arrives as cc a8.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "declaration \"" << c.declaration << "\", code page " << c.codePage);
        // The code page must be in place before Load, since the holder records the converted text
        // while Load runs. The fixture's TearDown puts the earlier one back.
        ASSERT_TRUE(SetProcessCodePage(c.codePage));
        WriteRaw(Path("a.xml"), std::string(c.declaration) + "<Result><AlertList><List ID='1' Note='" + c.note
                                    + "'/></AlertList></Result>\n");
        RecordingHolder holder;
        ASSERT_TRUE(CXMLDOMParser(Path("a.xml").c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder));
        ASSERT_EQ(holder.list.size(), 1u);
        // A character that the code page lacks arrives as a question mark and does not fail the
        // load: the Hangul syllable between x and y gives x?y.
        EXPECT_EQ(holder.list[0]["Note"], c.expected);
    }
}

// A well-formed file with an unexpected root counts as loaded. Both readers are still called, each
// with an empty node list, so a holder has to cope with receiving no nodes.
TEST_F(XmlParserTest, LoadOfAnotherRootCallsBothReadersWithNothing)
{
    // Both blocks have the right names and children, so the root's name alone keeps them from
    // being selected.
    WriteRaw(Path("a.xml"), "<Other><AlertList><List ID='1'/></AlertList><AlertSound><List Path=''/></AlertSound></Other>");
    RecordingHolder holder;
    EXPECT_TRUE(CXMLDOMParser(Path("a.xml").c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder));
    EXPECT_EQ(Join(holder.calls), "sound, list");
    EXPECT_TRUE(holder.list.empty());
    EXPECT_TRUE(holder.sound.empty());
}

// A load that fails must leave the holder untouched, whatever the parser had already read. The
// unclosed element case has a complete List before the error, yet no reader may see it. The null
// holder case uses a good file, so the absent holder is its one reason to fail.
TEST_F(XmlParserTest, LoadFailsSilentlyWithoutCallingTheHolder)
{
    WriteRaw(Path("good.xml"), kAlertList);
    fs::create_directory(Path("folder"));
    // Columns: what the case is, the file's bytes (none: no file is written), whether the holder is
    // passed at all.
    struct Case {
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
        // The cases share one path, so the previous file is removed first; otherwise a case
        // without bytes would load what the case before it left. Removing a file that does not
        // exist is no error.
        fs::remove(path);
        if (c.bytes != nullptr)
            WriteRaw(path, c.bytes);
        RecordingHolder holder;
        // The capture starts just before Load and is read right after it, so the text checked is
        // what this one call wrote to stderr.
        testing::internal::CaptureStderr();
        const BOOL loaded = CXMLDOMParser(path.c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath,
                                                             c.holder ? &holder : nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(holder.calls.empty()) << Join(holder.calls);
    }
    // These two paths need no file bytes: one is empty and the other names a folder, which exists
    // but cannot be read as a file.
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

    // A file that cannot be opened has no line to name, so the system's reason follows the path
    // directly. The same string is passed again, which shows that the older reason is replaced and
    // not added to.
    EXPECT_FALSE(detail::LoadXmlFile(Path("none.xml").c_str(), reason));
    EXPECT_EQ(reason, Path("none.xml") + ": No such file or directory");
}

// External references in these places are left unread and do not fail the load, unlike an external
// entity inside an attribute value, which XML forbids.
TEST_F(XmlParserTest, LoadNeverFetchesExternalEntitiesOrDtd)
{
    // Both external files exist and are valid for their use, so fetching either would show up in
    // the result and not pass as a missing file.
    WriteRaw(Path("ext.xml"), "<List ID='LEAK' Note='LEAKED'/>");
    // The ATTLIST gives Note a default value. If this DTD were read, the List with ID 1 would gain
    // a note it does not have in the document.
    WriteRaw(Path("ext.dtd"), "<!ENTITY secret 'LEAKED'><!ATTLIST List Note CDATA 'LEAKED'>");
    // Columns: what the case is, the document before the root's children. If the external text were
    // read, a List with ID LEAK or a note LEAKED would reach the reader.
    struct Case {
        const char* what;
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
        ASSERT_TRUE(loaded);
        // One element with nothing but its ID: a second element would betray the external entity,
        // a Note the external DTD.
        const std::vector<Attributes> expected { { { "ID", "1" } } };
        EXPECT_EQ(holder.list, expected);
    }
}

// Each entity refers ten times to the one before it. e0 has 10 characters, e1 would have 100, and
// e11 would reach 10 to the power of 12, from a file of less than a kilobyte. Load has to give up
// before expanding that far.
TEST_F(XmlParserTest, LoadRefusesExponentialEntities)
{
    std::string doc = "<!DOCTYPE Result [<!ENTITY e0 'xxxxxxxxxx'>";
    for (int i = 1; i < 12; ++i)
        doc += "<!ENTITY e" + std::to_string(i) + " '" + [&] {
            // Builds the value of one entity: for i = 1 it is &e0; written ten times.
            std::string refs;
            for (int k = 0; k < 10; ++k)
                refs += "&e" + std::to_string(i - 1) + ";";
            return refs;
        }() + "'>";
    WriteRaw(Path("a.xml"), doc + "]><Result><AlertList><List ID='1' Note='&e11;'/></AlertList></Result>");
    RecordingHolder holder;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CXMLDOMParser(Path("a.xml").c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(holder.calls.empty());
}

// Both threads mix good and bad loads, so an error kept in common could make a good load fail or a
// bad one pass.
TEST_F(XmlParserTest, LoadsOnTwoThreadsKeepTheirOwnErrors)
{
    WriteRaw(Path("good.xml"), kAlertList);
    WriteRaw(Path("bad.xml"), "<Result><AlertList>");
    // Stderr belongs to the whole process, so one capture spans both threads: it begins before
    // they start and is read after they are joined.
    testing::internal::CaptureStderr();
    int results[2][2] {};
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while the threads run. Each thread counts
    // in its own row of results, so the counters need no lock.
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                RecordingHolder holder;
                // The threads are out of step: at i = 0 thread 0 loads the good file and thread 1
                // the bad one, and at i = 1 they swap.
                const bool good = (i + t) % 2 == 0;
                const BOOL loaded = CXMLDOMParser(Path(good ? "good.xml" : "bad.xml").c_str())
                                        .Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder);
                // Column 1 counts loads that returned TRUE with the expected number of nodes,
                // column 0 the others. With 200 rounds, half of them on the bad file, each column
                // must end at 100.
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
        // The node starts out null, so after a refused index GetAttribute must return false and
        // leave id empty. This shows that GetNode did not touch it.
        CXmlNode node(nullptr);
        EXPECT_EQ(CXMLDOMParser::GetNode(nodes, c.index, node), c.id != nullptr ? TRUE : FALSE);
        CString id;
        EXPECT_EQ(node.GetAttribute("ID", id), c.id != nullptr);
        EXPECT_EQ(id.str(), c.id != nullptr ? c.id : "");
    }
    // A malformed path gives an empty list, and so does a valid path that selects attributes,
    // since the nodes returned are elements.
    EXPECT_TRUE(detail::SelectElements(*document, "/Result/[").empty());
    EXPECT_TRUE(detail::SelectElements(*document, "/Result/AlertList/List/@ID").empty());
    // The document still holds a.xml at this point. A failed open must empty it, so that a caller
    // cannot go on reading the earlier file by mistake.
    EXPECT_FALSE(CXMLDOMParser::OpenDocument(Path("none.xml").c_str(), document));
    EXPECT_FALSE(document);
}

TEST_F(XmlParserTest, SaveReplacesALongerFileWithExactlyTheText)
{
    const std::string path = Path("AlertList.xml");
    // The old content is much longer than the new text, so writing over it without cutting it off
    // would leave a tail of x behind.
    WriteRaw(path, std::string(10000, 'x'));
    ::chmod(path.c_str(), 0600);
    RecordingHolder holder;
    // Bytes that must pass unchanged: a Big5 character and a NUL.
    static const char text[] = "<?xml version='1.0' encoding='big5' ?>\n<Result>\xa5\x78\0\n</Result>\n";
    // The length is given explicitly because the text contains a NUL, at which a plain C string
    // would end. The minus 1 drops the terminator that the compiler adds.
    holder.text = CString(std::string_view(text, sizeof text - 1));
    ASSERT_TRUE(CXMLDOMParser(path.c_str()).Save(detail::kAlertListElement, detail::kAlertSoundElement, &holder, 0));
    EXPECT_EQ(Join(holder.calls), "write AlertList AlertSound");
    EXPECT_EQ(ReadRaw(path), holder.text.str());
    EXPECT_EQ(FolderEntries(m_dir), std::vector<std::string> { "AlertList.xml" });
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The replaced file keeps the permission bits of the old one, so a private list does not
    // become readable to others through a save.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(XmlParserTest, SaveOfANewFileFollowsTheUmask)
{
    // The umask applies to the whole process, so it is put back before the first ASSERT, which
    // would leave the test on failure. The expected mode is 0666 without the bits of 027, which is
    // 0640.
    const mode_t old = ::umask(027);
    RecordingHolder holder;
    holder.text = "<Result/>\n";
    const BOOL saved = CXMLDOMParser(Path("new.xml").c_str()).Save("L", "S", &holder, 1);
    ::umask(old);
    ASSERT_TRUE(saved);
    struct stat st {};
    ASSERT_EQ(::stat(Path("new.xml").c_str(), &st), 0);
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
    // The link has to remain a link: renaming a new file onto the link's own path would replace it
    // and leave the target with the old text.
    EXPECT_TRUE(fs::is_symlink(Path("link.xml")));
    EXPECT_EQ(ReadRaw(Path("real/AlertList.xml")), "new");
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
        // Tells whether WriteXmlText is called at all, not whether it succeeds. A null holder or
        // an empty path ends Save before that call, while a missing folder is met after it.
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
        // The file is written afresh for each case, so damage done by one case cannot spoil the
        // next.
        WriteRaw(path, oldText);
        RecordingHolder holder;
        holder.text = std::string(100000, 'n').c_str();
        holder.writeResult = c.built;
        // A null path stands for the existing AlertList.xml, an empty one is handed to the parser
        // as it is, and any other is taken inside the test's folder.
        const std::string target = c.path == nullptr ? path : *c.path == '\0' ? std::string() : Path(c.path);
        BOOL saved = TRUE;
        {
            // The faults last as long as this object, so the block ends before the checks below
            // read the file and the folder.
            const detail::ScopedFileFaults faults(c.faults);
            saved = CXMLDOMParser(target.c_str()).Save("AlertList", "AlertSound", c.holder ? &holder : nullptr, 0);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(holder.calls.size(), c.textBuilt ? 1u : 0u) << Join(holder.calls);
        EXPECT_EQ(ReadRaw(path), oldText);
        // A failed save must also clear away its temporary file, so the old file is the folder's
        // one entry.
        EXPECT_EQ(FolderEntries(m_dir), std::vector<std::string> { "AlertList.xml" });
    }
}

// A write may accept fewer bytes than it was given without being an error. Save has to continue
// from where the last one stopped, neither losing nor repeating bytes.
TEST_F(XmlParserTest, SaveWritesWholeTextThroughShortWrites)
{
    RecordingHolder holder;
    holder.text = std::string(70000, 'z').c_str();
    {
        const detail::ScopedFileFaults faults({ .shortWrites = 3, .shortWriteBytes = 1000 });
        ASSERT_TRUE(CXMLDOMParser(Path("a.xml").c_str()).Save("L", "S", &holder, 0));
    }
    EXPECT_EQ(ReadRaw(Path("a.xml")), holder.text.str());
}

TEST_F(XmlParserTest, SaveIntoAReadOnlyFolderFails)
{
    const std::string path = Path("AlertList.xml");
    WriteRaw(path, kAlertList);
    // Mode 0555 still lets the folder be entered and listed but forbids creating or renaming
    // entries in it, which a save by replacement needs.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0555), 0);
    // Root is not bound by permission bits, hence the helper. When it forks, nothing but the exit
    // status comes back from the child, so the lambda returns 0 for the refused save that is
    // wanted and 1 for a save that went through.
    const int status = AsUnprivileged([&] {
        RecordingHolder holder;
        holder.text = "new";
        return CXMLDOMParser(path.c_str()).Save("L", "S", &holder, 0) ? 1 : 0;
    });
    ::chmod(m_dir.c_str(), 0700);
    // The folder is made writable again before these checks, so that a failure here does not leave
    // it locked. A status of 126 or 127 would mean that the check itself did not run properly.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadRaw(path), kAlertList);
    EXPECT_EQ(FolderEntries(m_dir), std::vector<std::string> { "AlertList.xml" });
}

} // namespace
