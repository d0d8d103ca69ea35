// The alert history window itself: its creation, the notice area that shows the newest alert,
// the buttons and the keyboard shortcuts. Its queues, its grid and the export of its rows have
// files of their own.
#include "dialogs/AlertHistDlg.h"

#include "dialogs/AlertReportControl.h"
#include "host/KTApp.h"
#include "host/LMLog.h"
#include "host/lmCommonWindows.h"
#include "host/lmUtil.h"
#include "manager/CVuRedodMgr.h"
#include "platform/core/ModuleState.h"
#include "platform/ui/BitmapResource.h"
#include "platform/ui/DC.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageBox.h"
#include "platform/xtp/RecordItemVirtualButton.h"
#include "resources/Bitmaps.h"
#include "resources/DialogTemplates.h"
#include "resources/Resource.h"

namespace {

// The time static's width and the margins of the time and detail statics in the notice area.
constexpr int kTimeWidth = 156;
constexpr int kNoticeMargin = 17;
constexpr int kDetailGap = 10;

// Called by UpdateNotice and OnSize when the headline's rectangle has no usable size; it writes a
// log line, and the callers carry on.
void LogEmptyHeadline()
{
    CLmLogMgr log;
    log.WriteLog("ALERTHIS", "STATIC", "WIDTH-ZEOR");
}

// The child's rectangle in the parent's client coordinates, as MoveWindow and the painting need
// it. When the parent has no child of that ID, the conversion is skipped and the rectangle is
// returned as constructed.
CRect ChildRect(const CWnd& parent, int id)
{
    CRect rect;
    if (const CWnd* child = parent.GetDlgItem(id)) {
        child->GetWindowRect(&rect);
        parent.ScreenToClient(&rect);
    }
    return rect;
}

} // namespace

// The two grid notifications depend on OnInitDialog giving the report control the ID of the
// placeholder it replaces.
BEGIN_MESSAGE_MAP(CAlertHistDlg, CXTResizeDialog)
ON_BN_CLICKED(IDC_HIST_SETUP, &CAlertHistDlg::OnBtnSetup)
ON_BN_CLICKED(IDC_HIST_CLEAR, &CAlertHistDlg::ClearRows)
ON_BN_CLICKED(IDC_HIST_NO_SHOW, &CAlertHistDlg::OnChkNoShow)
ON_BN_CLICKED(IDC_HIST_ADD_WATCH, &CAlertHistDlg::OnBtnAddWatch)
ON_BN_CLICKED(IDC_HIST_EXPORT, &CAlertHistDlg::OnBtnExport)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_NOTIFY(NM_REPORT_BUTTONCLICK, IDC_HIST_GRID, &CAlertHistDlg::OnOrderAction)
ON_WM_PAINT()
ON_MESSAGE(WM_ALERTHIST_REFRESH, &CAlertHistDlg::RefreshRows)
ON_WM_SHOWWINDOW()
ON_MESSAGE(WM_ALERTHIST_KEEP_ON_SCREEN, &CAlertHistDlg::KeepOnScreen)
ON_CONTROL(EN_CHANGE, IDC_HIST_FILTER, &CAlertHistDlg::OnFilterChange)
ON_NOTIFY(XTP_NM_REPORT_COLUMNWIDTHCHANGED, IDC_HIST_GRID, &CAlertHistDlg::OnColumnWidthChanged)
END_MESSAGE_MAP()

CAlertHistDlg::CAlertHistDlg(const CString& dataFolder, CVuRedodMgr* alertMgr, CWnd* parent)
    : CXTResizeDialog(IDD_ALERT_HISTORY, parent, 0)
    , m_pReport(std::make_unique<CAlertReportControl>(this))
    , m_sDataFolder(dataFolder)
    , m_pAlertMgr(alertMgr)
    , m_pImages(std::make_unique<CImageList>())
    , m_texts(alertMgr, nullptr)
{
    // The row store is created, filled with its caption and freed under m_csRows; new code that
    // touches m_pRows has to take the same lock.
    const CSingleLock lock(&m_csRows, TRUE);
    m_pRows = std::make_unique<HistRowStore>();
}

