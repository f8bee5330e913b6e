/*
 * Lets office staff list, add, edit, delete, audit, start and stop promotions that sell goods at a
 * discount within set dates and hours. The list form queries the bills by date, state and number,
 * and its lower grid follows the current row to show that bill's goods. Adding and editing go
 * through the dialog, which turns a TPromotion into controls and back into a TPromotion that it
 * checks and saves. After a successful change the list is read again, so buttons and details match
 * the stored state. A promotion has to be audited before it can be started, while stopping one
 * needs no audit.
 */
#include "office/promotionsform.h"

#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "controls/lookups/quickrangebutton.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "office/goodspicker.h"
#include "core/officesql.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Goes through a double so that trailing zeros drop out: a rate of 0.80 shows as 0.8 and a limit
// of zero as 0.
QString NumberText(Money value)
{
    return QString::number(value.ToDouble());
}

// Column indexes of the chosen goods grid. They must keep the order of the captions in
// BuildSelectionBox and of the rows built in ShowPromotion and AddGoods, since Promotion() reads
// the cells back by these numbers.
enum { cId, cName, cPrice, cRate, cTotal, cPerBill };

} // namespace

// The order matters: the controls must exist before they are connected, and the rooms must be
// listed before ShowPromotion looks for the stored one. The id is kept from the promotion passed
// in, because no control shows it.
TPromotionDialog::TPromotionDialog(TEditKind mode, const TPromotion &promotion, QWidget *parent)
    : TBaseForm(parent), Mode(mode), m_id(promotion.Id)
{
    setObjectName(QStringLiteral("F_GoodsAgioTimeAdd"));
    setWindowTitle(mode == TEditKind::Modify ? QStringLiteral("商品限时促销修改") : QStringLiteral("商品限时促销添加"));
    resize(900, 620);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BuildRulesBox());
    layout->addLayout(BuildGoodsChoice(), 1);
    BuildButtons(layout);
    ConnectControls();
    LoadRooms();
    ShowPromotion(mode, promotion);
    // Needed for a monthly promotion: RadioButton1 starts unchecked and stays so, hence its
    // toggled signal does not fire and the week days would remain enabled beside the day of the
    // month.
    RuleChanged();
}

// "商品限时促销设置": the dates, the hours, the weekly or monthly rule, the room and the priority.
QGroupBox *TPromotionDialog::BuildRulesBox()
{
    auto *box = new QGroupBox(QStringLiteral("商品限时促销设置"), this);
    auto *grid = new QGridLayout(box);
    KWDateEdit1 = new TKWDateEdit(box);
    KWDateEdit1->setObjectName(QStringLiteral("KWDateEdit1"));
    KWDateEdit2 = new TKWDateEdit(box);
    KWDateEdit2->setObjectName(QStringLiteral("KWDateEdit2"));
    grid->addWidget(new QLabel(QStringLiteral("促销日期"), box), 0, 0);
    grid->addWidget(KWDateEdit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), box), 0, 2);
    grid->addWidget(KWDateEdit2, 0, 3);
    // These start values cover the whole day and stand for a new promotion, since ShowPromotion
    // sets the hours just for an edited one.
    DateTimePicker1 = new QTimeEdit(QTime(0, 0), box);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QTimeEdit(QTime(23, 59, 59), box);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QTimeEdit *t : {DateTimePicker1, DateTimePicker2})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    grid->addWidget(new QLabel(QStringLiteral("执行时间"), box), 0, 4);
    grid->addWidget(DateTimePicker1, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("至"), box), 0, 6);
    grid->addWidget(DateTimePicker2, 0, 7);

    grid->addLayout(BuildWeekRow(box), 1, 0, 1, 8);

    KWComboBox1 = new TKWComboBox(box);
    KWComboBox1->setObjectName(QStringLiteral("KWComboBox1"));
    KWIntEdit2 = new TKWIntEdit(box);
    KWIntEdit2->setObjectName(QStringLiteral("KWIntEdit2"));
    KWIntEdit2->SetMinValue(0);
    KWIntEdit2->SetMaxValue(99);
    KWIntEdit2->SetValue(0);
    grid->addWidget(new QLabel(QStringLiteral("执行餐厅"), box), 2, 0);
    grid->addWidget(KWComboBox1, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("促销单执行优先级"), box), 2, 4);
    grid->addWidget(KWIntEdit2, 2, 5);
    grid->addWidget(new QLabel(QStringLiteral("（0为最高优先级，数字越大优先级越低）"), box), 2, 6, 1, 2);
    return box;
}

