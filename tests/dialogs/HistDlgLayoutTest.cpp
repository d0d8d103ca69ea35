// The history window's size on screens of several sizes and device pixel ratios, read back from
// the rendered widgets of a child program, and its layout kept in the bundled host's option store
// across a restart of the window.
#include "HistDlgFixture.h"

#include "host/bundled/AlertCenter.h"
#include "host/bundled/OptionStore.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/Screens.h"
#include "support/ChildProgram.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

#include <climits>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using testing_support::MakeItem;

// The probe's "name=value" lines.
std::map<std::string, std::string> RunProbe(const fs::path& screenConfig, unsigned codePage)
{
    // The assignment in front sets the platform for the child alone; a Qt program takes its
    // platform and screens at start, so each screen needs a process of its own. Error output is
    // dropped to keep it off the test's log.
    const std::string command = "QT_QPA_PLATFORM=" + testing_support::Quoted("offscreen:configfile=" + screenConfig.string())
                                + " " + testing_support::Quoted(HIST_SIZE_PROBE) + " " + std::to_string(codePage) + " 2>/dev/null";
    std::map<std::string, std::string> values;
    // Without a child the map stays empty, and the caller's check of "status" fails on the empty
    // text.
    std::FILE* const out = ::popen(command.c_str(), "r");
    if (out == nullptr)
        return values;
    std::string text;
    char buffer[256];
    // A line longer than 255 characters arrives in pieces, so the output is joined first and split
    // into lines afterwards.
    while (std::fgets(buffer, sizeof buffer, out) != nullptr)
        text += buffer;
    // pclose waits for the child, hence the reading to the end before it. It gives the wait
    // status, which is 0 for a normal exit with code 0.
    values["status"] = std::to_string(::pclose(out));
    // The split is at the first equals sign, so a value may hold further ones; lines without any
    // are passed over.
    for (const std::string& line : testing_support::Lines(text))
        if (const auto equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    return values;
}

// Reads left, top, right, bottom: "0,0,1280,800" gives a rectangle 1280 wide and 800 high. Fields
// that cannot be read keep what the constructor gave them.
CRect ReadRect(const std::string& text)
{
    CRect r;
    std::sscanf(text.c_str(), "%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom);
    return r;
}

TEST(HistDlgSize, OpensWithTenRowsAndEveryColumnOnAnyScreenAtEitherRatio)
{
    const testing_support::TempFolder folder("histsize");
    // Columns: the offscreen screen's size in device-independent pixels and its device pixel
    // ratio, the code page, and whether the screen has room for ten rows and every column (a
    // smaller one only holds the whole window).
    const struct {
        int width, height, dpr;
        unsigned codePage;
        bool roomy;
    } cases[] = {
        { 1920, 1080, 1, CP_BIG5, true }, { 1920, 1080, 2, CP_BIG5, true }, { 1920, 1080, 2, CP_GBK, true },
        { 1280, 800, 1, CP_GBK, true },   { 800, 600, 1, CP_BIG5, false },  { 640, 360, 2, CP_GBK, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at ratio " << c.dpr << ", code page " << c.codePage);
        const fs::path config = folder.Path() / "screen.json";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the probe starts. Each case overwrites it. The logical and base dpi are equal,
        // which leaves dpr as the one source of scaling.
        std::ofstream(config) << "{\"screens\":[{\"name\":\"S\",\"x\":0,\"y\":0,\"width\":" << c.width << ",\"height\":" << c.height
                              << ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":" << c.dpr << "}]}";
        // Not const, since operator[] is used for the lookups: a name the probe did not print
        // reads as empty text and fails its comparison.
        auto shown = RunProbe(config, c.codePage);
        // A failure here ends the whole test, as the values of a probe that did not finish say
        // nothing about the window.
        ASSERT_EQ(shown["status"], "0");
        // The ratio the window was rendered at: the platform honoured the screen's.
        EXPECT_EQ(shown["dpr100"], std::to_string(c.dpr * 100));
        EXPECT_EQ(shown["rows"], "30");
        const CRect work = ReadRect(shown["work"]);
        const CRect frame = ReadRect(shown["frame"]);
        // The work area is the whole screen, in device-independent pixels: 640 by 360 stays 640 by
        // 360 at ratio 2.
        EXPECT_EQ(work, CRect(0, 0, c.width, c.height));
        CRect inside;
        // The common part equals the frame just when no edge sticks out. A frame from 700 to 1400
        // on a screen 1280 wide would be cut to 1280 and differ.
        inside.IntersectRect(frame, work);
        EXPECT_EQ(inside, frame) << "the window lies within the screen's work area";
        // With room enough, ten rows show and the columns fit the viewport, so the horizontal
        // scroll bar has no range and stays hidden.
        if (c.roomy) {
            EXPECT_GE(std::stoi(shown["visibleRows"]), 10);
            EXPECT_EQ(shown["hscrollMax"], "0");
            EXPECT_EQ(shown["hscrollShown"], "0");
            EXPECT_LE(std::stoi(shown["columnsWidth"]), std::stoi(shown["viewportWidth"]));
        } else {
            EXPECT_EQ(frame.Width(), c.width) << "as wide as the screen allows";
        }
    }
}

// The host's option service is the bundled host's store, on a file of the test's own; the
// alert-data service records.
class StoreApp final : public IKTApp {
public:
    // withOptions decides whether the window finds an option service at all.
    explicit StoreApp(bool withOptions) : m_withOptions(withOptions) {}
    void* GetAppService(int service) override
    {
        if (service == kAlertDataService)
            return static_cast<IKTAlertDataService*>(&alerts);
        // The store is the bundled host's own, so what the window saves lands in the file named by
        // UseOptionsFile. Without options the answer is null, as for an unknown service.
        return service == kOptionService && m_withOptions ? bundled::App().GetAppService(kOptionService) : nullptr;
    }
    int AddWatchListSymbols(HWND, const char*, int) override { return 0; }

    testing_support::RecordingService alerts;

private:
    bool m_withOptions;
};

class HistDlgLayout : public ::testing::Test {
protected:
    // The store is pointed at the test's path before a window opens. The folder is new, so the
    // file does not exist until something is written.
    void SetUp() override
    {
        testing_support::EnsureWidgetApp();
        testing_support::ResetProcessState();
        bundled::UseOptionsFile(options);
    }
    void TearDown() override
    {
        // Restart leaves dlg null, and a test that stops early leaves a window open; both cases
        // end here.
        if (dlg != nullptr && IsWindow(dlg->GetSafeHwnd()))
            dlg->DestroyWindow();
        testing_support::ResetProcessState();
    }

    // A new window for app, as a start of the host makes it, with three rows.
    void Open(IKTApp& app)
    {
        dlg = new CAlertHistDlg(m_folder.Path().c_str(), &manager, nullptr);
        ASSERT_TRUE(dlg->Create(IDD_ALERT_HISTORY, nullptr));
        dlg->SetKTApp(&app);
        // The order B, C, A differs from both sorted orders and so does its reverse, so a symbol
        // sort in either direction can be told from the order of arrival. The times are equal.
        for (const char* symbol : { "B", "C", "A" })
            dlg->OnAlertCenterItem(boost::make_shared<KTSymbolAlertCenterDataItem>(MakeItem(symbol, 93000)));
        dlg->OnAlertSinkNotify(4);
        dlg->ShowWindow(SW_SHOW);
        // Lets the events of showing the window run before a test reads sizes or sends mouse
        // events.
        QApplication::processEvents();
    }
    // The store's file read anew, as the host reads it at its next start.
    void Restart()
    {
        // The window goes before the store is read anew, so that whatever it writes up to its end
        // is in the file by then.
        dlg->DestroyWindow();
        dlg = nullptr;
        bundled::UseOptionsFile(options);
    }
    std::string OptionsText() const
    {
        // A file that does not exist gives an empty text.
        std::ifstream in(options);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    QHeaderView* Header() const
    {
        // The grid wraps a Qt table view; its header is reached through the widget tree.
        return detail::WidgetOf(dlg->GetReport()->GetSafeHwnd())->findChild<QTableView*>()->horizontalHeader();
    }
    // The user drags the divider at the right of section by dx pixels.
    void DragDivider(int section, int dx) const
    {
        // A header view takes its mouse events through its viewport, so they are sent there.
        QWidget* const viewport = Header()->viewport();
        // The last pixel of the section, close enough to the divider to grab it: a section that
        // starts at 100 and is 80 wide gives 179. The position is the one on screen, with any
        // scrolling counted in.
        const int edge = Header()->sectionViewportPosition(section) + Header()->sectionSize(section) - 1;
        const QPointF from(edge, Header()->height() / 2.0);
        const QPointF to(edge + dx, from.y());
        QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
        // A move is caused by no button but has the left one held; the release below is the
        // reverse, caused by the left button with none held any more.
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &release);
    }
    // The user clicks the header of column.
    void ClickHeader(int column) const
    {
        CAlertReportControl* const grid = dlg->GetReport();
        // The middle of the header cell, well away from the dividers, so the press counts as a
        // click and not as the start of a resize.
        const CRect header = grid->GetReportHeader()->GetColumnRect(grid->GetColumns()->GetAt(column));
        const LPARAM at = MAKELPARAM(header.CenterPoint().x, header.CenterPoint().y);
        grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        grid->SendMessage(WM_LBUTTONUP, 0, at);
    }
    std::vector<std::string> Symbols() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < dlg->GetRowCount(); ++i)
            out.push_back(dlg->GetRowCopy(i)->m_sSymbolID.str());
        return out;
    }

    const testing_support::TempFolder m_folder { "histlayout" };
    // Initialised from m_folder, so it has to be declared after it.
    const fs::path options = m_folder.Path() / "host.conf";
    testing_support::TradingManager manager;
    // The host outlives its windows.
    StoreApp app { true };
    StoreApp appWithoutOptions { false };
    CAlertHistDlg* dlg {};
};

TEST_F(HistDlgLayout, PlaceSizeColumnWidthsAndSortSurviveARestart)
{
    Open(app);
    // The user moves and sizes the window, widens the alert-name column and sorts by symbol.
    dlg->MoveWindow(120, 90, 640, 520);
    CRect frame;
    dlg->GetWindowRect(&frame);
    // Taken after the window was resized, so that the 40 pixels below are measured from the width
    // just before the drag.
    const int nameWidth = dlg->GetReport()->GetColumns()->GetAt(HistRowStore::kAlertName)->GetWidth();
    DragDivider(HistRowStore::kAlertName, 40);
    EXPECT_EQ(dlg->GetReport()->GetColumns()->GetAt(HistRowStore::kAlertName)->GetWidth(), nameWidth + 40);
    ClickHeader(HistRowStore::kSymbol);
    // The first click sorts by symbol ascending, the second turns it to descending.
    ClickHeader(HistRowStore::kSymbol);
    EXPECT_EQ(Symbols(), (std::vector<std::string> { "C", "B", "A" })) << "symbols descending";
    Restart();

    const std::string text = OptionsText();
    // Each line is sought with its line break, so "cx=640" cannot match a saved 6400. Column 1
    // with ascending 0 is the symbol column, descending.
    for (const std::string& line : { "AlertHistDlg.x=" + std::to_string(frame.left), "AlertHistDlg.y=" + std::to_string(frame.top),
                                    std::string("AlertHistDlg.cx=640"), std::string("AlertHistDlg.cy=520"),
                                    "AlertHistDlg.col3=" + std::to_string(nameWidth + 40),
                                    std::string("AlertHistDlg.sortColumn=1"), std::string("AlertHistDlg.sortAscending=0") })
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << " in\n" << text;

    Open(app);
    CRect again;
    dlg->GetWindowRect(&again);
    CRect client;
    dlg->GetClientRect(&client);
    // The place is compared by the frame's corner, the size by the client area: that is where the
    // saved cx and cy come back.
    EXPECT_EQ(again.TopLeft(), frame.TopLeft());
    EXPECT_EQ(client.Size(), CSize(640, 520));
    EXPECT_EQ(dlg->GetReport()->GetColumns()->GetAt(HistRowStore::kAlertName)->GetWidth(), nameWidth + 40);
    EXPECT_EQ(Symbols(), (std::vector<std::string> { "C", "B", "A" }));
    EXPECT_EQ(Header()->sortIndicatorSection(), HistRowStore::kSymbol);
    EXPECT_EQ(Header()->sortIndicatorOrder(), Qt::DescendingOrder);
    // The next click on the symbol header turns the direction, as it did before the restart.
    ClickHeader(HistRowStore::kSymbol);
    EXPECT_EQ(Symbols(), (std::vector<std::string> { "A", "B", "C" }));
    EXPECT_EQ(Header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(HistDlgLayout, NothingIsWrittenUnlessTheUserChangedItNorWithoutAnOptionService)
{
    {
        SCOPED_TRACE("opened, filled and closed as it opened");
        Open(app);
        dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
        Restart();
        // Not even defaults may be written: the store's file must not exist. The second block
        // relies on this too, as both use the same path.
        EXPECT_FALSE(fs::exists(options));
    }
    {
        SCOPED_TRACE("moved, resized and sorted on a host without an option service");
        Open(appWithoutOptions);
        // Each kind of change that is saved with an option service is made here, so a missing
        // service is what keeps the file away.
        dlg->MoveWindow(50, 50, 900, 500);
        DragDivider(HistRowStore::kNote, 30);
        ClickHeader(HistRowStore::kSymbol);
        dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
        Restart();
        EXPECT_FALSE(fs::exists(options));
    }
}

TEST_F(HistDlgLayout, APlaceOffEveryScreenIsIgnoredAndTheSizeKept)
{
    // The same store that StoreApp hands to the window, so values set here before Open are what
    // the window finds.
    auto* const store = static_cast<IKTAppOptionService*>(bundled::App().GetAppService(IKTApp::kOptionService));
    // Columns: the saved place; whether the window goes there.
    const struct {
        int x, y;
        bool used;
    } cases[] = { { 40, 30, true }, { -5000, -5000, false }, { 20000, 100, false }, { 100, 60000, false },
                  { INT_MAX - 100, 100, false }, { 100, INT_MAX - 100, false } };
    // The places near INT_MAX test the arithmetic: INT_MAX - 100 plus a width of 700 does not fit
    // an int, so the window cannot rely on a plain sum for its far edge.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        store->SetAppOption("AlertHistDlg.x", c.x);
        store->SetAppOption("AlertHistDlg.y", c.y);
        store->SetAppOption("AlertHistDlg.cx", 700);
        store->SetAppOption("AlertHistDlg.cy", 450);
        Open(app);
        CRect frame;
        dlg->GetWindowRect(&frame);
        CRect client;
        dlg->GetClientRect(&client);
        EXPECT_EQ(client.Size(), CSize(700, 450));
        // For a place that is not used, only its being elsewhere is checked; the next line asks
        // that the window is wholly visible there.
        EXPECT_EQ(frame.TopLeft() == CPoint(c.x, c.y), c.used);
        EXPECT_TRUE(detail::IsOnSomeScreen(frame, frame.Width())) << "the whole window shows";
        // Closes the window for the next case, which sets all four values again and so overwrites
        // any that were saved.
        Restart();
    }
}

TEST_F(HistDlgLayout, ASizeLargerThanEveryScreenIsCutToTheWorkArea)
{
    auto* const store = static_cast<IKTAppOptionService*>(bundled::App().GetAppService(IKTApp::kOptionService));
    store->SetAppOption("AlertHistDlg.x", 40);
    store->SetAppOption("AlertHistDlg.y", 30);
    // Combined with a place other than zero, a far edge computed as a plain sum would overflow;
    // the check for a positive width below would notice a wrapped one.
    store->SetAppOption("AlertHistDlg.cx", INT_MAX);
    store->SetAppOption("AlertHistDlg.cy", INT_MAX);
    Open(app);
    CRect frame;
    dlg->GetWindowRect(&frame);
    EXPECT_GT(frame.Width(), 0);
    EXPECT_TRUE(detail::IsOnSomeScreen(frame, frame.Width())) << "the whole window shows";
    // Cut exactly to the work area in both directions, not merely made small enough to fit.
    EXPECT_EQ(frame.Size(), detail::WorkAreaFor(frame).Size());
}

} // namespace
