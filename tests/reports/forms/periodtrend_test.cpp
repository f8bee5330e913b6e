// The business periods (stored text, settings dialog, day and period views) and the trend
// charts over the sales fixture.
#include "tests/reports/forms/salesfixture.h"

#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "core/inifile.h"
#include "reports/forms/perioddialog.h"
#include "reports/forms/periodsettingsform.h"
#include "reports/forms/periodsummary.h"
#include "reports/forms/reportcharts.h"
#include "reports/forms/goodssalestrendchart.h"
#include "reports/forms/guesttrendchart.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEngine>
#include <QPaintDevice>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Runs `step` on the modal dialog of type T once it shows. A query's statements run while the
// window's events go on, so the dialog may come a few events after the click.
template <typename T>
void OnDialog(const std::function<void(T &)> &step)
{
    auto tries = std::make_shared<int>(0);
    auto poke = std::make_shared<std::function<void()>>();
    *poke = [step, tries, weak = std::weak_ptr<std::function<void()>>(poke)] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog && ++*tries < 10000) {
            if (auto again = weak.lock())
                QTimer::singleShot(1, [again] { (*again)(); });
            return;
        }
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    };
    QTimer::singleShot(0, [poke] { (*poke)(); });
}

void TypeTime(QLineEdit *edit, const QString &digits)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, digits);
}

void PickRange(TReportForm &form, const QString &range)
{
    for (QAction *a : form.QuickMenu->actions())
        if (a->text() == range)
            a->trigger();
    QApplication::processEvents();
}

TEST(Periods, StoredTextIsReadByCharactersAndTimesAreNormalised)
{
    const QList<TPeriod> periods = ParsePeriods("[午市|从11:00到14:00][夜宵|从22:00到02:00]");
    ASSERT_EQ(periods.size(), 2);
    EXPECT_EQ(periods[0].Name, "午市");
    EXPECT_EQ(periods[1].From, "22:00");
    EXPECT_EQ(periods[1].To, "02:00");
    EXPECT_EQ(PeriodsText(periods), "[午市|从11:00到14:00][夜宵|从22:00到02:00]");
    EXPECT_TRUE(ParsePeriods("").isEmpty());
    const QPair<QString, QString> times[] = {
        {"9:30", "09:30"}, {" 9:30", "09:30"}, {"11:00", "11:00"}, {"0:5", "00:05"}};
    for (const auto &[typed, stored] : times)
        EXPECT_EQ(NormalisedTime(typed), stored) << typed.toStdString();
}

class PeriodsAndTrends : public ::testing::Test {
protected:
    SalesDatabase db;
};

TEST_F(PeriodsAndTrends, NoPeriodsAsksForThemThenTheViewFills)
{
    TPeriodSummary form;
    form.show();
    ClickTab(form.PageControl1, 1);
    EXPECT_FALSE(form.PeriodGrid->ReportModel()->Active()); // a change of tab runs nothing
    OnDialog<TPeriodSettingsForm>([](TPeriodSettingsForm &setting) {
        OnDialog<TPeriodDialog>([](TPeriodDialog &add) {
            QTest::keyClick(add.BtnOk, Qt::Key_Space); // no name yet: refused
            add.EdtPeriodName->setFocus();
            QTest::keyClicks(add.EdtPeriodName, "A");
            TypeTime(add.MskEdtPeriodFrom, "1100");
            TypeTime(add.MskEdtPeriodTo, "1400");
            QTest::keyClick(add.BtnOk, Qt::Key_Space);
        });
        QTest::keyClick(setting.BtnAppend, Qt::Key_Space);
        ASSERT_EQ(setting.LstVwPeriodSetting->topLevelItemCount(), 1);
        EXPECT_EQ(setting.LstVwPeriodSetting->topLevelItem(0)->text(1), "从11:00到14:00");
        QTest::keyClick(setting.BtnSave, Qt::Key_Space);
    });
    Click(form.BitBtn1);
    EXPECT_EQ(db.prompts.Texts(), (QStringList{"请设置时段", "请输入餐段名称"}));
    EXPECT_FALSE(form.PeriodGrid->ReportModel()->Active()); // the summary waits for the next "汇总"
    EXPECT_EQ(gSettingsIni->ReadString("frm_PeriodSetting", "001", ""), "[A|从11:00到14:00]");

    Click(form.BitBtn1);
    EXPECT_EQ(GridRows(form.PeriodGrid, {"Period", "SellNum", "SellMoney", "AfterAgioMon"}),
              QStringList{"A|4|26.00|22.00"}); // ZD01's gift sold nothing
}

