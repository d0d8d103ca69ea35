// Work areas from Qt's screens. Qt's coordinates are device-independent pixels, the same ones the
// windows' rectangles are in, so a screen at a device pixel ratio of 2 has half its pixels here.
#include "platform/ui/Screens.h"

#include "platform/ui/Font.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace detail {
namespace {

CRect ToRect(const QRect& r) { return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }

long long OverlapArea(const CRect& a, const CRect& b)
{
    CRect both;
    if (!both.IntersectRect(a, b))
        return 0;
    return static_cast<long long>(both.Width()) * both.Height();
}

} // namespace

std::vector<CRect> ScreenWorkAreas()
{
    std::vector<CRect> areas;
    if (!HasGuiApp())
        return areas;
    const QScreen* const primary = QGuiApplication::primaryScreen();
    if (primary != nullptr)
        areas.push_back(ToRect(primary->availableGeometry()));
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            areas.push_back(ToRect(screen->availableGeometry()));
    return areas;
}

CRect WorkAreaFor(const CRect& rect)
{
    const std::vector<CRect> areas = ScreenWorkAreas();
    if (areas.empty())
        return CRect();
    const auto best = std::max_element(areas.begin(), areas.end(), [&rect](const CRect& a, const CRect& b) {
        return OverlapArea(a, rect) < OverlapArea(b, rect);
    });
    return OverlapArea(*best, rect) > 0 ? *best : areas.front();
}

bool IsOnSomeScreen(const CRect& rect, int minVisible)
{
    const int wantX = std::min(minVisible, rect.Width());
    const int wantY = std::min(minVisible, rect.Height());
    for (const CRect& area : ScreenWorkAreas()) {
        CRect both;
        if (both.IntersectRect(area, rect) && both.Width() >= wantX && both.Height() >= wantY)
            return true;
    }
    return false;
}

} // namespace detail
