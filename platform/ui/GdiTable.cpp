// The drawing-object table: slots with generations under one lock, and the Qt fonts behind the
// font handles.
#include "platform/ui/GdiTable.h"

#include "platform/ui/Font.h"
#include "platform/ui/HandleSlots.h"

#include <QFont>

#include <cstdint>
#include <mutex>
#include <vector>

namespace detail {

namespace {

// Keeps the process's pens, brushes and fonts as records in one table, each reached through a
// handle that carries its slot and generation. The Add functions fill a record and file it; the
// lookup functions copy data out through With, which finds the record and runs a callback under
// the table's lock. A stale handle makes a lookup report failure or null. Only the font pointer
// from FontOf refers into the table after the lock is released.
struct Record {
    GdiKind kind { GdiKind::Pen };
    PenSpec pen;
    BrushSpec brush;
    LOGFONT logFont;
    // Kept at a fixed address so that FontOf can hand out a pointer.
    std::unique_ptr<QFont> font;
    // Not owned: the table only remembers which wrapper holds the handle, and null means none.
    CGdiObject* owner {};
    bool stock {};
};

class Table {
public:
    static Table& Instance()
    {
        static Table table;
        return table;
    }

    HGDIOBJ Add(Record record)
    {
        const std::lock_guard lock(m_mutex);
        // On a 64-bit build the first record gets 0x0000000100000001 (generation 1, slot 0 plus
        // one); once it is removed, the slot's next record gets 0x0000000200000001.
        return reinterpret_cast<HGDIOBJ>(m_slots.Add(std::move(record)));
    }

    bool Remove(HGDIOBJ object)
    {
        const std::lock_guard lock(m_mutex);
        const Record* record = m_slots.Find(reinterpret_cast<std::uintptr_t>(object));
        // Tested under the same lock as the removal, so MarkStock on another thread cannot slip in
        // between.
        if (record == nullptr || record->stock)
            return false;
        // Resets the record, which destroys its QFont; a pointer obtained from FontOf dangles from
        // here on.
        return m_slots.Remove(reinterpret_cast<std::uintptr_t>(object));
    }

    // Runs f on the live record of the handle under the lock; false for a stale handle.
    template <class F>
    bool With(HGDIOBJ object, F&& f)
    {
        const std::lock_guard lock(m_mutex);
        Record* record = m_slots.Find(reinterpret_cast<std::uintptr_t>(object));
        if (record == nullptr)
            return false;
        // The mutex is not recursive, so f must not call back into the table.
        f(*record);
        return true;
    }

private:
    std::mutex m_mutex;
    HandleSlots<Record> m_slots;
};

} // namespace

void EnsureObjectTable()
{
    Table::Instance();
}

HGDIOBJ AddPen(const PenSpec& pen, CGdiObject* owner)
{
    Record record;
    record.kind = GdiKind::Pen;
    record.pen = pen;
    record.owner = owner;
    return Table::Instance().Add(std::move(record));
}

HGDIOBJ AddBrush(const BrushSpec& brush, CGdiObject* owner)
{
    Record record;
    record.kind = GdiKind::Brush;
    record.brush = brush;
    record.owner = owner;
    return Table::Instance().Add(std::move(record));
}

HGDIOBJ AddFont(const LOGFONT& logFont, std::unique_ptr<QFont> font, CGdiObject* owner)
{
    Record record;
    record.kind = GdiKind::Font;
    record.logFont = logFont;
    record.font = std::move(font);
    record.owner = owner;
    return Table::Instance().Add(std::move(record));
}

void MarkStock(HGDIOBJ object)
{
    Table::Instance().With(object, [](Record& r) { r.stock = true; });
}

bool RemoveObject(HGDIOBJ object)
{
    return Table::Instance().Remove(object);
}

bool KindOf(HGDIOBJ object, GdiKind& kind)
{
    return Table::Instance().With(object, [&](const Record& r) { kind = r.kind; });
}

bool GetPen(HGDIOBJ object, PenSpec& pen)
{
    // With returns true for any live handle, so the kind needs its own flag. For a brush or font
    // handle the caller's pen stays unchanged.
    bool isPen = false;
    Table::Instance().With(object, [&](const Record& r) {
        isPen = r.kind == GdiKind::Pen;
        if (isPen)
            pen = r.pen;
    });
    return isPen;
}

bool GetBrush(HGDIOBJ object, BrushSpec& brush)
{
    bool isBrush = false;
    Table::Instance().With(object, [&](const Record& r) {
        isBrush = r.kind == GdiKind::Brush;
        if (isBrush)
            brush = r.brush;
    });
    return isBrush;
}

bool GetFont(HGDIOBJ object, LOGFONT* logFont, QFont* font)
{
    bool isFont = false;
    Table::Instance().With(object, [&](const Record& r) {
        isFont = r.kind == GdiKind::Font;
        if (isFont && logFont != nullptr)
            *logFont = r.logFont;
        // Copied while the lock is held. A font record must therefore have been added with a
        // non-null QFont.
        if (isFont && font != nullptr)
            *font = *r.font;
    });
    return isFont;
}

CGdiObject* OwnerOf(HGDIOBJ object)
{
    CGdiObject* owner = nullptr;
    Table::Instance().With(object, [&](const Record& r) { owner = r.owner; });
    return owner;
}

bool SetOwner(HGDIOBJ object, CGdiObject* owner)
{
    return Table::Instance().With(object, [&](Record& r) { r.owner = owner; });
}

// The pointer stays valid until the font is deleted: a window copies the font when it is given one.
const QFont* FontOf(HFONT font)
{
    const QFont* qfont = nullptr;
    Table::Instance().With(font, [&](const Record& r) {
        if (r.kind == GdiKind::Font)
            qfont = r.font.get();
    });
    return qfont;
}

} // namespace detail