// 夜宵 runs through midnight: the sales from 22:00 on and those up to 02:00 count, on a summed day
// (05-14 23:10) as today (05-15 01:30); 02:00:30 is past its end. A gift (ZD01's 宫保鸡丁) sells
// nothing: 午市 is ZD01's 2 x 10.00 and 6.00.
TEST_F(PeriodsAndTrends, PeriodsInOrderAndOneAcrossMidnightCountsItsNight)
{
    const struct {
        const char *doc;
        const char *at;
    } night[] = {{"ZD30", "2024-05-14 23:10:00"}, {"ZD31", "2024-05-15 01:30:00"}, {"ZD32", "2024-05-15 02:00:30"}};
    for (const auto &s : night) {
        db.Settlement(s.doc, QString("K") + s.doc, s.at, s.at, "01", "A1", "[0001]张三");
        db.Line(s.doc, "G02", "拍黄瓜", "phg", 1, 6, 5, 2, 0, s.at, "[0001]张三", "");
    }
    WritePeriods(ParsePeriods("[午市|从11:00到14:00][晚市|从17:00到21:00][夜宵|从22:00到02:00]"));
    TPeriodSummary form;
    form.show();
    Click(form.BitBtn1); // tab 0: per day
    EXPECT_EQ(GridRows(form.DayGrid, {"BillDate", "AddFoodNum", "OpenBillNum", "ReckonBillNum", "ConsumeMoney"}),
              (QStringList{"2024-05-13|4|1|1|10.00", "2024-05-14|3|3|2|20.00", "2024-05-15|2|2|2|20.00"}));
    ClickTab(form.PageControl1, 1);
    Click(form.BitBtn1);
    QStringList rows;
    for (int r = 0; r < form.PeriodGrid->Proxy()->rowCount(); ++r)
        rows << form.PeriodGrid->Proxy()->index(r, 0).data().toString() + "|"
                    + form.PeriodGrid->Proxy()->index(r, 2).data().toString();
    EXPECT_EQ(rows, (QStringList{"午市|26.00", "晚市|50.00", "夜宵|12.00"}));
    const TMemTable table = form.PeriodTable();
    ASSERT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.Value(1, table.FieldIndex("AfterAgioMon")).toDouble(), 50.0);
}

TEST_F(PeriodsAndTrends, PeriodBoundsHoldOnSummedDaysAsOnToday)
{
    // On a past day (summed per minute) and today (raw): 11:00:00 is inside 11:00 to 14:00,
    // 14:00:00 sorts after 14:00, a bare 14:00 equals it.
    const struct {
        const char *doc;
        const char *at;
    } settled[] = {{"ZD20", "2024-05-10 11:00:00"},
                   {"ZD21", "2024-05-10 14:00:00"},
                   {"ZD22", "2024-05-11 14:00"},
                   {"ZD23", "2024-05-15 11:00:00"},
                   {"ZD24", "2024-05-15 14:00:00"}};
    for (const auto &s : settled) {
        db.Settlement(s.doc, QString("K") + s.doc, s.at, s.at, "01", "A1", "[0001]张三");
        db.Line(s.doc, "G02", "拍黄瓜", "phg", 1, 6, 5, 2, 0, s.at, "[0001]张三", "");
    }
    WritePeriods(ParsePeriods("[午市|从11:00到14:00]"));
    TPeriodSummary form;
    form.show();
    ClickTab(form.PageControl1, 1);
    Click(form.BitBtn1);
    // ZD01's four dishes (26.00 at list price, its gift at nothing; 22.00 sold) and ZD20, ZD22, ZD23.
    EXPECT_EQ(GridRows(form.PeriodGrid, {"Period", "SellNum", "SellMoney", "AfterAgioMon"}),
              QStringList{"午市|7|44.00|37.00"});
}