// "按周" with the week days, "按月" with the day of the month.
QHBoxLayout *TPromotionDialog::BuildWeekRow(QGroupBox *box)
{
    RadioButton1 = new QRadioButton(QStringLiteral("按周"), box);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("按月"), box);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // The group makes the two rules exclude each other, so listening to RadioButton1 alone is
    // enough to notice a change in either direction.
    auto *rules = new QButtonGroup(box);
    rules->addButton(RadioButton1);
    rules->addButton(RadioButton2);
    auto *weekRow = new QHBoxLayout;
    weekRow->addWidget(RadioButton1);
    // The order fixes the stored digits: index 0 is Monday and is saved as "1", index 6 is Sunday
    // and is saved as "7".
    const QString days[] = {QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                            QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                            QStringLiteral("周日")};
    for (int i = 0; i < 7; ++i) {
        KWCheckBox[i] = new QCheckBox(days[i], box);
        KWCheckBox[i]->setObjectName(QStringLiteral("KWCheckBox%1").arg(i + 1));
        // All days start ticked, so a new weekly promotion left as it is gets the week text
        // "1234567".
        KWCheckBox[i]->setChecked(true);
        weekRow->addWidget(KWCheckBox[i]);
    }
    weekRow->addSpacing(20);
    weekRow->addWidget(RadioButton2);
    weekRow->addWidget(new QLabel(QStringLiteral("每月"), box));
    KWIntEdit1 = new TKWIntEdit(box);
    KWIntEdit1->setObjectName(QStringLiteral("KWIntEdit1"));
    KWIntEdit1->SetMinValue(1);
    KWIntEdit1->SetMaxValue(31);
    KWIntEdit1->SetValue(1);
    weekRow->addWidget(KWIntEdit1);
    weekRow->addWidget(new QLabel(QStringLiteral("日"), box));
    weekRow->addStretch();
    return weekRow;
}

// The goods tree, the arrows and the goods chosen.
QHBoxLayout *TPromotionDialog::BuildGoodsChoice()
{
    auto *goods = new QHBoxLayout;
    auto *treeBox = new QGroupBox(QStringLiteral("商品列表"), this);
    auto *treeLayout = new QVBoxLayout(treeBox);
    Picker = new TGoodsPicker(treeBox);
    treeLayout->addWidget(Picker);
    goods->addWidget(treeBox, 2);
    auto *arrows = new QVBoxLayout;
    btnAdd = FormButton(QStringLiteral(">>"), QStringLiteral("btnAdd"), this);
    btnRemove = FormButton(QStringLiteral("<<"), QStringLiteral("btnRemove"), this);
    arrows->addStretch();
    arrows->addWidget(btnAdd);
    arrows->addWidget(btnRemove);
    arrows->addStretch();
    goods->addLayout(arrows);
    goods->addWidget(BuildSelectionBox(), 3);
    return goods;
}

