// The drawing-object table: slots with generations under one lock, and the Qt fonts behind the
// font handles.
#include "platform/ui/GdiTable.h"

#include "platform/ui/Font.h"

#include <QFont>

#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

namespace detail {

namespace {

struct Record {
    GdiKind kind { GdiKind::Pen };
    PenSpec pen;
    BrushSpec brush;
    LOGFONT logFont;
    // Kept at a fixed address so that FontOf can hand out a pointer.
    std::unique_ptr<QFont> font;
    CGdiObject* owner {};
    bool stock {};
};

// The low half of a handle is the slot index plus one (no handle is null), the high half the
// slot's generation, as the window table encodes its handles.
constexpr unsigned kIndexBits = sizeof(std::uintptr_t) * 4;
constexpr std::uintptr_t kIndexMask = (std::uintptr_t { 1 } << kIndexBits) - 1;
constexpr std::uint32_t kGenerationMask = static_cast<std::uint32_t>(std::numeric_limits<std::uintptr_t>::max() >> kIndexBits);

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
        std::uint32_t index = 0;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& slot = m_slots[index];
        slot.record = std::move(record);
        slot.used = true;
        const std::uintptr_t value = (static_cast<std::uintptr_t>(slot.generation) << kIndexBits) | (index + std::uintptr_t { 1 });
        return reinterpret_cast<HGDIOBJ>(value);
    }

    bool Remove(HGDIOBJ object)
    {
        const std::lock_guard lock(m_mutex);
        Slot* slot = Find(object);
        if (slot == nullptr || slot->record.stock)
            return false;
        slot->record = {};
        slot->used = false;
        // Generation 0 is never issued, so a wrapped counter cannot revive the first handles.
        slot->generation = (slot->generation + 1) & kGenerationMask;
        if (slot->generation == 0)
            slot->generation = 1;
        m_free.push_back(static_cast<std::uint32_t>(slot - m_slots.data()));
        return true;
    }

    // Runs f on the live record of the handle under the lock; false for a stale handle.
    template <class F>
    bool With(HGDIOBJ object, F&& f)
    {
        const std::lock_guard lock(m_mutex);
        Slot* slot = Find(object);
        if (slot == nullptr)
            return false;
        f(slot->record);
        return true;
    }

private:
    struct Slot {
        Record record;
        std::uint32_t generation { 1 };
        bool used {};
    };

    Slot* Find(HGDIOBJ object)
    {
        const auto value = reinterpret_cast<std::uintptr_t>(object);
        const std::uintptr_t indexPlusOne = value & kIndexMask;
        if (indexPlusOne == 0 || indexPlusOne > m_slots.size())
            return nullptr;
        Slot& slot = m_slots[indexPlusOne - 1];
        if (!slot.used || slot.generation != static_cast<std::uint32_t>(value >> kIndexBits))
            return nullptr;
        return &slot;
    }

    std::mutex m_mutex;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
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
