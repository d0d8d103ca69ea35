// Setting files aside: the names (a time stamp, then -2, -3 within one second), a hard link that
// keeps the old bytes through a replacement, the copy where links fail, and the rename.
#include "platform/core/File.h"
#include "platform/core/SetAside.h"

#include "support/TempFolder.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testing_support::ReadRaw;
using testing_support::WriteRaw;

class SetAside : public testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_dir + "/AlertList.xml";
    }

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Checks that the names are set-aside names of the file and that, within each second, they
    // take the plain stamp first and then -2, -3, ... in the order they were made.
    void ExpectNamesInTurn(const std::vector<std::string>& names) const
    {
        const std::regex form(std::regex_replace(m_path, std::regex("[.]"), "\\.")
                              + "\\.unreadable-([0-9]{8}-[0-9]{6})(-([0-9]+))?");
        std::map<std::string, int> next;
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            std::smatch match;
            ASSERT_TRUE(std::regex_match(name, match, form));
            const int suffix = match[3].matched ? std::atoi(match[3].str().c_str()) : 1;
            EXPECT_EQ(suffix, ++next[match[1].str()]);
        }
    }

    const testing_support::TempFolder m_folder { "aside" };
    const std::string m_dir = m_folder.String();
    std::string m_path;
};

TEST_F(SetAside, KeptCopiesTakeTheNextFreeNameAndKeepTheOldBytes)
{
    std::vector<std::string> asides;
    for (int i = 0; i < 3; ++i) {
        WriteRaw(m_path, "version " + std::to_string(i));
        const std::string free = detail::SetAsideName(m_path);
        std::string aside;
        std::string reason;
        ASSERT_TRUE(detail::KeepCopyAside(m_path, aside, reason)) << reason;
        EXPECT_TRUE(aside == free || aside > free) << "the free name or, a second later, a later one";
        asides.push_back(aside);
        // A save replaces the file by a rename: the kept name still holds the old bytes.
        WriteRaw(m_dir + "/new", "replaced");
        fs::rename(m_dir + "/new", m_path);
    }
    ExpectNamesInTurn(asides);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadRaw(asides[i]), "version " + std::to_string(i));
    EXPECT_EQ(ReadRaw(m_path), "replaced");
}

TEST_F(SetAside, WhereLinksFailACopyIsKept)
{
    WriteRaw(m_path, "bytes");
    ::chmod(m_path.c_str(), 0640);
    // Columns: the link error injected, whether a copy stands in, the reason of a failure.
    const struct {
        int linkError;
        int failCreates;
        bool kept;
        const char* reason;
    } cases[] = {
        { EPERM, 0, true, "" },
        { EMLINK, 0, true, "" },
        { EPERM, 1, false, "Permission denied" },
        { EACCES, 0, false, "Permission denied" },
        { ENOSPC, 0, false, "No space left on device" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "link errno " << c.linkError << ", creations failing " << c.failCreates);
        std::string aside;
        std::string reason;
        bool kept = false;
        {
            const detail::ScopedFileFaults faults(
                { .failCreates = c.failCreates, .createError = EACCES, .failLinks = 1, .linkError = c.linkError });
            kept = detail::KeepCopyAside(m_path, aside, reason);
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(reason, c.reason);
        if (!kept) {
            EXPECT_EQ(Entries(), std::vector<std::string> { "AlertList.xml" }) << "no partial copy is left";
            continue;
        }
        struct stat original {};
        struct stat copy {};
        ASSERT_EQ(::stat(m_path.c_str(), &original), 0);
        ASSERT_EQ(::stat(aside.c_str(), &copy), 0);
        EXPECT_NE(copy.st_ino, original.st_ino) << "a copy, not a link";
        EXPECT_EQ(original.st_nlink, 1u);
        EXPECT_EQ(copy.st_mode & 0777, 0640u);
        EXPECT_EQ(ReadRaw(aside), "bytes");
        fs::remove(aside);
    }
}

TEST_F(SetAside, MoveAsideRenamesAndNeverReplacesAnotherFile)
{
    std::vector<std::string> asides;
    for (int i = 0; i < 3; ++i) {
        WriteRaw(m_path, "history " + std::to_string(i));
        std::string aside;
        std::string reason;
        ASSERT_TRUE(detail::MoveAside(m_path, aside, reason)) << reason;
        EXPECT_FALSE(fs::exists(m_path));
        asides.push_back(aside);
    }
    ExpectNamesInTurn(asides);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadRaw(asides[i]), "history " + std::to_string(i));

    std::string aside = "unchanged";
    std::string reason;
    EXPECT_FALSE(detail::MoveAside(m_path, aside, reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_EQ(aside, "unchanged");
}

} // namespace