// "已选择的限时折扣商品" with the rate, total and per-bill setters under it.
QGroupBox *TPromotionDialog::BuildSelectionBox()
{
    auto *selBox = new QGroupBox(QStringLiteral("已选择的限时折扣商品"), this);
    auto *selLayout = new QVBoxLayout(selBox);
    // Six captions in the order of the column enum; a column added or moved here needs the same
    // change in the enum and in each place that builds a row.
    Selected = new TGoodsSelection({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("商品单价"),
                                    QStringLiteral("促销折扣"), QStringLiteral("促销总量"), QStringLiteral("每单限量")},
                                   selBox);
    selLayout->addWidget(Selected, 1);
    auto *setRow = new QHBoxLayout;
    // Adds one caption, edit and button to the row. The edit and button come in as references to
    // pointers, so the call also fills the dialog's members, which stay null until then.
    const auto setter = [&](const QString &caption, const QString &name, const QString &buttonName, double value,
                            TKWFloatEdit *&edit, TKWButton *&button) {
        setRow->addWidget(new QLabel(caption, selBox));
        edit = new TKWFloatEdit(selBox);
        edit->setObjectName(name);
        edit->SetValue(value);
        edit->setMinimumWidth(70);
        setRow->addWidget(edit);
        button = FormButton(QStringLiteral("设置"), buttonName, selBox);
        setRow->addWidget(button);
    };
    setter(QStringLiteral("促销折扣"), QStringLiteral("KWFloatEdit3"), QStringLiteral("btnSetRate"), 1.0, KWFloatEdit3,
           btnSetRate);
    // The range and step are set after the setter call because that call creates the edit.
    KWFloatEdit3->SetMinValue(0.1);
    KWFloatEdit3->SetMaxValue(1.0);
    KWFloatEdit3->SetIncrement(0.1);
    // Total and per-bill limit start at 0, which means no limit, the same values AddGoods gives to
    // a new row.
    setter(QStringLiteral("促销总量"), QStringLiteral("KWFloatEdit1"), QStringLiteral("btnSetTotal"), 0, KWFloatEdit1,
           btnSetTotal);
    setter(QStringLiteral("每单限量"), QStringLiteral("KWFloatEdit2"), QStringLiteral("btnSetPerBill"), 0, KWFloatEdit2,
           btnSetPerBill);
    selLayout->addLayout(setRow);
    auto *note = new QLabel(QStringLiteral("说明：促销折扣（1为不打折，0.8为打八折，0为免费）。\n"
                                           "促销总量：该商品在促销期间最多按促销折扣销售的数量，0为不限量。\n"
                                           "每单限量：每张账单中该商品最多按促销折扣销售的数量，0为不限量。"),
                            selBox);
    note->setStyleSheet(QStringLiteral("color: blue"));
    selLayout->addWidget(note);
    return selBox;
}

// "保存" and "取消".
void TPromotionDialog::BuildButtons(QVBoxLayout *layout)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = FormButton(QStringLiteral("保存"), QStringLiteral("btnSave"), this);
    btnCancel = FormButton(QStringLiteral("取消"), QStringLiteral("btnCancel"), this);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
}

