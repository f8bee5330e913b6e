/*
 * Finds lines of bills that can be weighed, asks for a weight and books it on the chosen line. The
 * form runs its query from the table list and the search text, and a double-click, the weigh
 * button or Enter on the grid opens the dialog for the current line. The dialog takes its weight
 * from the keyboard or from a serial scale, both through the same edit field, whose change signal
 * recomputes the total. After an accepted dialog the form books the weight and queries again, so
 * the grid shows what is stored.
 */
#include "desk/ordering/weighingform.h"
#include "core/searchtext.h"

#include "controls/kwedit.h"
#include "service/billguard.h"
#include "devices/scaleport.h"
#include "foundation/formregistry.h"
#include "core/globals.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSortFilterProxyModel>
#include <QPushButton>
#include <QSerialPort>

// ---------------------------------------------------------------- the weighing dialog

namespace {

QLabel *Caption(const QString &text, int y, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(20, y, 90, 24);
    return label;
}

QLabel *Value(int y, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setGeometry(112, y, 220, 24);
    return label;
}

} // namespace

TWeighingDialog::TWeighingDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_FoodQtyNotSure"));
    setWindowTitle(QStringLiteral("菜品称重"));
    resize(360, 330);
    const QStringList captions{QStringLiteral("餐台名称："), QStringLiteral("菜品编号："),
                               QStringLiteral("菜品名称："), QStringLiteral("单    价："),
                               QStringLiteral("折 扣 率："), QStringLiteral("单    位：")};
    QList<QLabel *> values;
    // Caption and value share one formula, so they stay on the same line: row 0 lies at y = 14 and
    // row 5 at 14 + 5 * 30 = 164. The weight and total rows below are placed by hand.
    for (int i = 0; i < captions.size(); ++i) {
        Caption(captions[i], 14 + i * 30, this);
        values << Value(14 + i * 30, this);
    }
    // The indexes follow the order of `captions`; a caption moved or inserted there needs the same
    // change here.
    lb_Table = values[0];
    lb_GoodsId = values[1];
    lb_GoodsName = values[2];
    lb_Price = values[3];
    lb_Rate = values[4];
    lb_Unit = values[5];
    lb_Rate->setText(QStringLiteral("1折"));
    Caption(QStringLiteral("重    量："), 198, this);
    ed_Weight = new TKWEdit(this);
    ed_Weight->setObjectName(QStringLiteral("ed_Weight"));
    ed_Weight->setGeometry(112, 196, 150, 28);
    ed_Weight->setText(QStringLiteral("0.000"));
    Caption(QStringLiteral("总 金 额："), 234, this);
    lb_Total = Value(234, this);
    lb_Total->setText(QStringLiteral("0.00"));
    bt_OK = new QPushButton(QStringLiteral("确定"), this);
    bt_OK->setGeometry(90, 280, 90, 32);
    bt_OK->setDefault(true);
    bt_Exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    bt_Exit->setGeometry(190, 280, 90, 32);
    connect(bt_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bt_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after lb_Total exists, because ShowTotal writes to it; the initial texts above are
    // set without running it.
    connect(ed_Weight, &QLineEdit::textChanged, this, [this] { ShowTotal(); });

    Comm = new QSerialPort(this);
    if (gJjcSet.ScaleAttached) {
        QString message;
        // A port that does not open is told once and the dialog goes on without it, so the weight
        // can still be typed. Readings are connected only for an open port.
        if (OpenScalePort(*Comm, gJjcSet.ScalePort, gJjcSet.ScaleBaudRate, message))
            connect(Comm, &QSerialPort::readyRead, this, [this] {
                // Goes through the edit field on purpose: its textChanged signal updates the
                // total, and Weight() reads the same text for typed and scale values. A new
                // reading replaces what was typed.
                ed_Weight->setText(FormatNumber(QStringLiteral("0.000"), ScaleWeight(Comm->readAll())));
            });
        else
            ShowErrorDlg(message);
    }
}

TWeighingDialog::~TWeighingDialog() = default;

