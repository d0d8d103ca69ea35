// The parser's failures said and recorded: the file, the line and the reason of a load that fails,
// the OS's reason of a save that fails, a file over the old 256 MiB ceiling, and the removal of the
// temporaries that interrupted saves left.
#include "XmlParserFixture.h"

#include "persistence/AlertFiles.h"
#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/core/Mbcs.h"
#include "xml/FileErrors.h"
#include "xml/XMLDOMParser.h"

#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using testing_support::FolderEntries;
using testing_support::kAlertList;
using testing_support::LogEntriesWith;
using testing_support::ReadRaw;
using testing_support::RecordingHolder;
using testing_support::WriteRaw;
using XmlFileFailures = testing_support::XmlParserTest;

TEST_F(XmlFileFailures, FailedLoadsAreLoggedAndRecordedUntilTheFileLoadsWhole)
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
        ASSERT_TRUE(detail::LastLoadError(file, reason));
        EXPECT_EQ(file, path);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(LogEntriesWith(path + " "),
                  std::vector<std::string> { "[64] CXMLDOMParser::Load: cannot load " + path + " | " + ToUtf8(c.reason) });
    }
    // As the files load whole, each older failure comes back until none is left.
    for (std::size_t i = paths.size(); i-- > 0;) {
        SCOPED_TRACE(paths[i]);
        fs::remove(paths[i]);
        WriteRaw(paths[i], kAlertList);
        RecordingHolder holder;
        EXPECT_TRUE(CXMLDOMParser(paths[i].c_str()).Load(detail::kAlertListPath, detail::kAlertSoundPath, &holder));
        std::string file;
        std::string reason;
        EXPECT_EQ(detail::LastLoadError(file, reason), i > 0);
        EXPECT_EQ(file, i > 0 ? paths[i - 1] : "");
    }
}


TEST_F(XmlFileFailures, AHistoryLargerThanTheOldCeilingLoads)
{
    // Over 256 MiB, as a day of millions of alerts writes, but cheap to parse: few entries, each
    // followed by a mebibyte of blanks, which the parser keeps as text that no reader looks at.
    const std::string path = Path("AlertHist_20240105.xml");
    constexpr int kEntries = 257;
    {
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version='1.0' encoding='gb2312' ?>\n<Result>\n<AlertHistoryList>\n";
        const std::string blanks(std::size_t { 1 } << 20, ' ');
        for (int i = 0; i < kEntries; ++i)
            out << "\t<List ID='" << i << ".TW' Type='3' Field='48' Value1='600' Value2='' Date='20240105' Time='" << i
                << "' Data='601' Note=''/>\n" << blanks << '\n';
        out << "</AlertHistoryList>\n<AlertHistoryListSound>\n\t<List Enable='0' Path=''/>\n"
               "</AlertHistoryListSound>\n</Result>\n";
    }
    ASSERT_GT(fs::file_size(path), std::uintmax_t { 256 } << 20);
    RecordingHolder holder;
    const BOOL loaded = CXMLDOMParser(path.c_str()).Load(detail::kHistListPath, detail::kHistSoundPath, &holder);
    fs::remove(path);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(holder.list.size(), std::size_t { kEntries });
    EXPECT_EQ(holder.list.back().at("ID"), std::to_string(kEntries - 1) + ".TW");
    EXPECT_EQ(holder.sound.size(), 1u);
}


TEST_F(XmlFileFailures, FailedSaveIsLoggedAndRecordedUntilASaveOfThatFileSucceeds)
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
        EXPECT_EQ(logged.back(), "[64] CXMLDOMParser::Save: cannot save " + given + " | " + c.reason);
    }
    ASSERT_TRUE(save(other));
    std::string file;
    std::string reason;
    EXPECT_TRUE(detail::LatestSaveError(file, reason)) << "another file's save mends nothing";
    ASSERT_TRUE(save(list));
    EXPECT_FALSE(detail::LatestSaveError(file, reason));
    EXPECT_EQ(LogEntriesWith("saved " + list + " "),
              std::vector<std::string> { "[64] CXMLDOMParser::Save: saved " + list + " | after an earlier failure" });
    EXPECT_EQ(FolderEntries(m_dir), (std::vector<std::string> { "AlertHist_20240105.xml", "AlertList.xml" }));
}


TEST_F(XmlFileFailures, SaveRemovesTheTemporariesOfInterruptedSavesAndNothingElse)
{
    const std::string stale = std::string(20000, 's');
    // Left by saves cut off: of this file and of another one of the folder.
    WriteRaw(Path("AlertList.xml.tmpAbC123"), stale);
    WriteRaw(Path("AlertHist_20240105.xml.tmpq1W2e3"), stale);
    // A save in progress, of this process or another: its temporary is locked.
    WriteRaw(Path("AlertList.xml.tmpLocked"), stale);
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
    fs::create_symlink(Path("elsewhere/kept"), Path("Link.xml.tmpSymLnk"));

    RecordingHolder holder;
    holder.text = "<Result/>\n";
    ASSERT_TRUE(CXMLDOMParser(Path("AlertList.xml").c_str()).Save("AlertList", "AlertSound", &holder, 0));
    ::close(held);

    std::vector<std::string> expected = others;
    expected.insert(expected.end(), { "AlertList.xml", "AlertList.xml.tmpLocked", "Link.xml.tmpSymLnk", "elsewhere" });
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(m_dir), expected);
    EXPECT_EQ(ReadRaw(Path("elsewhere/kept")), stale);
    EXPECT_EQ(LogEntriesWith(Path("AlertList.xml.tmpAbC123")),
              std::vector<std::string> { "[64] CXMLDOMParser::Save: removed the temporary file of an interrupted save | "
                                         + Path("AlertList.xml.tmpAbC123") });
}


TEST_F(XmlFileFailures, SavesOnTwoThreadsNeverRemoveEachOthersTemporary)
{
    // Each save clears the folder of unlocked temporaries while the other writes its own.
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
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
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(FolderEntries(m_dir), (std::vector<std::string> { "AlertHist_20240105.xml", "AlertList.xml" }));
}


} // namespace
