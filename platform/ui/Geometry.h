// Points, sizes and rectangles in the framework's shape: pixels, y growing downwards, a rectangle's
// right and bottom edges lying just outside it.
#pragma once

#include "platform/ui/WinMessages.h"

#include <algorithm>

struct SIZE {
    LONG cx {};
    LONG cy {};
};

struct RECT {
    LONG left {};
    LONG top {};
    LONG right {};
    LONG bottom {};
};

// The framework's pointer names of the geometry types.
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;
using LPSIZE = SIZE*;

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int x0, int y0) : POINT { x0, y0 } {}
    CPoint(const POINT& p) : POINT(p) {} // NOLINT(google-explicit-constructor): as the framework's

    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
};

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int w, int h) : SIZE { w, h } {}
    CSize(const SIZE& s) : SIZE(s) {} // NOLINT(google-explicit-constructor): as the framework's

    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) : RECT { l, t, r, b } {}
    CRect(const RECT& r) : RECT(r) {} // NOLINT(google-explicit-constructor): as the framework's
    CRect(const CPoint& topLeft, const CSize& size) : RECT { topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy } {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return { Width(), Height() }; }
    CPoint TopLeft() const { return { left, top }; }
    CPoint BottomRight() const { return { right, bottom }; }
    CPoint CenterPoint() const { return { (left + right) / 2, (top + bottom) / 2 }; }
    // Empty: no area (width or height zero or less), as IsRectEmpty has it.
    BOOL IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    // Null: every coordinate zero.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(const POINT& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
    void SetRectEmpty() { *this = CRect(); }
    void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void InflateRect(int dx, int dy)
    {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // The overlap of a and b; empty (all zero) when they do not overlap. FALSE then.
    BOOL IntersectRect(const RECT& a, const RECT& b)
    {
        const CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
        *this = r.IsRectEmpty() ? CRect() : r;
        return !IsRectEmpty();
    }

    bool operator==(const CRect& o) const { return left == o.left && top == o.top && right == o.right && bottom == o.bottom; }
    operator RECT*() { return this; }             // NOLINT(google-explicit-constructor): as the framework's
    operator const RECT*() const { return this; } // NOLINT(google-explicit-constructor)
};