CAlertHistDlg::~CAlertHistDlg()
{
    // The grid goes first, so that it no longer exists when the row store is freed.
    m_pReport.reset();
    const CSingleLock lock(&m_csRows, TRUE);
    m_pRows.reset();
}

void CAlertHistDlg::DoDataExchange(CDataExchange* dx)
{
    CXTResizeDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_HIST_HEADLINE, m_stcHeadline);
    DDX_Control(dx, IDC_HIST_TIME, m_stcTime);
    DDX_Control(dx, IDC_HIST_DETAIL, m_stcDetail);
    DDX_Control(dx, IDC_HIST_NO_SHOW, m_chkNoShow);
    DDX_Control(dx, IDC_HIST_FRAME, m_stcFrame);
}

void CAlertHistDlg::PostNcDestroy()
{
    // Neither the host's service nor the manager may keep pointing at a window that is gone,
    // whoever destroyed it.
    if (IKTAlertDataService* const service = AlertService())
        service->UnadviseAlertSink(this);
    CVuRedodMgr::OnHistDlgDestroyed(this);
    // The window owns itself, so it has to be created with new. This must stay the last statement,
    // since no member may be used after it.
    delete this;
}

BOOL CAlertHistDlg::OnInitDialog()
{
    CXTResizeDialog::OnInitDialog();
    if (m_pAlertMgr != nullptr)
        m_pSymbolTable = m_pAlertMgr->GetSymbolTable();
    // The constructor built these texts without a symbol table; they are rebuilt now that the
    // manager, if there is one, has supplied it.
    m_texts = detail::HistRowTexts(m_pAlertMgr, m_pSymbolTable);

    for (const int id : { IDC_HIST_FRAME, IDC_HIST_HEADLINE, IDC_HIST_TIME })
        SetResize(id, SZ_TOP_LEFT, SZ_TOP_RIGHT);
    // The casts give the braced list a single element type, which the range-for has to deduce.
    for (const int id : { static_cast<int>(IDC_HIST_SETUP), static_cast<int>(IDC_HIST_CLEAR), IDCANCEL,
                          static_cast<int>(IDC_HIST_ADD_WATCH), static_cast<int>(IDC_HIST_EXPORT) })
        SetResize(id, SZ_BOTTOM_RIGHT, SZ_BOTTOM_RIGHT);
    SetResize(IDC_HIST_NO_SHOW, SZ_BOTTOM_LEFT, SZ_BOTTOM_LEFT);

    m_fontText.CreateFont(24, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "");
    m_fontHeadline.CreateFont(36, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "");
    if (m_stcHeadline.GetSafeHwnd() != nullptr) {
        m_stcHeadline.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_fontHeadline)), TRUE);
        // The size at this moment is kept twice: m_rcHeadline follows later resizes, while
        // m_rcHeadlineInit stays as the lower limit that OnSize falls back to.
        m_stcHeadline.GetWindowRect(&m_rcHeadline);
        m_rcHeadlineInit = m_rcHeadline;
    }
    if (m_stcTime.GetSafeHwnd() != nullptr)
        m_stcTime.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_fontText)), TRUE);

    // The template's control only marks where the grid belongs. Its rectangle has to be read
    // before it is destroyed, and the report control then takes over both the place and the ID.
    // Either early return below leaves the columns, the filter box and the layout without their
    // set-up.
    CWnd* placeholder = GetDlgItem(IDC_HIST_GRID);
    if (placeholder == nullptr)
        return FALSE;
    const CRect gridRect = ChildRect(*this, IDC_HIST_GRID);
    placeholder->DestroyWindow();
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        if (!m_pReport->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, gridRect, this, IDC_HIST_GRID))
            return FALSE;
    }
    // Anchored only after Create, when the ID belongs to the report control and no longer to the
    // placeholder.
    SetResize(IDC_HIST_GRID, SZ_TOP_LEFT, SZ_BOTTOM_RIGHT);

    m_pReport->SetGridStyle(TRUE, xtpReportGridSolid);
    m_pReport->SetMultipleSelection(FALSE);
    m_pReport->EnableToolTips(FALSE);
    CBitmap bitmap;
    // Cells are 32 by 16 pixels, and pixels of the grey 192,192,192 become transparent. If the
    // list or the bitmap fails to load, the set-up goes on without these images.
    if (m_pImages->Create(32, 16, ILC_COLOR24 | ILC_MASK, 0, 1) && bitmap.LoadBitmap(IDB_GRID_IMAGES))
        m_pImages->Add(&bitmap, RGB(192, 192, 192));
    m_pReport->SetImageList(m_pImages.get());
    if (CXTPReportPaintManager* paint = m_pReport->GetPaintManager()) {
        paint->m_strNoItems.LoadString(IDS_GRID_EMPTY);
        paint->m_strSortBy.LoadString(IDS_GRID_SORT_BY);
    }

    // Both statics stay hidden and serve as position markers: OnPaint reads their rectangles and
    // draws the frame and the detail text itself.
    m_stcFrame.ShowWindow(SW_HIDE);
    m_stcDetail.ShowWindow(SW_HIDE);

    InitColumns();
    m_pReport->Populate();
    m_chkNoShow.SetCheck(BST_UNCHECKED);

    m_sActionCaption.LoadString(IDS_ORDER_ACTION);
    {
        const CSingleLock lock(&m_csRows, TRUE);
        if (m_pRows)
            m_pRows->SetActionCaption(m_sActionCaption);
    }
    InitFilterBox();
    NotePlacement();
    FitWindowToGrid();
    // The layout is restored after the columns exist and the window has been fitted, so the
    // earlier steps cannot undo it. Without a host application the defaults remain.
    if (m_pKTApp != nullptr)
        RestoreLayout();
    return TRUE;
}

