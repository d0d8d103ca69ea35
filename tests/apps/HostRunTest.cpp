// A host run inside the test's own process, where the file-fault seam reaches the library's saves:
// the day's history that cannot be saved is named and the run fails.
#include "apps/vuredod-host/DataFolder.h"
#include "apps/vuredod-host/HostRun.h"
#include "platform/core/File.h"

#include "support/FileBytes.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"
#include "support/Today.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Everything written to a temporary stream, from its start.
std::string Contents(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    return text;
}

TEST(HostRun, AHistoryThatCannotBeSavedIsNamedAndTheRunEndsWithStatusOne)
{
    const testing_support::TempFolder temp("host-run");
    const fs::path scratch = temp.Path();
    fs::create_directories(scratch / "d");
    const testing_support::ScopedEnv config("XDG_CONFIG_HOME", (scratch / "config").c_str());
    const testing_support::ScopedEnv language("VUREDOD_LANG", nullptr);
    std::FILE* const out = std::tmpfile();
    std::FILE* const err = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    // The folder is seeded first, as a host's earlier run left it: the seed is written through
    // the same seam, and here only the history's save is to fail.
    ASSERT_TRUE(detail::PrepareDataFolder((scratch / "d").string()));
    int status = -1;
    {
        // Every new file fails as on a full disk; the history's temporary file is the first the
        // library creates.
        const detail::ScopedFileFaults faults({ .failCreates = 1 << 30, .createError = ENOSPC });
        status = detail::RunHost({ "--headless", "--data-folder", (scratch / "d").string() }, out, err);
    }
    const std::string printed = Contents(out);
    const std::string errors = Contents(err);
    std::fclose(out);
    std::fclose(err);
    SCOPED_TRACE("stdout:\n" + printed + "stderr:\n" + errors);
    EXPECT_EQ(status, 1);
    // The alerts and the summary are still printed; the one error line comes after them.
    EXPECT_NE(printed.find("summary: "), std::string::npos);
    const fs::path history = fs::canonical(scratch / "d") / testing_support::TodayHistoryFile();
    EXPECT_EQ(errors, "vuredod-host: cannot save the history to " + history.string() + ": No space left on device\n");
    EXPECT_FALSE(fs::exists(history));
}


TEST(HostRun, AnExportThatCannotBeWrittenLeavesTheEarlierFileWhole)
{
    const testing_support::TempFolder temp("host-export");
    const fs::path scratch = temp.Path();
    const testing_support::ScopedEnv data("XDG_DATA_HOME", (scratch / "xdg").c_str());
    const testing_support::ScopedEnv config("XDG_CONFIG_HOME", (scratch / "config").c_str());
    const testing_support::ScopedEnv language("VUREDOD_LANG", nullptr);
    ASSERT_TRUE(detail::PrepareDataFolder((scratch / "d").string()));
    const fs::path output = scratch / "alerts.csv";
    testing_support::WriteRaw(output.string(), "an earlier export\n");
    std::FILE* const out = std::tmpfile();
    std::FILE* const err = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    int status = -1;
    {
        // The export's bytes are the only file written: the disk fills halfway through them.
        const detail::ScopedFileFaults faults({ .failWrites = 1, .writeError = ENOSPC, .shortWrites = 1, .shortWriteBytes = 10 });
        status = detail::RunHost({ "export-alerts", "--data-folder", (scratch / "d").string(), "-o", output.string() }, out, err);
    }
    const std::string errors = Contents(err);
    std::fclose(out);
    std::fclose(err);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(errors, "vuredod-host: cannot write " + output.string() + ": No space left on device\n");
    EXPECT_EQ(testing_support::ReadRaw(output.string()), "an earlier export\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "alerts.csv", "d" }));
}

} // namespace
