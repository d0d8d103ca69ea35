// The one atomic write: replacing or keeping an existing file, the mode of a new one, a link's
// target, and every injected failure leaving the folder as it was with the reason and errno.
#include "platform/core/AtomicWrite.h"
#include "platform/core/File.h"

#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testing_support::ReadRaw;
using testing_support::WriteRaw;

// Gives each test a temporary folder of its own and a sorted listing of it, so a test can check
// the target's bytes and also that nothing else was left beside it.
class AtomicWrite : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // Directory iteration has no defined order, so the bare names are sorted before a test
    // compares them.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay declared before m_dir: members are initialised in declaration order, and m_dir is
    // built from this one.
    const testing_support::TempFolder m_folder { "atomic" };
    const std::string m_dir = m_folder.String();
};

// Keeps the permission, set-ID and sticky bits and drops the file type. A failed stat gives 0, so
// a missing file fails a comparison with 0644 instead of slipping through.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(AtomicWrite, ReplacesOrKeepsAnExistingFile)
{
    using detail::ExistingFile;
    // Columns: what happens to an existing file, whether one exists, the result, errno on failure,
    // the bytes the path holds afterwards.
    struct Case {
        ExistingFile existing;
        bool present;
        bool written;
        int error;
        const char* after;
    } const cases[] = {
        { ExistingFile::Replace, false, true, 0, "new" },
        { ExistingFile::Replace, true, true, 0, "new" },
        { ExistingFile::Keep, false, true, 0, "new" },
        { ExistingFile::Keep, true, false, EEXIST, "old" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.existing == ExistingFile::Keep ? "keep" : "replace")
                     + (c.present ? ", present" : ", absent"));
        // All rows share one path, so each starts by removing what the last one left; removing a
        // missing file is no error.
        const std::string path = Path("list.xml");
        fs::remove(path);
        if (c.present)
            WriteRaw(path, "old");
        std::string reason;
        // Cleared so that EEXIST in the refused row can only come from this call.
        errno = 0;
        EXPECT_EQ(detail::WriteFileAtomically(path.c_str(), "new", reason, { .existing = c.existing }), c.written);
        if (!c.written) {
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(reason, detail::OsErrorText(c.error));
        }
        EXPECT_EQ(ReadRaw(path), c.after);
        EXPECT_EQ(Entries(), std::vector<std::string> { "list.xml" }) << "no temporary file is left";
    }
}

TEST_F(AtomicWrite, NewFileTakesTheModeGivenAndAReplacedOneKeepsItsOwn)
{
    // The umask belongs to the whole process, so the old one is kept and put back at the end. With
    // 022, a requested 0666 becomes 0644.
    const mode_t mask = ::umask(022);
    std::string reason;
    ASSERT_TRUE(detail::WriteFileAtomically(Path("a").c_str(), "1", reason, { .newFileMode = 0666 })) << reason;
    EXPECT_EQ(ModeOf(Path("a")), 0644u);
    // The second write asks for 0666 again. A result of 0644 would mean the mode was worked out
    // afresh; 0600 shows it was taken from the replaced file.
    ASSERT_EQ(::chmod(Path("a").c_str(), 0600), 0);
    ASSERT_TRUE(detail::WriteFileAtomically(Path("a").c_str(), "2", reason, { .newFileMode = 0666 })) << reason;
    EXPECT_EQ(ModeOf(Path("a")), 0600u);
    ::umask(0);
    // With an empty umask nothing is masked off, so the 0644 seen here is the default itself.
    ASSERT_TRUE(detail::WriteFileAtomically(Path("b").c_str(), "1", reason)) << reason;
    EXPECT_EQ(ModeOf(Path("b")), 0644u) << "the default mode of a new file";
    ::umask(mask);
}

TEST_F(AtomicWrite, LinkKeepsPointingAtTheFileWritten)
{
    // The real file lies in another folder than the link. Replacing the link itself would leave
    // the old bytes in real/list.xml.
    fs::create_directory(Path("real"));
    WriteRaw(Path("real/list.xml"), "old");
    fs::create_symlink(Path("real/list.xml"), Path("link.xml"));
    std::string reason;
    ASSERT_TRUE(detail::WriteFileAtomically(Path("link.xml").c_str(), "new", reason)) << reason;
    EXPECT_TRUE(fs::is_symlink(Path("link.xml")));
    EXPECT_EQ(ReadRaw(Path("real/list.xml")), "new");
    // A link resolves to its target, while a path where nothing exists comes back unchanged.
    EXPECT_EQ(detail::ReplacedFile(Path("link.xml").c_str()), Path("real/list.xml"));
    EXPECT_EQ(detail::ReplacedFile(Path("none.xml").c_str()), Path("none.xml"));
}

TEST_F(AtomicWrite, EveryFailureLeavesTheFolderAsItWasWithTheReason)
{
    // Columns: the fault injected into the file calls, the errno value and reason reported.
    struct Case {
        // Rows that set only a count rely on the default error: EACCES for a creation, EIO for a
        // flush.
        detail::FileFaults faults;
        int error;
    } const cases[] = {
        { { .failCreates = 1 }, EACCES },
        { { .failWrites = 1, .writeError = ENOSPC }, ENOSPC },
        { { .failFlushes = 1 }, EIO },
        { { .failCloses = 1, .closeError = EDQUOT }, EDQUOT },
    };
    // Four faults under two policies make eight runs. The Keep runs start without a file, because
    // an existing one is refused with EEXIST and would hide the injected error.
    for (const detail::ExistingFile existing : { detail::ExistingFile::Replace, detail::ExistingFile::Keep })
        for (const Case& c : cases) {
            SCOPED_TRACE(detail::OsErrorText(c.error) + (existing == detail::ExistingFile::Keep ? ", keep" : ""));
            const std::string path = Path("list.xml");
            fs::remove(path);
            if (existing == detail::ExistingFile::Replace)
                WriteRaw(path, "old");
            std::string reason;
            bool written = true;
            {
                // The inner scope ends the faults before the checks below read the folder.
                const detail::ScopedFileFaults faults(c.faults);
                written = detail::WriteFileAtomically(path.c_str(), std::string(70000, 'n'), reason, { .existing = existing });
            }
            // Copied at once, since the checks that follow may change errno. The value must also
            // survive the end of the fault scope.
            const int error = errno;
            EXPECT_FALSE(written);
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(reason, detail::OsErrorText(c.error));
            if (existing == detail::ExistingFile::Replace) {
                EXPECT_EQ(ReadRaw(path), "old");
                EXPECT_EQ(Entries(), std::vector<std::string> { "list.xml" });
            } else {
                EXPECT_EQ(Entries(), std::vector<std::string> {});
            }
        }
}

// The suffix is the last ten bytes: ".tmp" and six ASCII letters or digits. In "a.tmpAbC1234"
// those bytes are "tmpAbC1234", so seven characters after the tag fail, while ".tmp000000" passes
// with nothing before it.
TEST(AtomicWriteNames, TemporarySuffixIsTheTagAndSixLettersOrDigits)
{
    // Columns: the name, whether it ends as a temporary file's.
    struct Case {
        const char* name;
        bool temporary;
    } const cases[] = {
        { "host.conf.tmpAbC123", true }, { ".tmp000000", true },     { "a.tmpAbC12", false },
        { "a.tmpAbC1234", false },       { "a.tmp-bC123", false },   { "a.TMPabcdef", false },
        { "a.tmpabcde\xA5", false },     { "tmpabcdef", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detail::HasTemporarySuffix(c.name), c.temporary);
    }
}

} // namespace