// The headline and time go straight into their statics. The detail text and the direction of the
// move are only stored here; they appear when the invalidated window runs OnPaint.
void CAlertHistDlg::UpdateNotice(const KTSymbolAlertCenterDataItem& item)
{
    m_sHeadline = m_texts.HeadlineText(item);
    if (m_rcHeadline.IsRectEmpty())
        LogEmptyHeadline();
    // Needs m_sHeadline to be set already, because the font is fitted to that text.
    FitHeadlineFont();
    if (m_stcHeadline.GetSafeHwnd() != nullptr)
        m_stcHeadline.SetWindowText(m_sHeadline);
    if (m_stcTime.GetSafeHwnd() != nullptr)
        m_stcTime.SetWindowText(detail::HistRowTexts::NoticeTimeText(item));
    m_sDetail = detail::HistRowTexts::DetailText(item);
    m_noticeMove = detail::MoveOf(item);
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CAlertHistDlg::FitHeadlineFont()
{
    if (m_stcHeadline.GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(&m_stcHeadline);
    CalcFontSize(&dc, m_sHeadline, m_rcHeadline, m_fontHeadline);
    // The control keeps the font handle it was last sent, so it is given the current one again
    // after the fitting.
    m_stcHeadline.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_fontHeadline)), TRUE);
}