// Fills the dialog before it is shown. The price is kept as Money beside its label, so the total
// is computed from the value and not from shown text. ShowTotal is called directly because the
// weight field does not change here and would send no signal.
void TWeighingDialog::SetLine(const QString &table, const QString &goodsId, const QString &goodsName,
                              const QString &unit, Money price)
{
    lb_Table->setText(table);
    lb_GoodsId->setText(goodsId);
    lb_GoodsName->setText(goodsName);
    lb_Unit->setText(unit);
    lb_Price->setText(PlainNumberText(price));
    m_price = price;
    ShowTotal();
}

Money TWeighingDialog::Weight() const
{
    // The weight is whatever the field shows at the moment of the call, cut to three decimals by
    // rounding: 1.2341 becomes 1.234.
    return Money::FromString(ed_Weight->text()).Rounded(3);
}

void TWeighingDialog::ShowTotal()
{
    // With the rate at 1, a weight of 0.500 at a price of 30 shows 15.00.
    lb_Total->setText(FormatNumber(QStringLiteral("0.00"), Weight() * m_price * m_rate));
}

// ---------------------------------------------------------------- the weighing form

TWeighingForm::TWeighingForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_FoodCz"));
    setWindowTitle(QStringLiteral("菜品称重"));
    resize(760, 520);
    auto *tableCaption = new QLabel(QStringLiteral("餐台号："), this);
    tableCaption->setGeometry(8, 10, 60, 24);
    ed_Find = new TKWEdit(this);
    ed_Find->setObjectName(QStringLiteral("ed_Find"));
    ed_Find->setGeometry(66, 8, 96, 26);
    lb_Tables = new QListWidget(this);
    lb_Tables->setObjectName(QStringLiteral("lb_Tables"));
    lb_Tables->setGeometry(8, 40, 154, 470);
    auto *searchCaption = new QLabel(QStringLiteral("餐台号、项目编号、项目名称："), this);
    searchCaption->setGeometry(172, 10, 190, 24);
    KWEdit1 = new TKWEdit(this);
    KWEdit1->setObjectName(QStringLiteral("KWEdit1"));
    KWEdit1->setGeometry(362, 8, 160, 26);
    Button1 = new QPushButton(QStringLiteral("查询"), this);
    Button1->setGeometry(530, 6, 70, 30);
    Button2 = new QPushButton(QStringLiteral("称重"), this);
    Button2->setGeometry(606, 6, 70, 30);
    Button3 = new QPushButton(QStringLiteral("退出"), this);
    Button3->setGeometry(682, 6, 70, 30);
    grd_Lines = new THouseGrid(this);
    grd_Lines->setObjectName(QStringLiteral("F_FoodCz.grd_Lines"));
    grd_Lines->setGeometry(172, 40, 580, 470);
    grd_Lines->SetColumns({{QStringLiteral("bTableID"), QStringLiteral("餐台号"), 80},
                           {QStringLiteral("dGoodsName"), QStringLiteral("项目名称"), 200},
                           {QStringLiteral("dGoodsUnit"), QStringLiteral("单位"), 60},
                           {QStringLiteral("dGoodsNum"), QStringLiteral("数量"), 80},
                           {QStringLiteral("dMemo"), QStringLiteral("备注"), 140}});
    // Runs once the grid has its object name and its columns; the name is the key under which the
    // layout is kept.
    PrepareGrids(this);

    // Row 0 is the entry for all tables. Query relies on it being first, since it takes a row
    // above 0 as a table to filter by.
    lb_Tables->addItem(QStringLiteral("所有餐台"));
    lb_Tables->addItems(OccupiedTableIds());
    // Selected before the signal is connected, so the list is loaded once, by the Query at the end
    // of the constructor.
    lb_Tables->setCurrentRow(0);
    connect(lb_Tables, &QListWidget::currentRowChanged, this, [this] { Query(); });
    connect(ed_Find, &QLineEdit::textChanged, this, [this] { FindTable(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Query(); });
    connect(Button2, &QPushButton::clicked, this, [this] { WeighCurrentLine(); });
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(grd_Lines->View(), &QAbstractItemView::doubleClicked, this, [this] { WeighCurrentLine(); });
    Query();
}