// Runs before the promotion is shown, so checking RadioButton1 there already reaches RuleChanged.
void TPromotionDialog::ConnectControls()
{
    connect(RadioButton1, &QRadioButton::toggled, this, &TPromotionDialog::RuleChanged);
    connect(btnAdd, &QPushButton::clicked, this, &TPromotionDialog::AddGoods);
    connect(Picker, &TGoodsPicker::AddRequested, this, &TPromotionDialog::AddGoods);
    connect(btnRemove, &QPushButton::clicked, Selected, &TGoodsSelection::RemoveCurrent);
    // Ties one edit to one grid column, with the button and the Enter key running the same action.
    // The inner lambda copies the edit pointer and the column because it is called long after this
    // function has returned.
    const auto wire = [this](TKWFloatEdit *edit, TKWButton *button, int column) {
        const auto set = [this, edit, column] { Selected->SetAll(QString::number(edit->Value()), column); };
        connect(button, &QPushButton::clicked, this, set);
        RunOnEnter(edit, set);
    };
    // Typing a rate changes no row by itself; the value reaches the grid when its button or Enter
    // is used. SaveClick asks about a rate that was left behind in the edit.
    wire(KWFloatEdit3, btnSetRate, cRate);
    wire(KWFloatEdit1, btnSetTotal, cTotal);
    wire(KWFloatEdit2, btnSetPerBill, cPerBill);
    connect(btnSave, &QPushButton::clicked, this, &TPromotionDialog::SaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The goods tree and the rooms ("全部" first).
void TPromotionDialog::LoadRooms()
{
    ReportingFailure([this] {
        Picker->Fill();
        // Items are written as name, "&" and id. Promotion() takes the name from the text and the
        // id from ItemEx, so the entry for all rooms is saved with id 0. It must stay first, as
        // index 0 is the fallback in ShowPromotion.
        KWComboBox1->AddItemEx(QStringLiteral("全部&0"));
        TQuery rooms;
        OpenParams(rooms, QSqlDatabase(), QStringLiteral("select rName, rID from RoomInfo order by rID"));
        for (rooms.First(); !rooms.Eof(); rooms.Next())
            KWComboBox1->AddItemEx(rooms.Fields(0).AsString().trimmed() + QLatin1Char('&')
                                   + rooms.Fields(1).AsString().trimmed());
    });
    // Stands outside the guarded block, so the first entry is selected even when reading the rooms
    // failed after it was added.
    KWComboBox1->SetItemIndex(0);
}

// A new promotion runs from today for 30 days, weekly; an edited one shows as stored.
void TPromotionDialog::ShowPromotion(TEditKind mode, const TPromotion &promotion)
{
    const QDate today = CurrentDateTime().date();
    // Every mode other than Modify is treated as a new promotion, and the goods grid then stays
    // empty.
    if (mode != TEditKind::Modify) {
        KWDateEdit1->SetDate(QDateTime(today, QTime(0, 0)));
        KWDateEdit2->SetDate(QDateTime(today.addDays(30), QTime(0, 0)));
        // Switches RadioButton1 from unchecked to checked, which fires RuleChanged and disables
        // the day of the month.
        RadioButton1->setChecked(true);
    } else {
        const TPromotion &p = promotion;
        KWDateEdit1->SetDate(QDateTime(p.DateB, QTime(0, 0)));
        KWDateEdit2->SetDate(QDateTime(p.DateE, QTime(0, 0)));
        // The format has to match the one Promotion() writes. A stored text that does not parse
        // gives an invalid time, which QTimeEdit ignores, so the picker keeps its whole-day start
        // value.
        DateTimePicker1->setTime(QTime::fromString(p.TimeB, QStringLiteral("HH:mm")));
        DateTimePicker2->setTime(QTime::fromString(p.TimeE, QStringLiteral("HH:mm")));
        // The room is found by its name, not its id. A name that is no longer listed gives -1, and
        // the first entry is shown instead.
        const int room = KWComboBox1->findText(p.Room);
        KWComboBox1->SetItemIndex(room < 0 ? 0 : room);
        KWIntEdit2->SetValue(p.Level);
        (p.UseRule != 0 ? RadioButton2 : RadioButton1)->setChecked(true);
        KWIntEdit1->SetValue(p.Day);
        // Sets each box both ways, because they all start ticked. A stored week of "135" leaves
        // Monday, Wednesday and Friday ticked and clears the other four.
        for (int i = 0; i < 7; ++i)
            KWCheckBox[i]->setChecked(p.Week.contains(QChar(u'1' + i)));
        // Cells follow the column enum: the price goes third here, although Promotion() puts it
        // last when it rebuilds the goods.
        QList<QStringList> rows;
        for (const TPromotionGoods &g : p.Goods)
            rows << QStringList{
                g.Id, g.Name, MoneyText(g.SellPrice), NumberText(g.Rate), NumberText(g.Total), NumberText(g.PerBill)};
        Selected->Append(rows);
    }
}

// Enables the inputs of the chosen rule and disables those of the other. Nothing is cleared, so
// switching back brings the earlier choice into view again, and Promotion() saves both the week
// and the day whichever rule is active.
void TPromotionDialog::RuleChanged()
{
    const bool weekly = RadioButton1->isChecked();
    for (QCheckBox *day : KWCheckBox)
        day->setEnabled(weekly);
    KWIntEdit1->setEnabled(!weekly);
}

// Adds what the tree has selected, either one goods or the goods of a type. An item with a parent
// is a goods and one without is a type, which is what the check on the current item tells apart.
void TPromotionDialog::AddGoods()
{
    const QList<TPickedGoods> picked = Picker->CurrentGoods();
    const QStringList selected = Selected->Ids();
    // One goods already chosen says so with its own mark; a type stops at the first one.
    if (picked.size() == 1 && Picker->tvGoods->currentItem() && Picker->tvGoods->currentItem()->parent()
        && selected.contains(picked[0].Id)) {
        ShowWarningDlg(QStringLiteral("所选商品已经添加!"));
        return;
    }
    // New rows start at rate 1 and limits 0, which is full price without limits, until a discount
    // is set into them.
    QList<QStringList> rows;
    for (const TPickedGoods &g : GoodsToAdd(picked, selected))
        rows << QStringList{
            g.Id, g.Name, MoneyText(g.Price), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")};
    Selected->Append(rows);
}

// Reads the controls into a promotion, the reverse of ShowPromotion. It checks nothing itself;
// SaveClick passes the result to PromotionFault.
TPromotion TPromotionDialog::Promotion() const
{
    TPromotion p;
    p.Id = m_id;
    p.DateB = KWDateEdit1->Date().date();
    p.DateE = KWDateEdit2->Date().date();
    // Times are cut to hours and minutes, the form ShowPromotion parses, so the starting 23:59:59
    // is stored as 23:59.
    p.TimeB = DateTimePicker1->time().toString(QStringLiteral("HH:mm"));
    p.TimeE = DateTimePicker2->time().toString(QStringLiteral("HH:mm"));
    // 0 stands for the weekly rule and 1 for the monthly one; the list query and ShowPromotion
    // read it the same way.
    p.UseRule = RadioButton1->isChecked() ? 0 : 1;
    // Appends the digits from Monday to Sunday, so the text is sorted and free of duplicates:
    // Monday, Saturday and Sunday give "167".
    for (int i = 0; i < 7; ++i)
        if (KWCheckBox[i]->isChecked())
            p.Week += QChar(u'1' + i);
    p.Day = KWIntEdit1->Value();
    p.Room = KWComboBox1->Text();
    // Name and id are taken from the same selected item, so the two stored values belong together.
    p.RoomId = KWComboBox1->ItemEx(KWComboBox1->ItemIndex());
    p.Level = KWIntEdit2->Value();
    for (int r = 0; r < Selected->RowCount(); ++r) {
        const QStringList cells = Selected->Row(r);
        // The fields are filled by position, and their order differs from the grid: rate, total
        // and per-bill limit come first and the price last. Reordering the struct or the columns
        // without this list would swap values unnoticed, since all four have the same type.
        p.Goods << TPromotionGoods{cells[cId],
                                   cells[cName],
                                   Money::FromString(cells[cRate]),
                                   Money::FromString(cells[cTotal]),
                                   Money::FromString(cells[cPerBill]),
                                   Money::FromString(cells[cPrice])};
    }
    return p;
}

// Checks first, then asks, then saves. Any fault or cancelled question returns to the open dialog
// with the input kept.
void TPromotionDialog::SaveClick()
{
    const TPromotion p = Promotion();
    const QString fault = PromotionFault(p);
    if (!fault.isEmpty()) {
        ShowWarningDlg(fault);
        return;
    }
    // A rate typed but not set into every row would sell those goods at full price unnoticed.
    if (Money::FromDouble(KWFloatEdit3->Value()) != Money::FromInt(1) && PromotionHasFullPriceRow(p)
        && ShowConfirmDlg(kFullPriceRowsText) == prCancel)
        return;
    if (Mode == TEditKind::Modify && ShowConfirmDlg(QStringLiteral("您确定要<RED>修改</C>此促销单吗？")) == prCancel)
        return;
    // The dialog closes after a save that succeeded; on failure it stays open so the input is not
    // lost. The id returned by SavePromotion replaces the old one.
    if (ReportingFailure([&] { m_id = SavePromotion(p, Mode == TEditKind::Modify, NowText(0)); }))
        accept();
}

TPromotionsForm::TPromotionsForm(QWidget *parent)
    : TListPage(QStringLiteral("商品限时促销设置"), QStringLiteral("cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_GoodsAgioTimeM"));
    resize(1000, 600);
    // The object names KWPNGButton1 to KWPNGButton3 go to the commands added below, so for these
    // three buttons the member name and the object name differ.
    KWPNGButton1->setObjectName(QStringLiteral("KWPNGButton6"));
    KWPNGButton2->setObjectName(QStringLiteral("KWPNGButton5"));
    KWPNGButton3->setObjectName(QStringLiteral("KWPNGButton4"));
    SetMenuCaptions(QStringLiteral("添         加"), QStringLiteral("修         改"), QStringLiteral("删         除"));
    auto *columns = new QAction(QStringLiteral("设置显示列"), PopupMenu1);
    connect(columns, &QAction::triggered, this, [this] { ChooseGridColumns(cxGrid1); });
    // Puts the column chooser at the top of the menu. With an empty menu value(0) is null, and
    // insertAction then simply appends.
    PopupMenu1->insertAction(PopupMenu1->actions().value(0), columns);
    AuditButton = AddCommand(QStringLiteral("审核"), QStringLiteral("KWPNGButton3"), QStringLiteral("审 核 促 销"),
                             [this] { AuditClick(); });
    SwitchOnButton = AddCommand(QStringLiteral("启用"), QStringLiteral("KWPNGButton2"), QStringLiteral("启 用 促 销"),
                                [this] { SwitchClick(); });
    // Must be read straight after the command that put it at the end of the menu, before another
    // is added. CurrentChanged rewords this single entry, so it serves for both starting and
    // stopping.
    m_switchAction = PopupMenu1->actions().last();
    // Runs the same SwitchClick as the start button; the direction comes from the current row, not
    // from the button pressed. It has no menu text of its own and is hidden until a running
    // promotion is current.
    SwitchOffButton =
        AddCommand(QStringLiteral("停止"), QStringLiteral("KWPNGButton1"), QString(), [this] { SwitchClick(); });
    SwitchOffButton->hide();
    AddCommand(QStringLiteral("关闭"), QStringLiteral("KWPNGButton8"), QString(), [this] { close(); })->hide();

    auto *filter = new QHBoxLayout;
    KWDateEdit1 = new TKWDateEdit(this);
    KWDateEdit1->setObjectName(QStringLiteral("KWDateEdit1"));
    KWDateEdit2 = new TKWDateEdit(this);
    KWDateEdit2->setObjectName(QStringLiteral("KWDateEdit2"));
    BitBtn1 = FormButton(QStringLiteral("查询"), QStringLiteral("BitBtn1"), this);
    // Takes both date edits and the query button, so it has to be created after them.
    SpeedButton1 = new TQuickRangeButton(KWDateEdit1, KWDateEdit2, BitBtn1, this);
    KWComboBox1 = new TKWComboBox(this);
    KWComboBox1->setObjectName(QStringLiteral("KWComboBox1"));
    // The position in this list is the index into the conditions in OpenRows, so entries must be
    // added or moved in both places.
    KWComboBox1->addItems({QStringLiteral("显示所有"), QStringLiteral("已审核"), QStringLiteral("未审核"),
                           QStringLiteral("已启用"), QStringLiteral("未启用")});
    KWComboBox1->SetItemIndex(0);
    KWEdit1 = new TKWEdit(this);
    KWEdit1->setObjectName(QStringLiteral("KWEdit1"));
    filter->addWidget(new QLabel(QStringLiteral("日期："), this));
    filter->addWidget(KWDateEdit1);
    filter->addWidget(new QLabel(QStringLiteral("至"), this));
    filter->addWidget(KWDateEdit2);
    filter->addWidget(SpeedButton1);
    filter->addWidget(new QLabel(QStringLiteral("状态："), this));
    filter->addWidget(KWComboBox1);
    filter->addWidget(new QLabel(QStringLiteral("限时促销单编号查询："), this));
    filter->addWidget(KWEdit1, 1);
    filter->addWidget(BitBtn1);
    Body->insertLayout(1, filter);

    // The names must match the columns and aliases selected in OpenRows. The last two carry the
    // raw flags, which CurrentChanged and SwitchClick compare with "1"; the texts beside them are
    // for display.
    cxGrid1->SetColumns({GridColumn(QStringLiteral("id"), QStringLiteral("促销单编号"), 130),
                         GridColumn(QStringLiteral("GDate"), QStringLiteral("添加日期"), 120),
                         GridColumn(QStringLiteral("GDateB"), QStringLiteral("促销开始日期")),
                         GridColumn(QStringLiteral("GDateE"), QStringLiteral("促销结束日期")),
                         GridColumn(QStringLiteral("GTimeB"), QStringLiteral("执行开始时间")),
                         GridColumn(QStringLiteral("GTimeE"), QStringLiteral("执行结束时间")),
                         GridColumn(QStringLiteral("GUseRuleText"), QStringLiteral("执行规则"), 60),
                         GridColumn(QStringLiteral("GWeek"), QStringLiteral("周几执行"), 70),
                         GridColumn(QStringLiteral("GDay"), QStringLiteral("每月几日执行"), 70),
                         GridColumn(QStringLiteral("GTypeTable"), QStringLiteral("执行餐厅")),
                         GridColumn(QStringLiteral("GLevel"), QStringLiteral("优先级"), 50),
                         GridColumn(QStringLiteral("GStateText"), QStringLiteral("是否启用"), 60),
                         GridColumn(QStringLiteral("GCheckBsText"), QStringLiteral("是否审核"), 60),
                         GridColumn(QStringLiteral("GCheckDate"), QStringLiteral("审核日期"), 120),
                         GridColumn(QStringLiteral("GCheckMan"), QStringLiteral("审核人")),
                         GridColumn(QStringLiteral("GState"), QStringLiteral("GState"), 40, false),
                         GridColumn(QStringLiteral("GCheckBs"), QStringLiteral("GCheckBs"), 40, false)});
    cxGrid2 = new THouseGrid(this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    // The names must match the columns CurrentChanged selects for the goods of a bill.
    cxGrid2->SetColumns({GridColumn(QStringLiteral("Gid"), QStringLiteral("商品编号")),
                         GridColumn(QStringLiteral("GName"), QStringLiteral("商品名称"), 160),
                         GridColumn(QStringLiteral("GPrice"), QStringLiteral("促销折扣")),
                         GridColumn(QStringLiteral("GNum"), QStringLiteral("最大促销量")),
                         GridColumn(QStringLiteral("GNumOnlyBill"), QStringLiteral("每单最大促销量"), 110)});
    Body->addWidget(cxGrid2, 1);

    const QDate today = CurrentDateTime().date();
    // The list starts with the last 30 days up to and including today.
    KWDateEdit1->SetDate(QDateTime(today.addDays(-30), QTime(0, 0)));
    KWDateEdit2->SetDate(QDateTime(today, QTime(0, 0)));
    // Connected after the start values are set, so filling in the dates and the state above does
    // not set off a query through these connections.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Reload(); });
    connect(KWComboBox1, &TKWCustomComboBox::OnChange, this, [this] { Reload(); });
    RunOnEnter(KWEdit1, [this] { Reload(); });
    // Bound to the selection model the view has at this moment. Giving the view another model
    // would create a new selection model, and this connection would have to be made again.
    connect(cxGrid1->View()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { CurrentChanged(); });
}

// Opens the bills for the list from the filter row. The date limits take in both end days, from
// 00:00 on the first to 23:59 on the last, and the number matches anywhere in the id; an empty
// number becomes "%%", which puts no limit on the id text.
void TPromotionsForm::OpenRows(TQuery &query)
{
    // Entries 1 and 2 share one condition and so do 3 and 4; within a pair the flag value makes
    // the difference. Entry 0 adds nothing.
    static const QString states[] = {QString(), QStringLiteral(" and GCheckBs = :flag"),
                                     QStringLiteral(" and GCheckBs = :flag"), QStringLiteral(" and GState = :flag"),
                                     QStringLiteral(" and GState = :flag")};
    // Keeps the index inside the five conditions; -1, meaning nothing selected, becomes 0 and
    // shows all.
    const int state = std::clamp(KWComboBox1->ItemIndex(), 0, 4);
    TParameterMaps params{
        {QStringLiteral("b"), KWDateEdit1->Date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00")},
        {QStringLiteral("e"), KWDateEdit2->Date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59")},
        {QStringLiteral("id"), QLatin1Char('%') + KWEdit1->Text().trimmed() + QLatin1Char('%')}};
    // The flag is bound just when the condition contains it. Odd entries ask for 1 and even ones
    // for 0: index 3 finds the started promotions, index 4 those not started.
    if (state > 0)
        params.push_back({QStringLiteral("flag"), state % 2 == 1 ? 1 : 0});
    // The typed number and the dates go in as parameters; the only part joined to the statement is
    // one of the fixed conditions above.
    OpenParams(query, QSqlDatabase(),
               QStringLiteral("select id, GDate, GDateB, GDateE, GTimeB, GTimeE,"
                              " case when GUseRule = 0 then '按周' else '按月' end as GUseRuleText, GWeek, GDay,"
                              " GTypeTable, GLevel, case when GState = 0 then '未启用' else '已启用' end as GStateText,"
                              " case when GCheckBs = 0 then '未审核' else '已审核' end as GCheckBsText, GCheckDate,"
                              " GCheckMan, GState, GCheckBs from GoodsAgioTimeBill"
                              " where GDate >= :b and GDate <= :e and id like :id")
                   + states[state] + QStringLiteral(" order by GDate, id"),
               params);
}

// Brings the buttons, the menu entry and the lower grid in line with the current row. Any state
// other than "1" counts as stopped and offers the start button.
void TPromotionsForm::CurrentChanged()
{
    const bool on = Current(QStringLiteral("GState")) == QLatin1String("1");
    SwitchOnButton->setVisible(!on);
    SwitchOffButton->setVisible(on);
    m_switchAction->setText(on ? QStringLiteral("停 止 促 销") : QStringLiteral("启 用 促 销"));
    // Reads the goods again for each row that becomes current; a failed read is reported and the
    // list stays usable.
    ReportingFailure([this] {
        TQuery q;
        OpenParams(q, QSqlDatabase(),
                   QStringLiteral("select Gid, GName, GPrice, GNum, GNumOnlyBill from GoodsAgioTimeBillInfo"
                                  " where BillID = :id order by Gid"),
                   {{QStringLiteral("id"), Current(QStringLiteral("id"))}});
        cxGrid2->SetData(q);
    });
}

// Reads the list again after a change and returns to the given id; an empty id skips the search,
// as after adding or deleting.
void TPromotionsForm::Requery(const QString &locate)
{
    Reload();
    if (!locate.isEmpty())
        Locate(QStringLiteral("id"), locate);
    // Called directly because Qt signals a change of the current index, not of its contents: after
    // a start or stop the same row may be current with a new state.
    CurrentChanged();
}

void TPromotionsForm::AddClick()
{
    TPromotionDialog dialog(TEditKind::Add, TPromotion(), this);
    if (dialog.exec() == QDialog::Accepted)
        Requery(QString());
}

void TPromotionsForm::EditClick()
{
    if (!HasRow())
        return;
    // Loaded anew by id instead of taken from the grid, because the list holds neither the goods
    // nor the latest stored values. An empty id in the result means there is nothing to edit, and
    // the dialog does not open.
    TPromotion promotion;
    if (!ReportingFailure([&] { promotion = LoadPromotion(Current(QStringLiteral("id"))); }) || promotion.Id.isEmpty())
        return;
    TPromotionDialog dialog(TEditKind::Modify, promotion, this);
    // Locates by the id the dialog reports after saving, not by the one read from the row
    // beforehand.
    if (dialog.exec() == QDialog::Accepted)
        Requery(dialog.SavedId());
}

void TPromotionsForm::DeleteClick()
{
    // Without a row the condition ends at once, so the question is not asked.
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确定要<RED>删除</C>您所选的促销单吗？")) == prCancel)
        return;
    if (ReportingFailure([this] { DeletePromotion(Current(QStringLiteral("id"))); }))
        Requery(QString());
}

void TPromotionsForm::AuditClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确定要<RED>审核</C>您所选的促销单吗？")) == prCancel)
        return;
    // Copied before the list is read again, since the current row may be another one by then and
    // Requery needs the audited id.
    const QString id = Current(QStringLiteral("id"));
    bool audited = false;
    // Success takes both a call that did not fail and a true result. If either is missing, no
    // success message appears and the list is not read again.
    if (ReportingFailure([&] { audited = AuditPromotion(id, NowText(0), gOperator); }) && audited) {
        ShowInfoDlg(QStringLiteral("审核<RED>成功</C>！"));
        Requery(id);
    }
}

// Starts a stopped promotion or stops a running one. The audit is tested twice: first on the
// listed flag, before any question is asked, and then through the result of SwitchPromotion, since
// the stored bill may have changed since the list was read.
void TPromotionsForm::SwitchClick()
{
    if (!HasRow())
        return;
    const QString id = Current(QStringLiteral("id"));
    // The state as last listed, before the switch. The new state is its opposite, and the messages
    // below are chosen by the old one: true leads to the text for stopping.
    const bool on = Current(QStringLiteral("GState")) == QLatin1String("1");
    const QString notAudited = QStringLiteral("您选择的促销单还<RED>没有被审核</C>不能启用！");
    if (!on && Current(QStringLiteral("GCheckBs")) != QLatin1String("1")) {
        ShowWarningDlg(notAudited);
        return;
    }
    if (ShowConfirmDlg(on ? QStringLiteral("您确定要<RED>停止</C>您所选的促销单吗？")
                          : QStringLiteral("您确定要<RED>启用</C>您所选的促销单吗？"))
        == prCancel)
        return;
    bool switched = false;
    // A failure has been reported by then and ends here. A call that went through but returned
    // false is handled separately below.
    if (!ReportingFailure([&] { switched = SwitchPromotion(id, !on); }))
        return;
    if (!switched) {
        // Saved anew by another station since the list was read: unaudited again.
        ShowWarningDlg(notAudited);
        // Shows the state now stored, so the list no longer presents the bill as audited.
        Requery(id);
        return;
    }
    ShowInfoDlg(on ? QStringLiteral("促销单已经<RED>停止</C>！") : QStringLiteral("促销单已经启用！"));
    Requery(id);
}
