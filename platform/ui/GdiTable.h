// The process's table of drawing objects behind the pen, brush and font handles. A handle names a
// slot and its generation, so a deleted object's handle never names a later object.
#pragma once

#include "platform/ui/Gdi.h"

#include <memory>

class QFont;
struct LOGFONT;

namespace detail {

enum class GdiKind { Pen, Brush, Font };

struct PenSpec {
    int style { PS_SOLID };
    int width { 1 };
    COLORREF color {};
};

struct BrushSpec {
    int style { BS_SOLID };
    COLORREF color {};
};

// Safe from any thread. Objects are values: a DC copies what it selects, so deleting an object
// while a DC still draws with it cannot leave that DC with a dangling object.
// Makes the table; a wrapper does so first, so that the table outlives every wrapper, static
// ones too.
void EnsureObjectTable();
HGDIOBJ AddPen(const PenSpec& pen, CGdiObject* owner);
HGDIOBJ AddBrush(const BrushSpec& brush, CGdiObject* owner);
HGDIOBJ AddFont(const LOGFONT& logFont, std::unique_ptr<QFont> font, CGdiObject* owner);
// Stock objects are never removed.
void MarkStock(HGDIOBJ object);
// false for a stale or stock handle.
bool RemoveObject(HGDIOBJ object);

bool KindOf(HGDIOBJ object, GdiKind& kind);
bool GetPen(HGDIOBJ object, PenSpec& pen);
bool GetBrush(HGDIOBJ object, BrushSpec& brush);
// The font's creation record and a copy of its Qt font, each where a pointer is given.
bool GetFont(HGDIOBJ object, LOGFONT* logFont, QFont* font);

CGdiObject* OwnerOf(HGDIOBJ object);
// Binds a live handle to a wrapper (null: to none); false for a stale handle.
bool SetOwner(HGDIOBJ object, CGdiObject* owner);

} // namespace detail
