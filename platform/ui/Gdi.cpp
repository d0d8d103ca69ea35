// CGdiObject, CPen, CBrush and the stock objects over the drawing-object table.
#include "platform/ui/Gdi.h"

#include "platform/ui/Font.h"
#include "platform/ui/GdiTable.h"

#include <QFont>
#include <QGuiApplication>

#include <mutex>

namespace {

// The process-wide wrappers of the stock objects. Made after the object table, so destroyed
// before it.
class StockObjects {
public:
    static StockObjects& Instance()
    {
        static StockObjects stock;
        return stock;
    }

    HGDIOBJ Get(int index)
    {
        switch (index) {
        case WHITE_BRUSH:
        case LTGRAY_BRUSH:
        case GRAY_BRUSH:
        case DKGRAY_BRUSH:
        case BLACK_BRUSH:
            return m_brushes[index].m_hObject;
        case NULL_BRUSH:
            return m_nullBrush.m_hObject;
        case WHITE_PEN:
            return m_whitePen.m_hObject;
        case BLACK_PEN:
            return m_blackPen.m_hObject;
        case NULL_PEN:
            return m_nullPen.m_hObject;
        case DEFAULT_GUI_FONT:
            return GuiFont();
        default:
            return nullptr;
        }
    }

private:
    StockObjects()
    {
        // The grey levels of the Win32 stock brushes.
        constexpr BYTE levels[] = { 255, 192, 128, 64, 0 };
        for (int i = 0; i < 5; ++i)
            m_brushes[i].CreateSolidBrush(RGB(levels[i], levels[i], levels[i]));
        m_nullBrush.m_hObject = detail::AddBrush(detail::BrushSpec { .style = BS_NULL }, &m_nullBrush);
        m_whitePen.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        m_blackPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        m_nullPen.CreatePen(PS_NULL, 0, 0);
        for (const CGdiObject* object : { static_cast<CGdiObject*>(&m_nullBrush), static_cast<CGdiObject*>(&m_whitePen),
                                          static_cast<CGdiObject*>(&m_blackPen), static_cast<CGdiObject*>(&m_nullPen) })
            detail::MarkStock(object->m_hObject);
        for (const CBrush& brush : m_brushes)
            detail::MarkStock(brush.m_hObject);
    }

    // Made on first use: it follows the application's font, which exists only with a GUI
    // application.
    HGDIOBJ GuiFont()
    {
        const std::lock_guard lock(m_fontMutex);
        if (m_guiFont.m_hObject == nullptr && detail::HasGuiApp()) {
            const LOGFONT logFont = detail::LogFontOf(QGuiApplication::font());
            if (m_guiFont.CreateFontIndirect(&logFont))
                detail::MarkStock(m_guiFont.m_hObject);
        }
        return m_guiFont.m_hObject;
    }

    CBrush m_brushes[5];
    CBrush m_nullBrush;
    CPen m_whitePen;
    CPen m_blackPen;
    CPen m_nullPen;
    std::mutex m_fontMutex;
    CFont m_guiFont;
};

} // namespace

HGDIOBJ GetStockObject(int index)
{
    return StockObjects::Instance().Get(index);
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (detail::RemoveObject(object))
        return TRUE;
    detail::GdiKind kind {};
    // A live handle that could not be removed is a stock object.
    return detail::KindOf(object, kind) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ object)
{
    detail::GdiKind kind {};
    if (!detail::KindOf(object, kind))
        return 0;
    switch (kind) {
    case detail::GdiKind::Pen:
        return OBJ_PEN;
    case detail::GdiKind::Brush:
        return OBJ_BRUSH;
    case detail::GdiKind::Font:
        return OBJ_FONT;
    }
    return 0;
}

CGdiObject::CGdiObject()
{
    detail::EnsureObjectTable();
}

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    // A handle has one wrapper at most, so that FromHandle and the deletion at destruction agree.
    if (m_hObject != nullptr || object == nullptr || detail::OwnerOf(object) != nullptr || !detail::SetOwner(object, this))
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ const object = m_hObject;
    if (detail::OwnerOf(object) == this)
        detail::SetOwner(object, nullptr);
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    HGDIOBJ const object = m_hObject;
    m_hObject = nullptr;
    // The table keeps stock objects, so a wrapper of one only lets go of it.
    return ::DeleteObject(object);
}

BOOL CGdiObject::CreateStockObject(int index)
{
    HGDIOBJ const object = GetStockObject(index);
    if (m_hObject != nullptr || object == nullptr)
        return FALSE;
    // The wrapper names the stock object; its process-wide wrapper stays the one FromHandle gives.
    m_hObject = object;
    return TRUE;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    return detail::OwnerOf(object);
}

CPen::CPen(int style, int width, COLORREF color)
{
    CreatePen(style, width, color);
}

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    if (m_hObject != nullptr || style < PS_SOLID || style > PS_NULL || width < 0)
        return FALSE;
    m_hObject = detail::AddPen(detail::PenSpec { .style = style, .width = width, .color = color }, this);
    return TRUE;
}

CPen* CPen::FromHandle(HPEN pen)
{
    return ::GetObjectType(pen) == OBJ_PEN ? dynamic_cast<CPen*>(CGdiObject::FromHandle(pen)) : nullptr;
}

CBrush::CBrush(COLORREF color)
{
    CreateSolidBrush(color);
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    if (m_hObject != nullptr)
        return FALSE;
    m_hObject = detail::AddBrush(detail::BrushSpec { .style = BS_SOLID, .color = color }, this);
    return TRUE;
}

CBrush* CBrush::FromHandle(HBRUSH brush)
{
    return ::GetObjectType(brush) == OBJ_BRUSH ? dynamic_cast<CBrush*>(CGdiObject::FromHandle(brush)) : nullptr;
}