TWeighingForm::~TWeighingForm()
{
    // The grid is a child widget and is still alive here; Qt deletes the children after this body,
    // in the base class destructor.
    SaveGridLayouts(this);
}

void TWeighingForm::Query()
{
    // Row 0, and -1 when nothing is selected, both pass an empty table id, which means no filter
    // by table.
    const int table = lb_Tables->currentRow();
    try {
        OpenWeighableLines(m_lines, KWEdit1->text(), table > 0 ? lb_Tables->item(table)->text() : QString());
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        // Leaves before SetData, so a failed query does not hand the grid new data.
        return;
    }
    grd_Lines->SetData(m_lines);
    grd_Lines->FocusFirstRow();
}

// Turns the typed text into a row of lb_Tables and shows that table's lines. Empty text goes back
// to row 0, the entry for all tables; text without a match keeps the current row.
void TWeighingForm::FindTable()
{
    const QString text = ed_Find->text();
    int found = 0;
    if (!text.isEmpty()) {
        TParameterMaps params;
        const QString match = SearchCondition({{QStringLiteral("tID"), QStringLiteral("tName")}, {}}, text, params);
        const TQuery q = OpenSqlOn(QSqlDatabase(),
                                   QStringLiteral("select tID from TableInfo where tState = 1 and ") + match
                                       + QStringLiteral(" order by tID limit 1"),
                                   params);
        // The database match may name a table that is not in the list, which was filled when the
        // form opened, so the id is looked up there as well.
        const auto items =
            q.IsEmpty() ? QList<QListWidgetItem *>() : lb_Tables->findItems(q.Value(0, 0).toString(), Qt::MatchExactly);
        found = items.isEmpty() ? lb_Tables->currentRow() : lb_Tables->row(items.first());
    }
    // Setting the row that is already current sends no signal, so Query has to be called here; in
    // the other case currentRowChanged runs it, and a call here would load twice.
    if (found == lb_Tables->currentRow())
        Query();
    else
        lb_Tables->setCurrentRow(found);
}

void TWeighingForm::WeighCurrentLine()
{
    const QModelIndex current = grd_Lines->View()->currentIndex();
    if (!current.isValid())
        return;
    // The view shows the proxy's order while m_lines is numbered by source row. Without the
    // mapping a sorted grid would weigh a different line from the one shown.
    const int row = grd_Lines->Proxy()->mapToSource(current).row();
    const auto field = [&](const char *name) {
        return m_lines.Value(row, m_lines.FieldIndex(QString::fromLatin1(name)));
    };
    TWeighLine line;
    line.Id = field("dID").toInt();
    line.BillId = field("dBillID").toString();
    line.GoodsId = field("dGoodsID").toString();
    line.GoodsName = field("dGoodsName").toString();
    TWeighingDialog dialog(this);
    dialog.SetLine(field("bTableID").toString(), line.GoodsId, line.GoodsName, field("dGoodsUnit").toString(),
                   Money::FromVariant(field("dAgioPrice")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        WeighBillLine(line, dialog.Weight());
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    // Also runs after a failed booking, so the grid returns to the stored state in both cases.
    Query();
}

void TWeighingForm::FormKeyDown(QKeyEvent *event)
{
    // Qt reports the main Enter key and the keypad's as two different keys.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == ed_Find) {
        event->accept();
        lb_Tables->setFocus();
        return;
    }
    if (enter && focusWidget() == KWEdit1) {
        event->accept();
        Query();
        return;
    }
    if (enter && focusWidget() == grd_Lines->View()) {
        event->accept();
        WeighCurrentLine();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

void RegisterWeighingForm()
{
    RegisterForm(QStringLiteral("TF_FoodCz"), [] {
        // Built anew for each opening and destroyed when exec returns, which is also when its grid
        // layout is saved.
        TWeighingForm form(MainWindowWidget());
        form.exec();
    });
}
