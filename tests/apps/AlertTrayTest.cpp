// The tray icon's count of alerts not yet seen, its reset, and its way to the history window,
// without a tray (the offscreen platform has none).
#include "apps/vuredod-host/AlertTray.h"

#include "platform/ui/QtWidgetApp.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(UnseenAlerts, CountsTheAlertsSinceTheHistoryWindowWasLastShown)
{
    // columns: alerts fired over the run, the history window on screen, the count after
    const struct {
        std::size_t fired;
        bool shown;
        std::size_t count;
        bool changed;
    } steps[] = {
        { 0, false, 0, false }, { 3, false, 3, true }, { 5, false, 5, true }, { 5, true, 0, true },
        { 6, true, 0, false },  { 8, false, 2, true }, { 8, false, 2, false }, { 9, true, 0, true },
    };
    detail::UnseenAlerts unseen;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.fired << (step.shown ? " shown" : " hidden"));
        EXPECT_EQ(unseen.Update(step.fired, step.shown), step.changed);
        EXPECT_EQ(unseen.Count(), step.count);
    }
}

TEST(AlertTray, CountsAndOpensTheHistoryWithoutATray)
{
    testing_support::EnsureWidgetApp();
    int opened = 0;
    detail::AlertTray tray(true, [&] { ++opened; }, nullptr);
    EXPECT_EQ(tray.HasIcon(), QSystemTrayIcon::isSystemTrayAvailable());

    tray.Update(4, false);
    EXPECT_EQ(tray.Unseen(), 4u);
    EXPECT_TRUE(tray.ToolTip().endsWith(QString::fromUtf8("未讀警示：4"))) << tray.ToolTip().toStdString();

    tray.Activate(QSystemTrayIcon::Context);
    EXPECT_EQ(opened, 0) << "the context click is the menu's";
    tray.Activate(QSystemTrayIcon::Trigger);
    tray.Activate(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(opened, 2);
    tray.Update(4, true);
    EXPECT_EQ(tray.Unseen(), 0u);
}

TEST(AlertTray, TheBadgeShowsOnlyWithAlertsToSee)
{
    testing_support::EnsureWidgetApp();
    const QColor badge(0xd0, 0x10, 0x10);
    const auto corner = [](std::size_t count) {
        return detail::AlertTray::BadgeIcon(count).pixmap(64, 64).toImage().pixelColor(62, 14);
    };
    EXPECT_NE(corner(0), badge);
    EXPECT_EQ(corner(3), badge);
    EXPECT_EQ(corner(1000), badge);
}

} // namespace
