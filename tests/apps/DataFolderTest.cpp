// The host's data folder: its default place, the sample in each code page, seeding once, and the
// sample loading through the manager's Init.
#include "alerts/AlertItem.h"
#include "apps/vuredod-host/DataFolder.h"
#include "apps/vuredod-host/HostManager.h"
#include "apps/vuredod-host/LineWriter.h"
#include "host/bundled/HostSettings.h"
#include "persistence/AlertMap.h"
#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/core/MapWalk.h"
#include "platform/core/Mbcs.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <latch>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

using testing_support::TempFolder;

// Exercises the choice, the seeding and the loading of the data folder on real temporary folders.
// The helpers give an independent view to compare with: some read back what seeding left on disk,
// others take the expected notes and counts straight from the UTF-8 sample, so a change to the
// sample's notes needs no change here. The language is set through free functions and outlasts a
// test, so the last test sets it to Traditional again when its loop is done.
std::string ReadBytes(const fs::path& path)
{
    // Binary mode keeps the bytes of either code page as stored. A file that cannot be opened
    // reads as an empty string, which then fails the comparison with the sample.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The iteration order is unspecified, which does no harm while callers expect one name at most. A
// folder that does not exist throws.
std::vector<std::string> FileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The notes of the UTF-8 sample.
std::multiset<std::string> SampleNotes()
{
    const std::string_view text = bundled::SampleAlertListText();
    constexpr std::string_view kNote = "Note='";
    // A multiset ignores the order in which the map is later walked but still counts a note that
    // occurs twice.
    std::multiset<std::string> notes;
    for (auto at = text.find(kNote); at != std::string_view::npos; at = text.find(kNote, at)) {
        at += kNote.size();
        // The key is 6 characters long, so for Note='ab' found at 0 the value starts at 6, the
        // closing quote is at 8 and the note is the 2 characters between. The text is taken raw,
        // with no XML entities decoded.
        const auto end = text.find('\'', at);
        notes.emplace(text.substr(at, end - at));
    }
    return notes;
}

// Counts matches that do not overlap: "aa" occurs twice in "aaaa", at 0 and 2. The part must not
// be empty, or the search would never move on.
std::size_t Occurrences(std::string_view text, std::string_view part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(DataFolder, DefaultIsUnderXdgDataHomeElseHome)
{
    // Columns: XDG_DATA_HOME, HOME (null: unset), the folder; the base directory rules ignore a
    // relative XDG_DATA_HOME.
    const struct {
        const char* xdg;
        const char* home;
        const char* folder;
    } cases[] = {
        { "/x/data", "/home/u", "/x/data/vuredod/demo" },
        { "/x/data", nullptr, "/x/data/vuredod/demo" },
        { nullptr, "/home/u", "/home/u/.local/share/vuredod/demo" },
        { "", "/home/u", "/home/u/.local/share/vuredod/demo" },
        { "rel/data", "/home/u", "/home/u/.local/share/vuredod/demo" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(detail::DefaultDataFolder(c.xdg, c.home), c.folder);
    }
    // With neither variable usable there is no folder to fall back on; a relative XDG_DATA_HOME
    // and an empty HOME count as unset.
    EXPECT_THROW(detail::DefaultDataFolder(nullptr, nullptr), detail::DataFolderError);
    EXPECT_THROW(detail::DefaultDataFolder("rel", ""), detail::DataFolderError);
}

TEST(DataFolder, SampleHasTheLibrarysDeclarationAndConvertsWhole)
{
    // Columns: code page, the declaration the library writes for it.
    const struct {
        unsigned codePage;
        const char* declaration;
    } cases[] = {
        { CP_BIG5, "<?xml version='1.0' encoding='big5' ?>\n" },
        { CP_GBK, "<?xml version='1.0' encoding='gb2312' ?>\n" },
    };
    const std::string_view utf8 = bundled::SampleAlertListText();
    // The first line is cut off because the declaration names the encoding and so differs between
    // the code pages.
    const std::string_view body = utf8.substr(utf8.find('\n') + 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        const std::string sample = detail::SampleAlertList(c.codePage);
        ASSERT_TRUE(sample.starts_with(c.declaration)) << sample.substr(0, 60);
        // Converting back must give the same text, so a character that the code page cannot hold
        // would show up as a difference.
        EXPECT_EQ(CodePageToUtf8(std::string_view(sample).substr(std::strlen(c.declaration)), c.codePage), body);
    }
}

TEST(DataFolder, SeedsOnceAndKeepsWhatTheFolderHolds)
{
    const TempFolder temp("seed");
    // Two missing levels, so seeding has to create the parent folder as well.
    const fs::path folder = temp.Path() / "a" / "b";
    const fs::path list = folder / "AlertList.xml";
    EXPECT_TRUE(detail::PrepareDataFolder(folder.string()));
    EXPECT_EQ(ReadBytes(list), detail::SampleAlertList(GetACP()));
    EXPECT_EQ(FileNames(folder), std::vector<std::string> { "AlertList.xml" }) << "no partial file is left behind";

    // The new content is not a valid list, which shows that an existing file is kept whatever it
    // holds.
    std::ofstream(list, std::ios::trunc) << "edited";
    EXPECT_FALSE(detail::PrepareDataFolder(folder.string()));
    EXPECT_EQ(ReadBytes(list), "edited");

    // A folder that would have to be made below a regular file cannot exist.
    EXPECT_THROW(detail::PrepareDataFolder((list / "sub").string()), detail::DataFolderError);
}

TEST(DataFolder, SeedThatDoesNotReachTheDiskLeavesNoListAndSaysWhy)
{
    // Columns: the fault injected into the file calls, the reason the error ends with.
    struct Case {
        detail::FileFaults faults;
        const char* reason;
    } const cases[] = {
        { { .failCreates = 1 }, "Permission denied" },
        { { .failWrites = 1, .writeError = ENOSPC }, "No space left on device" },
        { { .failFlushes = 1 }, "Input/output error" },
    };
    const TempFolder temp("seed-fails");
    const fs::path list = temp.Path() / "AlertList.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string error;
        {
            // The faults apply only within this block, so they are gone before the folder is
            // listed and before the next case sets its own.
            const detail::ScopedFileFaults faults(c.faults);
            try {
                detail::PrepareDataFolder(temp.Path().string());
            } catch (const detail::DataFolderError& e) {
                error = e.what();
            }
        }
        // If nothing was thrown, error is still empty and this comparison fails, so no separate
        // check for the throw is needed.
        EXPECT_EQ(error, "cannot write " + list.string() + ": " + c.reason);
        EXPECT_EQ(FileNames(temp.Path()), std::vector<std::string> {}) << "neither a list nor a partial file";
    }
    // The earlier failures must leave nothing that blocks a later start: the same folder is now
    // seeded as new.
    EXPECT_TRUE(detail::PrepareDataFolder(temp.Path().string()));
}

TEST(DataFolder, HostsSeedingOneNewFolderAtOnceAllSucceedWithOneList)
{
    // How far the threads overlap depends on the scheduler, so the race is run many times.
    constexpr int kRounds = 20;
    constexpr int kSeeders = 8;
    const TempFolder temp("seed-race");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Each round needs a new folder, since one already seeded would make every call return
        // false.
        const fs::path folder = temp.Path() / std::to_string(round);
        std::latch start(kSeeders);
        std::atomic<int> seeded { 0 };
        // Sized before the threads start and written by each at its own index, so no lock is
        // needed.
        std::vector<std::string> failures(kSeeders);
        std::vector<std::thread> seeders;
        for (int i = 0; i < kSeeders; ++i) {
            seeders.emplace_back([&, i] {
                // Holds each thread until all 8 have arrived, so that the calls begin as close
                // together as possible.
                start.arrive_and_wait();
                try {
                    if (detail::PrepareDataFolder(folder.string()))
                        ++seeded;
                } catch (const detail::DataFolderError& error) {
                    failures[static_cast<std::size_t>(i)] = error.what();
                }
            });
        }
        for (std::thread& seeder : seeders)
            seeder.join();
        EXPECT_EQ(failures, std::vector<std::string>(kSeeders));
        // Exactly one call may report that it seeded the folder; the other seven must return false
        // without throwing.
        EXPECT_EQ(seeded, 1);
        EXPECT_EQ(ReadBytes(folder / "AlertList.xml"), detail::SampleAlertList(GetACP()));
        EXPECT_EQ(FileNames(folder), std::vector<std::string> { "AlertList.xml" }) << "no partial file is left behind";
    }
}

TEST(DataFolder, SampleLoadsThroughInitInEitherLanguage)
{
    const std::multiset<std::string> notes = SampleNotes();
    const std::string_view sample = bundled::SampleAlertListText();
    const std::size_t conditions = Occurrences(sample, "<List ID=");
    const std::size_t enabled = Occurrences(sample, "Check='1'");
    // At least one condition has to be unchecked, or a loader that switched all of them on would
    // still give the right count.
    ASSERT_GE(conditions, 35U);
    ASSERT_LT(enabled, conditions);

    for (const bool traditional : { true, false }) {
        SCOPED_TRACE(traditional ? "Traditional" : "Simplified");
        // The language is set before both the seeding and the loading, because the list is written
        // in the current code page and must be read back in the same one.
        bundled::SetTraditionChinese(traditional);
        bundled::ApplyLanguage();
        const TempFolder temp(traditional ? "load-tw" : "load-cn");
        // A folder that does not exist yet, as on a first start.
        const std::string folder = (temp / "data").string();
        ASSERT_TRUE(detail::PrepareDataFolder(folder));

        detail::LineWriter out(stdout);
        detail::HostManager manager(out);
        ASSERT_EQ(manager.Init(folder.c_str(), "demo", nullptr, (folder + "/").c_str()), 1);
        std::multiset<std::string> loadedNotes;
        std::size_t loadedEnabled = 0;
        // The map is reached through a static call and not through the manager, so it is read
        // between Init and Fini.
        const CAlertMap<CAlertItem>& map = CVuRedodMgr::AlertMap();
        detail::ForEachItem<const CAlertItem>(map, [&](const CString&, const CAlertItem* item) {
            for (int i = 0; item != nullptr && i < item->GetInfoCount(); ++i) {
                const AlertInfo* info = item->GetAlertInfo(i);
                // The length is bounded by the array's size in case a note fills it with no
                // terminator, and the text is converted to UTF-8 to match the notes taken from the
                // sample.
                loadedNotes.insert(ToUtf8(std::string_view(info->Note, strnlen(info->Note, sizeof info->Note))));
                loadedEnabled += info->Check != 0 ? 1 : 0;
            }
        });
        EXPECT_EQ(loadedNotes, notes);
        EXPECT_EQ(loadedEnabled, enabled);
        EXPECT_EQ(map.m_bSoundEnable, 0);
        // Ends this manager's run before the next pass initialises another on a different folder.
        manager.Fini();
    }
    bundled::SetTraditionChinese(true);
    bundled::ApplyLanguage();
}

} // namespace