TEST_F(PeriodsAndTrends, LinesPlotOnePointPerPeriodInTimeOrder)
{
    db.Settlement("ZD09", "K230905", "2023-09-05 12:00:00", "2023-09-05 11:00:00", "01", "A1", "[0001]张三");
    db.Settlement("ZD10", "K231005", "2023-10-05 12:00:00", "2023-10-05 11:00:00", "01", "A1", "[0001]张三");
    TGuestTrendChart flux;
    flux.show();
    EXPECT_EQ(flux.cmbGroupStyle->currentText(), "日"); // days to begin with
    PickRange(flux, "所有");
    PickEntry(flux.cmbGroupStyle, "月");
    EXPECT_EQ(ChartPoints(flux.Charts[0]),
              (TChartPoints{{"2023年9月", 2}, {"2023年10月", 2}, {"2024年4月", 2}, {"2024年5月", 4}}));

    ClickTab(flux.PageControl1, 1);
    EXPECT_TRUE(ChartPoints(flux.Charts[1]).isEmpty()); // a change of tab runs nothing
    PickEntry(flux.cmbGroupStyle, "日");
    // The 14th: two bills opened and one table withdrawn.
    EXPECT_EQ(ChartPoints(flux.Charts[1]).mid(3), (TChartPoints{{"2024-05-13", 1}, {"2024-05-14", 3}}));

    TGoodsSalesTrendChart goods;
    goods.show();
    EXPECT_EQ(goods.cmbGroupStyle->currentText(), "日");
    PickRange(goods, "所有"); // the first type, 其他, has no sales: an empty line without a message
    EXPECT_TRUE(ChartPoints(goods.DBChart1).isEmpty());
    PickEntry(goods.CmbGoodsType, "热菜");
    PickEntry(goods.cmbGroupStyle, "月"); // whole past days from the goods summary
    EXPECT_EQ(ChartPoints(goods.DBChart1), (TChartPoints{{"2024年4月", 1}, {"2024年5月", 3}}));
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

TEST_F(PeriodsAndTrends, GoodsTrendRefusesTypedTypesAndAnEmptyCode)
{
    TGoodsSalesTrendChart goods;
    goods.show();
    QApplication::processEvents();
    goods.CmbGoodsType->setFocus();
    QTest::keyClick(goods.CmbGoodsType, Qt::Key_A, Qt::ControlModifier);
    for (const QChar ch : QString("热菜"))
        QTest::sendKeyEvent(QTest::Click, goods.CmbGoodsType->lineEdit(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    Click(goods.BitBtn1);
    Click(goods.RdBtnGoods);
    Click(goods.BitBtn1);
    EXPECT_EQ(db.prompts.Texts(), (QStringList{"输入的商品类别在选择列表中不存在，请选择商品类别", "请输入菜品编号"}));
    EXPECT_TRUE(goods.EdtGoods->hasFocus());
    TypeAndEnter(goods.EdtGoods, "G03");
    EXPECT_EQ(ChartPoints(goods.DBChart1), (TChartPoints{{"2024-05-14", 1}}));
}

// The texts a widget draws, in drawing order.
class TTextRecorder : public QPaintDevice {
public:
    explicit TTextRecorder(QSize size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QStringList Texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 1;
        }
    }

private:
    struct TEngine : QPaintEngine {
        TEngine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
        Type type() const override { return User; }
        QStringList texts;
    };
    QSize m_size;
    mutable TEngine m_engine;
};

// Each point's value is written above it in full, however large: the chart library's own labels
// would read a month's takings 4,801,953.50 as "4.80195e+06".
TEST(TrendLines, EachPointIsMarkedWithItsValueInFull)
{
    QWidget window;
    window.resize(800, 500);
    QChartView *view = NewChartView(QStringLiteral("营业额走势图"), &window);
    view->resize(800, 500);
    window.show();
    ShowLine(view, {{"2024年1月", 4801953.5}, {"2024年2月", 5071050}, {"2024年3月", 12.25}, {"2024年4月", 600}});
    QApplication::processEvents();
    TTextRecorder drawn(view->size());
    static_cast<QWidget *>(view)->render(&drawn);
    for (const char *mark : {"4801953.5", "5071050", "12.25", "600"})
        EXPECT_TRUE(drawn.Texts().contains(mark)) << mark << ": " << drawn.Texts().join('|').toStdString();
    EXPECT_FALSE(drawn.Texts().join('|').contains("e+")) << drawn.Texts().join('|').toStdString();
}

// A line over many periods keeps every point and its period, while the axis below names the first
// period and then every n-th, no more than forty, so that the names can be read.
TEST(TrendLines, ALongLineNamesEvenlySpacedPeriods)
{
    auto days = [](int count) {
        TChartPoints points;
        for (int day = 0; day < count; ++day)
            points.append({QDate(2024, 1, 1).addDays(day).toString("yyyy-MM-dd"), day % 5});
        return points;
    };
    const struct {
        int days;
        QStringList named; // the first three on the axis, left to right
        int count;
        QString last;
    } cases[] = {
        {366, {"2024-01-01", "2024-01-11", "2024-01-21"}, 37, "2024-12-26"}, // every tenth day
        {40, {"2024-01-01", "2024-01-02", "2024-01-03"}, 40, "2024-02-09"},
        {41, {"2024-01-01", "2024-01-03", "2024-01-05"}, 21, "2024-02-10"},
        {2, {"2024-01-01", "2024-01-02"}, 2, "2024-01-02"},
        {0, {}, 0, {}},
    };
    QWidget window;
    QChartView *view = NewChartView(QStringLiteral("客流量走势图"), &window);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        ShowLine(view, days(c.days));
        EXPECT_EQ(ChartPoints(view), days(c.days));
        const QList<QAbstractAxis *> axes = view->chart()->axes(Qt::Horizontal);
        ASSERT_EQ(axes.size(), 1);
        auto *axis = qobject_cast<QCategoryAxis *>(axes.first());
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->categoriesLabels().mid(0, 3), c.named);
        EXPECT_EQ(axis->count(), c.count);
        EXPECT_EQ(axis->categoriesLabels().value(axis->count() - 1), c.last);
    }
}

