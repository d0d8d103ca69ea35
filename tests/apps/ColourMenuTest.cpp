// The main window's colour convention item: its texts in both languages, its state from the
// option store and its toggle into the store's file.
#include "tests/platform/ui/QtWidgetApp.h"

#include "apps/vuredod-host/ColourMenu.h"
#include "apps/vuredod-host/HostManager.h"
#include "apps/vuredod-host/LineWriter.h"
#include "dialogs/HistColours.h"
#include "host/bundled/OptionStore.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// Drives the item made by AddColourMenu through one full cycle per language against an option
// store backed by a temporary file. The store begins at 1, the first trigger must take it to 0 in
// memory and in the file, and the second must bring it back to 1.
TEST(ColourMenu, TheItemShowsAndStoresTheColourConvention)
{
    testing_support::EnsureWidgetApp();
    const testing_support::TempFolder folder("colour-menu");
    const std::filesystem::path file = folder.Path() / "host.conf";
    std::ofstream(file) << "m_bUpGreen=1\n";
    ASSERT_TRUE(bundled::UseOptionsFile(file).empty());
    detail::LineWriter lines(stdout);
    detail::HostManager manager(lines);
    // Columns: the language, the menu's title, the item's text.
    const struct {
        bool traditional;
        const char* menu;
        const char* item;
    } cases[] = {
        { true, "顯示", "綠漲紅跌" },
        { false, "显示", "绿涨红跌" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        // Every pass starts from 1, even if a failed check in the pass before left another value
        // behind.
        bundled::detail::SetOption(detail::kUpGreenOption, 1);
        QMenuBar bar;
        QAction* const item = detail::AddColourMenu(bar, c.traditional, manager);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(bar.actions().size(), 1);
        EXPECT_EQ(bar.actions()[0]->text().toStdString(), c.menu);
        EXPECT_EQ(item->text().toStdString(), c.item);
        EXPECT_TRUE(item->isCheckable());
        EXPECT_TRUE(item->isChecked());
        item->trigger();
        // The fallback of -1 tells a missing option from a stored 0.
        EXPECT_EQ(bundled::detail::GetOption(detail::kUpGreenOption, -1), 0);
        EXPECT_NE(testing_support::ReadRaw(file.string()).find("m_bUpGreen=0\n"), std::string::npos);
        item->trigger();
        EXPECT_EQ(bundled::detail::GetOption(detail::kUpGreenOption, -1), 1);
    }
    // The store is reached through free functions, so its file setting outlives this test; it is
    // moved off host.conf.
    bundled::UseOptionsFile(folder.Path() / "unused.conf");
}

} // namespace
