// The desktop's screens from Qt's list of them.
#include "platform/ui/Screens.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

// Compares the rectangle with each screen's geometry and stops at the first overlap.
bool detail::TouchesAScreen(const RECT& rect)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    // RECT excludes its right and bottom edges while QRect's corners are inclusive: 0 to 100
    // becomes pixels 0 to 99.
    const QRect window(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().intersects(window))
            return true;
    return false;
}
