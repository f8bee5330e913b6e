/*
 * Draws the sales trend of either a goods type picked from a list or a goods number typed in. The
 * constructor places both inputs before the query button and enables the one whose radio button is
 * checked; the types are loaded on first showing. RunQuery checks the active input, turns it into
 * an id and hands it to the trend statement with the base form's grouping and days.
 */
#include "reports/forms/goodssalestrendchart.h"

#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QAbstractItemView>
#include <QChartView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TGoodsSalesTrendChart::TGoodsSalesTrendChart(QWidget *parent)
    : TTrendChartForm(QStringLiteral("销售出品走势图"), QStringLiteral("分组方式："), parent)
{
    QWidget *bar = BitBtn1->parentWidget();
    RdBtnGoodsType = new QRadioButton(QStringLiteral("类别"), bar);
    RdBtnGoodsType->setObjectName(QStringLiteral("RdBtnGoodsType"));
    RdBtnGoods = new QRadioButton(QStringLiteral("菜品编号"), bar);
    RdBtnGoods->setObjectName(QStringLiteral("RdBtnGoods"));
    CmbGoodsType = new TKWComboBox(bar);
    CmbGoodsType->setObjectName(QStringLiteral("CmbGoodsType"));
    CmbGoodsType->setFixedWidth(110);
    // Text typed since the last pick is refused. Qt picks the entry a typed text names when the
    // edit loses focus; only a pick made in the combo (its list or its keys) counts.
    CmbGoodsType->setCompleter(nullptr);
    // textEdited reports typing only, not text set by the program, so filling the list does not
    // raise the flag.
    connect(CmbGoodsType->lineEdit(), &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(CmbGoodsType, &QComboBox::activated, this, [this] {
        if (CmbGoodsType->hasFocus() || CmbGoodsType->view()->isVisible())
            m_typed = false;
    });
    EdtGoods = new TKWEdit(bar);
    EdtGoods->setObjectName(QStringLiteral("EdtGoods"));
    EdtGoods->setFixedWidth(90);
    // Inserting at the button's own position and counting on puts the four widgets before it in
    // the order listed.
    int at = FilterLayout->indexOf(BitBtn1);
    for (QWidget *w : std::initializer_list<QWidget *>{RdBtnGoodsType, CmbGoodsType, RdBtnGoods, EdtGoods})
        FilterLayout->insertWidget(at++, w);
    auto choose = [this] {
        CmbGoodsType->setEnabled(RdBtnGoodsType->isChecked());
        EdtGoods->setEnabled(RdBtnGoods->isChecked());
    };
    // The two radio buttons share a parent and exclude each other, so the signal of one covers
    // both directions.
    connect(RdBtnGoodsType, &QRadioButton::toggled, this, choose);
    RdBtnGoodsType->setChecked(true);
    choose();
    DBChart1 = NewChartView(QString(), this);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    Body->addWidget(DBChart1);
}

void TGoodsSalesTrendChart::FirstShown()
{
    CmbGoodsType->Clear();
    TQuery types;
    TSqlHelper().OpenQuery(types, QStringLiteral("select tName, tID from GType where tParentID = 0"));
    // Each entry is the name, an ampersand and the type's id; RunQuery gets the id back through
    // ItemEx.
    for (types.First(); !types.Eof(); types.Next())
        CmbGoodsType->AddItemEx(types.Fields(0).AsString().trimmed() + QLatin1Char('&')
                                + types.Fields(1).AsString().trimmed());
    // With no types the index is -1, and RunQuery asks for a type instead of querying.
    CmbGoodsType->SetItemIndex(CmbGoodsType->count() > 0 ? 0 : -1);
}

// Past days come from the goods summary.
bool TGoodsSalesTrendChart::ReadsDaySummaries() const
{
    return true;
}

void TGoodsSalesTrendChart::RunQuery()
{
    QString id;
    if (RdBtnGoodsType->isChecked()) {
        // Only a chosen type counts: a typed name is refused even when it names a type.
        if (m_typed || CmbGoodsType->ItemIndex() < 0) {
            ShowMessageBox(CmbGoodsType->currentText().isEmpty()
                               ? QStringLiteral("请选择商品类别")
                               : QStringLiteral("输入的商品类别在选择列表中不存在，请选择商品类别"),
                           QStringLiteral("提示"));
            CmbGoodsType->setFocus();
            // Returning before ShowTrend leaves the chart as it was.
            return;
        }
        id = CmbGoodsType->ItemEx(CmbGoodsType->ItemIndex());
    } else {
        id = EdtGoods->text().trimmed();
        if (id.isEmpty()) {
            ShowMessageBox(QStringLiteral("请输入菜品编号"), QStringLiteral("提示"));
            EdtGoods->setFocus();
            return;
        }
    }
    const QDate today = CurrentDateTime().date();
    ShowTrend(DBChart1, GoodsTrendSql(RdBtnGoodsType->isChecked(), id, Grouping(), FirstDay(), LastDay(), today));
}