// A line drawn again over a chart that shows one looks as it would drawn on a new chart: the same
// labels with other values, other labels, fewer of them, none.
TEST(TrendLines, ALineDrawnAgainLooksAsOnANewChart)
{
    auto days = [](int count, double base) {
        TChartPoints points;
        for (int day = 0; day < count; ++day)
            points.append({QDate(2024, 1, 1).addDays(day).toString("yyyy-MM-dd"), base + day % 7 * 3});
        return points;
    };
    const TChartPoints year = days(366, 40);
    const struct {
        const char *name;
        TChartPoints first, then;
    } cases[] = {
        {"same labels, other values", year, days(366, 90)},
        {"same labels and values", year, year},
        {"other labels", year, {{"2024年1月", 1200}, {"2024年2月", 1100}}},
        {"more labels", {{"2024年1月", 5}}, year},
        {"nothing", year, {}},
    };
    // The chart after each line in turn: its points and its picture.
    auto picture = [](const QList<TChartPoints> &lines) {
        QWidget window;
        window.resize(1000, 600);
        QChartView *view = NewChartView(QStringLiteral("客流量走势图"), &window);
        view->resize(1000, 600);
        window.show();
        for (const TChartPoints &line : lines) {
            ShowLine(view, line);
            QApplication::processEvents();
            // What a new chart replaced goes at the next turn of the event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        return std::make_pair(ChartPoints(view), view->grab().toImage());
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto again = picture({c.first, c.then});
        const auto fresh = picture({c.then});
        EXPECT_EQ(again.first, c.then);
        EXPECT_TRUE(again.second == fresh.second);
    }
}

} // namespace
