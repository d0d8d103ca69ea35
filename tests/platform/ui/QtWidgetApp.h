// The Qt widget application that the window tests run on, on the offscreen platform, and the
// user's input as the window system would deliver it to a window's widget.
#pragma once

#include "platform/ui/WidgetBridge.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace testing_support {

// One per process, made on first use; needs no display. It is never destroyed: Qt's input
// devices live in globals that exit tears down first, and the application's destructor would
// reach them afterwards.
inline void EnsureWidgetApp()
{
    static int argc = 1;
    static char name[] = "vuredod-window-tests";
    static char* argv[] = { name, nullptr };
    static const bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QApplication* const app = new QApplication(argc, argv);
    (void)platform;
    (void)app;
}

// A left click near the left end of the window's widget, where a check box has its box.
inline void Click(HWND hwnd)
{
    QWidget* widget = detail::WidgetOf(hwnd);
    const QPointF local(widget->height() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    if (QWidget* still = detail::WidgetOf(hwnd)) {
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(still, &release);
    }
}

// A key pressed on the window's widget, as if it had the focus.
inline void PressKey(HWND hwnd, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(detail::WidgetOf(hwnd), &press);
}

} // namespace testing_support
