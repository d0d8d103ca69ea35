// The bundled host's language setting and the service proxy's record of calls.
#include "host/LMSProxy.h"
#include "host/bundled/HostSettings.h"
#include "host/bundled/LmsCalls.h"
#include "host/lmCommon.h"

#include "platform/core/Mbcs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

// Checks how the host picks its language and how it records service calls. TraditionalForSetting
// judges a setting's text, IsTraditionChinese answers from the environment as first read or from
// an override, and ApplyLanguage carries that answer over to the process code page. Language, code
// page and call record are all shared by the process, so the tests use a child process, restore
// the code page or clear the record.
TEST(HostSettings, LanguageOfEachSetting)
{
    // Columns: VUREDOD_LANG (null for unset), whether the host runs in Traditional Chinese.
    const struct {
        // Only the exact text "zh_CN" selects Simplified Chinese; the comparison is
        // case-sensitive, so "zh_cn" stays Traditional.
        const char* value;
        bool traditional;
    } cases[] = {{nullptr, true}, {"zh_TW", true}, {"zh_CN", false}, {"", true}, {"en_US", true}, {"zh_cn", true}};
    for (const auto& c : cases)
        EXPECT_EQ(bundled::TraditionalForSetting(c.value), c.traditional) << (c.value ? c.value : "(unset)");
}

TEST(HostSettings, EnvironmentIsReadOnceAtFirstUse)
{
    // A fresh process, so that the setting is still unread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The environment changes stay in the child process. It exits with 0 only if both answers are
    // FALSE, so the later switch to zh_TW must have no effect.
    EXPECT_EXIT(
        {
            setenv("VUREDOD_LANG", "zh_CN", 1);
            const BOOL first = IsTraditionChinese();
            setenv("VUREDOD_LANG", "zh_TW", 1);
            const BOOL second = IsTraditionChinese();
            std::exit(first == FALSE && second == FALSE ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(HostSettings, OverrideAndCodePage)
{
    // Kept so that the code page can be put back at the end for the tests that follow.
    const unsigned codePage = GetACP();
    // Columns: the language set, IsTraditionChinese, the code page ApplyLanguage sets.
    const struct {
        bool traditional;
        BOOL answer;
        unsigned codePage;
    } cases[] = {{false, FALSE, CP_GBK}, {true, TRUE, CP_BIG5}};
    for (const auto& c : cases) {
        bundled::SetTraditionChinese(c.traditional);
        EXPECT_EQ(IsTraditionChinese(), c.answer);
        bundled::ApplyLanguage();
        EXPECT_EQ(GetACP(), c.codePage);
    }
    SetProcessCodePage(codePage);
}

TEST(LmsProxy, RecordsEveryCall)
{
    bundled::ClearLmsCalls();
    EXPECT_EQ(LMSCall("", -1, 39, ""), 1);
    // A null first argument is recorded as an empty string; the other arguments are kept as
    // passed.
    EXPECT_EQ(LMSCall(nullptr, 7, 1, "arg"), 1);
    const std::vector<bundled::LmsCallRecord> expected = {{"", -1, 39, ""}, {"", 7, 1, "arg"}};
    EXPECT_EQ(bundled::LmsCalls(), expected);
    bundled::ClearLmsCalls();
    EXPECT_TRUE(bundled::LmsCalls().empty());
}

TEST(LmsProxy, CallsFromManyThreadsAreAllKept)
{
    bundled::ClearLmsCalls();
    std::vector<std::thread> threads;
    // Four threads make 100 calls each, so 400 records are due; fewer would mean that simultaneous
    // calls overwrote each other.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                LMSCall("", t, 39, "");
        });
    // All threads must be joined before counting, and a std::thread destroyed while still joinable
    // ends the process.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(bundled::LmsCalls().size(), 400u);
    bundled::ClearLmsCalls();
}
