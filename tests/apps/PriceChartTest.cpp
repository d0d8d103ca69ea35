// The price chart: the lines and marks it takes from a symbol's alerts and firings, their labels
// against the library's own condition texts, and where it paints them.
#include "apps/vuredod-host/ChartAlerts.h"
#include "apps/vuredod-host/PriceChart.h"

#include "alerts/ConditionText.h"
#include "manager/CRWLock.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/QtWidgetApp.h"
#include "support/Conditions.h"
#include "support/ProcessState.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using detail::ChartPoint;
using detail::ThresholdLine;

// Files one firing under the symbol: the first call for a symbol creates its history item, later
// calls append to that same item. It changes the shared HistMap and takes no lock itself, so the
// test calls it inside its AlertWLock guard.
void AddFiring(const char* symbolID, const AlertInfo& condition, std::int32_t seconds, const char* value)
{
    auto* hist = new AlertHistInfo;
    InitAlertHistInfo(*hist);
    hist->Info = condition;
    hist->Date = 20240105;
    hist->Time = seconds;
    // At most one byte less than the buffer is copied, so the last byte of Data keeps what
    // InitAlertHistInfo put there.
    std::strncpy(hist->Data, value, sizeof hist->Data - 1);
    CObject* found = nullptr;
    if (!CVuRedodMgr::HistMap().Lookup(symbolID, found) || found == nullptr) {
        found = new CAlertHistItem(symbolID);
        CVuRedodMgr::HistMap().SetAt(symbolID, found);
    }
    static_cast<CAlertHistItem*>(found)->AddAlertInfo(hist);
}

class PriceChartTest : public testing::Test {
protected:
    void SetUp() override { testing_support::EnsureWidgetApp(); }
    // LabelsReadAsTheLibrarysConditionTexts switches the process code page and ends on GBK;
    // without this a later test would inherit it.
    void TearDown() override { SetProcessCodePage(m_savedCodePage); }

    // Declaration order counts: m_state is built before the code page is read, and destroyed after
    // TearDown has put the page back.
    testing_support::CleanProcessState m_state;
    const unsigned m_savedCodePage { GetACP() };
};

TEST_F(PriceChartTest, DrawsTheEnabledPriceConditionsAndMarksEveryFiring)
{
    using testing_support::MakeCondition;
    const AlertInfo above = MakeCondition(3, 48, 1, "1048");
    const AlertInfo range = MakeCondition(1, 49, 1, "1040", "1050");
    const AlertInfo percent = MakeCondition(3, 79, 1, "0.5");
    // It uses field 48 just as `above` does, so the field is not what keeps 1000 out of the
    // thresholds.
    const AlertInfo disabled = MakeCondition(4, 48, 1, "1000", "", 0);
    {
        // The block ends the write lock before ReadChartAlerts looks at the maps.
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        CVuRedodMgr::AlertMap().SetAt("2330.TW", testing_support::NewItem("2330.TW", { above, range, percent, disabled }));
        // Times are seconds since midnight: this one is 32707, or 09:05:07.
        AddFiring("2330.TW", above, 9 * 3600 + 5 * 60 + 7, "1050.00");
        AddFiring("2330.TW", percent, 9 * 3600 + 10 * 60, "+0.54");
        // A firing of another symbol, there to show that it is left out: only two of the three
        // come back below.
        AddFiring("2454.TW", above, 9 * 3600, "1400.00");
    }

    const detail::ChartAlerts alerts = detail::ReadChartAlerts("2330.TW", true);
    const std::vector<ThresholdLine> lines {
        { 1048.0, QString::fromUtf8("成交大於1048") },
        { 1040.0, QString::fromUtf8("買進介於1040到1050") },
        { 1050.0, QString::fromUtf8("買進介於1040到1050") },
    };
    EXPECT_EQ(alerts.thresholds, lines) << "a range draws both bounds; other fields and disabled conditions none";
    ASSERT_EQ(alerts.firings.size(), 2u);

    // The price firing is marked at its value, the other one on the line at its time.
    const std::vector<bundled::PricePoint> points { { 9 * 3600, 104500 }, { 9 * 3600 + 9 * 60, 105100 }, { 9 * 3600 + 11 * 60, 104800 } };
    // Raw points are scaled by the two decimals, so 104800 becomes 1048.0. The percent firing at
    // 09:10 has no price of its own and takes that of the last point before it, 1051.0 at 09:09.
    // Interpolating towards 1048.0 at 09:11 would give 1049.5 and fail.
    const detail::PriceChartModel model = detail::MakeChartModel(QStringLiteral("2330"), 2, 1045.0, points, alerts);
    const std::vector<ChartPoint> marks { { 9 * 3600 + 5 * 60 + 7, 1050.0 }, { 9 * 3600 + 10 * 60, 1051.0 } };
    EXPECT_EQ(model.marks, marks);
    EXPECT_EQ(model.points.back(), (ChartPoint { 9 * 3600 + 11 * 60, 1048.0 }));
    EXPECT_TRUE(detail::MakeChartModel(QStringLiteral("2330"), 2, 1045.0, {}, alerts).marks.size() == 1)
        << "without a line only the price firing has a place";

    // A symbol that was never entered in the map gives an empty result, not an error.
    EXPECT_TRUE(detail::ReadChartAlerts("2317.TW", true).thresholds.empty());
}