void CAlertHistDlg::OnSize(UINT type, int cx, int cy)
{
    // The base class comes first because it moves the anchored controls, and the rectangles read
    // below must be the new ones. The handle tests cover a size message that arrives before the
    // controls are attached.
    CXTResizeDialog::OnSize(type, cx, cy);
    if (m_stcHeadline.GetSafeHwnd() != nullptr) {
        CRect rect;
        m_stcHeadline.GetWindowRect(&rect);
        // A rectangle of zero width and zero height is ignored, and the last known one is kept.
        if (rect.Width() != 0 || rect.Height() != 0)
            m_rcHeadline = rect;
        if (m_rcHeadline.Width() <= 0)
            LogEmptyHeadline();
        // The headline's type never gets smaller than the window first showed it.
        if (m_rcHeadline.Width() < m_rcHeadlineInit.Width() || m_rcHeadline.Height() < m_rcHeadlineInit.Height())
            m_rcHeadline = m_rcHeadlineInit;
        // One dimension below the initial size brings back the whole initial rectangle: starting
        // from 400 by 40, a resize to 700 by 30 fits the type to 400 by 40.
        FitHeadlineFont();
    }
    if (m_stcTime.GetSafeHwnd() != nullptr && m_stcDetail.GetSafeHwnd() != nullptr) {
        CRect client;
        GetClientRect(&client);
        CRect time = ChildRect(*this, IDC_HIST_TIME);
        // The time keeps a fixed width at the right edge and the detail takes what is left. In a
        // client area 600 wide the time spans 427 to 583 and the detail 17 to 417.
        time.right = client.right - kNoticeMargin;
        time.left = time.right - kTimeWidth;
        m_stcTime.MoveWindow(time, TRUE);
        CRect detailRect = ChildRect(*this, IDC_HIST_DETAIL);
        detailRect.left = kNoticeMargin;
        detailRect.right = time.left - kDetailGap;
        m_stcDetail.MoveWindow(detailRect, TRUE);
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

// Draws a sunken frame and the detail text over the places of the two hidden statics. The frame is
// one continuous line: dark up the left side and along the top, then light down the right side and
// back along the bottom.
void CAlertHistDlg::OnPaint()
{
    CPaintDC dc(this);
    const CRect frame = ChildRect(*this, IDC_HIST_FRAME);
    CPen shadow(PS_SOLID, 1, RGB(0x95, 0x95, 0x95));
    CPen light(PS_SOLID, 1, RGB(0xFF, 0xFF, 0xFF));
    CPen* const oldPen = dc.SelectObject(&shadow);
    dc.MoveTo(frame.left, frame.bottom);
    dc.LineTo(frame.left, frame.top);
    dc.LineTo(frame.right, frame.top);
    dc.SelectObject(&light);
    dc.LineTo(frame.right, frame.bottom);
    dc.LineTo(frame.left, frame.bottom);
    // The pens are destroyed before the device context, in reverse order of declaration, so
    // neither may still be selected by then.
    if (oldPen != nullptr)
        dc.SelectObject(oldPen);

    CRect detailRect = ChildRect(*this, IDC_HIST_DETAIL);
    CFont* const oldFont = dc.SelectObject(&m_fontText);
    dc.SetBkMode(TRANSPARENT);
    // A move without a colour leaves the device context's own text colour in place.
    if (const std::optional<COLORREF> colour = detail::MoveColour(m_noticeMove, detail::UpGreen(m_pKTApp)))
        dc.SetTextColor(*colour);
    dc.DrawText(m_sDetail, &detailRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_WORD_ELLIPSIS);
    if (oldFont != nullptr)
        dc.SelectObject(oldFont);
}

// The box means "do not show", so the flag is its opposite, while the stored option follows the
// box: checked gives m_bShowOnTrigger FALSE and option 1. Without a host application the choice
// holds only in this window.
void CAlertHistDlg::OnChkNoShow()
{
    const int check = static_cast<int>(m_chkNoShow.SendMessage(BM_GETCHECK));
    m_bShowOnTrigger = check == BST_CHECKED ? FALSE : TRUE;
    if (m_pKTApp == nullptr)
        return;
    if (auto* options = static_cast<IKTAppOptionService*>(m_pKTApp->GetAppService(IKTApp::kOptionService)))
        options->SetAppOption("m_bShowAlertHistDlg", check == BST_CHECKED ? 1 : 0);
}

// Sets the same state from code, and also hides the window when showing is turned off. BM_SETCHECK
// raises no click notification, so OnChkNoShow does not run and the option is not written from
// here.
void CAlertHistDlg::SetNoShowOnTrigger(int bNoShow)
{
    if (bNoShow != 0 && GetSafeHwnd() != nullptr)
        ShowWindow(SW_HIDE);
    m_bShowOnTrigger = bNoShow != 0 ? FALSE : TRUE;
    if (m_chkNoShow.GetSafeHwnd() != nullptr)
        m_chkNoShow.SendMessage(BM_SETCHECK, bNoShow != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void CAlertHistDlg::OnBtnSetup()
{
    CVuRedodMgr::SetupAlert(m_sDataFolder, m_pAlertMgr, CString(), this, false);
}

void CAlertHistDlg::OnBtnAddWatch()
{
    // Makes this module's resources current until the function returns, for the string loaded
    // below.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (m_pKTApp == nullptr)
        return;
    CString symbols;
    if (CollectSymbolIDs(symbols)) {
        m_pKTApp->AddWatchListSymbols(GetSafeHwnd(), symbols, 0);
        return;
    }
    CString text;
    text.LoadString(IDS_NO_SYMBOLS_FOR_WATCH_LIST);
    ShowDlgMessage(text, 0);
}

// Adds the exclamation icon when the caller names no icon and the buttons are one of the four
// listed sets. MB_YESNO alone gains it; MB_YESNO with MB_ICONQUESTION, or MB_RETRYCANCEL, passes
// unchanged.
int CAlertHistDlg::ShowDlgMessage(LPCTSTR text, UINT flags)
{
    const UINT buttons = flags & MB_TYPEMASK;
    const bool warnable = buttons == MB_OK || buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL || buttons == MB_YESNO;
    if ((flags & MB_ICONMASK) == 0 && warnable)
        flags |= MB_ICONEXCLAMATION;
    return lmShowMessageStr(GetSafeHwnd(), text, flags);
}

void CAlertHistDlg::OnCancel()
{
    // The layout is saved while the window is still shown, before it is hidden.
    SaveLayout();
    ShowWindow(SW_HIDE);
    CXTResizeDialog::OnCancel();
}

// Returns TRUE when a key was used up here and FALSE to let the message take its normal course. A
// hidden window handles no shortcuts.
BOOL CAlertHistDlg::PreTranslateMessage(MSG* msg)
{
    if (msg == nullptr || GetSafeHwnd() == nullptr || !IsWindowVisible())
        return FALSE;
    // Walks up the parents so that keys typed in the grid or another child count as this window's;
    // messages for unrelated windows are left alone.
    const CWnd* target = CWnd::FromHandle(msg->hwnd);
    while (target != nullptr && target != this)
        target = target->GetParent();
    if (target == nullptr)
        return FALSE;
    // The key is used up only if a menu was actually shown; otherwise it can still match a
    // shortcut below.
    if (IsRowMenuKey(*msg) && ShowSelectedRowMenu())
        return TRUE;

    // Columns: message, key, action.
    static constexpr struct {
        UINT message;
        // A virtual key code, which for letters is the capital's character code, so 'S' matches
        // with or without Shift. WM_SYSKEYDOWN makes the letter entries Alt combinations.
        WPARAM key;
        void (CAlertHistDlg::*action)();
    } kShortcuts[] = {
        { WM_SYSKEYDOWN, 'S', &CAlertHistDlg::OnBtnSetup },  { WM_SYSKEYDOWN, 'E', &CAlertHistDlg::ClearRows },
        { WM_SYSKEYDOWN, 'C', &CAlertHistDlg::OnCancel },    { WM_SYSKEYDOWN, 'M', &CAlertHistDlg::OnBtnAddWatch },
        { WM_KEYDOWN, VK_ESCAPE, &CAlertHistDlg::OnCancel },
    };
    for (const auto& shortcut : kShortcuts) {
        if (msg->message == shortcut.message && msg->wParam == shortcut.key) {
            (this->*shortcut.action)();
            return TRUE;
        }
    }
    return FALSE;
}