TEST_F(PriceChartTest, LabelsReadAsTheLibrarysConditionTexts)
{
    using testing_support::MakeCondition;
    // columns: field, type, Value1, Value2 (every price field and every type)
    const struct {
        int field;
        int type;
        const char* value1;
        const char* value2;
    } cases[] = {
        { 48, 1, "10", "20.5" }, { 48, 2, "600", "" }, { 49, 3, "1048", "" }, { 50, 4, "0.01", "" }, { 50, 1, "1", "2" },
    };
    // Both sides must speak the same script: the page is switched before the texts are formed, and
    // ConditionLabel's last argument is true for Big5 and false for GBK.
    for (const unsigned codePage : { CP_BIG5, CP_GBK }) {
        SetProcessCodePage(codePage);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "code page " << codePage << ", field " << c.field << ", type " << c.type);
            const AlertInfo info = MakeCondition(c.type, c.field, 1, c.value1, c.value2);
            EXPECT_EQ(detail::ConditionLabel(c.field, c.type, c.value1, c.value2, codePage == CP_BIG5).toStdString(),
                      ToUtf8(FormatCondition(&info).view()));
        }
    }
    // Field 79 is no price field; it gets an empty label, in step with the percent condition that
    // drew no line above.
    EXPECT_TRUE(detail::ConditionLabel(79, 3, "0.5", "", true).isEmpty());
}

TEST_F(PriceChartTest, PaintsAThresholdAcrossThePlotAtItsPrice)
{
    detail::PriceChart chart(true, nullptr);
    chart.resize(480, 300);
    detail::PriceChartModel model;
    model.title = QStringLiteral("2330");
    model.decimals = 2;
    model.points = { { 9 * 3600, 1040.0 }, { 10 * 3600, 1060.0 }, { 11 * 3600, 1045.0 } };
    model.thresholds = { { 1055.0, QStringLiteral("1055") } };
    model.marks = { { 10 * 3600, 1060.0 } };
    EXPECT_TRUE(chart.SetModel(model));
    EXPECT_FALSE(chart.SetModel(model)) << "the same model again repaints nothing";

    // Positions from PlotRect and PointAt are used directly as image pixels, which needs a device
    // pixel ratio of 1.
    const QImage image = chart.grab().toImage();
    const QRectF plot = chart.PlotRect();
    const int lineRow = static_cast<int>(std::round(chart.PointAt(10 * 3600, 1055.0).y()));
    ASSERT_GT(lineRow, plot.top());
    ASSERT_LT(lineRow, plot.bottom());
    // The fraction of a row's pixels, strictly between the plot's side edges, that have exactly
    // the threshold colour. Blended pixels do not count.
    const auto share = [&](int row) {
        int hits = 0;
        int columns = 0;
        for (int x = static_cast<int>(plot.left()) + 1; x < static_cast<int>(plot.right()); ++x, ++columns)
            hits += image.pixelColor(x, row) == detail::PriceChart::kThresholdColour ? 1 : 0;
        return static_cast<double>(hits) / columns;
    };
    // Not 1.0, because the price line crosses 1055 twice, on its way up to 1060 and on its way
    // down to 1045, and may cover some pixels.
    EXPECT_GT(share(lineRow), 0.9) << "the line runs across the plot at its price";
    // The label sits on the row above the line: two rows further up and below there is no line.
    EXPECT_LT(share(lineRow + 2), 0.1);
    EXPECT_LT(share(lineRow - 20), 0.1);

    // The mark lies on the peak of the price line, so its colour shows at the centre only if it is
    // painted over the line.
    const QPointF mark = chart.PointAt(10 * 3600, 1060.0);
    EXPECT_EQ(image.pixelColor(mark.toPoint()), detail::PriceChart::kMarkColour);
}

} // namespace
