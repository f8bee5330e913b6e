/*
 * Lists the rooms with the goods ordered automatically in the current one, and adds, changes or
 * deletes them. Moving to another row of the upper grid reruns ShowGoods, which fills the lower
 * grid. TRoomDialog turns its fields and chosen goods into a TRoom, and its Save hands that to
 * AddRoom or UpdateRoom and stays open on a refusal. After an accepted dialog the page reloads and
 * then finds the room again by its number.
 */
#include "office/roomsform.h"

#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "core/docnumber.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "office/goodspicker.h"
#include "core/officesql.h"
#include "foundation/telling.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// An empty room.Id is what makes this an add; it decides the title, whether the number can be
// edited and which call Save makes.
TRoomDialog::TRoomDialog(const TRoom &room, QWidget *parent)
    : TEditDialog(room.Id.isEmpty() ? QStringLiteral("添加餐厅") : QStringLiteral("修改餐厅"), parent),
      m_adding(room.Id.isEmpty())
{
    setObjectName(QStringLiteral("F_AddRoom"));
    resize(760, 560);
    auto *info = new QGroupBox(QStringLiteral("餐厅设置信息"), this);
    auto *infoFields = new QFormLayout(info);
    Body->insertWidget(0, info);
    Fields = infoFields; // the room's own fields go into its group
    KWEdit1 = AddEdit(QStringLiteral("餐厅编号"), QStringLiteral("KWEdit1"));
    // Digits only, but an empty text also passes the pattern, so Save tests for that itself.
    KWEdit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), KWEdit1));
    KWEdit2 = AddEdit(QStringLiteral("餐厅名称"), QStringLiteral("KWEdit2"));
    KWFloatEdit1 = new TKWFloatEdit(info);
    KWFloatEdit1->setObjectName(QStringLiteral("KWFloatEdit1"));
    KWFloatEdit1->SetDigits(2);
    AddField(QStringLiteral("最低消费"), KWFloatEdit1);
    // The room keeps the chosen index, not the text, so the order of RoundingNames() gives the
    // stored number its meaning.
    KWComboBox1 = NamedCombo(QStringLiteral("KWComboBox1"), RoundingNames(), info);
    AddField(QStringLiteral("抹零方式"), KWComboBox1);
    auto *note = new QLabel(QStringLiteral("说明：最低消费通过商品“最低消费补差”收取，商品列表中必须有该商品。"), info);
    infoFields->addRow(note);

    auto *goods = new QGroupBox(QStringLiteral("自动点菜设置"), this);
    auto *goodsLayout = new QHBoxLayout(goods);
    Picker = new TGoodsPicker(goods);
    goodsLayout->addWidget(Picker, 2);
    auto *arrows = new QVBoxLayout;
    btnAdd = new TKWButton(QStringLiteral(">>"), goods);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnRemove = new TKWButton(QStringLiteral("<<"), goods);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    for (TKWButton *b : {btnAdd, btnRemove}) {
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field
        // could then press one of them.
        b->setAutoDefault(false);
        arrows->addWidget(b);
    }
    goodsLayout->addLayout(arrows);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("已选择的默认商品"), goods));
    // The column order is a contract: AddGoods and the loading code below fill rows by position,
    // and Save reads them back by position, with the price at 3 and the quantity at 4.
    Selected = new TGoodsSelection({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("类型"),
                                    QStringLiteral("单价"), QStringLiteral("数量")},
                                   goods);
    right->addWidget(Selected, 1);
    auto *setRow = new QHBoxLayout;
    setRow->addWidget(new QLabel(QStringLiteral("商品数量设置"), goods));
    KWFloatEdit2 = new TKWFloatEdit(goods);
    KWFloatEdit2->setObjectName(QStringLiteral("KWFloatEdit2"));
    setRow->addWidget(KWFloatEdit2);
    btnSet = new TKWButton(QStringLiteral("设置"), goods);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setAutoDefault(false);
    setRow->addWidget(btnSet);
    right->addLayout(setRow);
    right->addWidget(new QLabel(QStringLiteral("说明：自动点菜设置中，商品数量为“0”时，是按人数点菜；\n"
                                               "　　　商品数量为“非0”时，是按您设置的数量点菜。"),
                                goods));
    goodsLayout->addLayout(right, 3);
    Body->insertWidget(1, goods, 1);

    connect(btnAdd, &QPushButton::clicked, this, &TRoomDialog::AddGoods);
    connect(Picker, &TGoodsPicker::AddRequested, this, &TRoomDialog::AddGoods);
    connect(btnRemove, &QPushButton::clicked, Selected, &TGoodsSelection::RemoveCurrent);
    connect(btnSet, &QPushButton::clicked, this, [this] {
        // A blank field is set as "0", which by the note above means ordering by the number of
        // people, not ordering nothing.
        Selected->SetAll(KWFloatEdit2->text().trimmed().isEmpty() ? QStringLiteral("0")
                                                                  : KWFloatEdit2->text().trimmed());
    });

    SetEnterOrder({KWEdit1, KWEdit2, KWFloatEdit1});
    Picker->Fill();
    if (m_adding) {
        // The number is only a proposal: it can be overtyped, and another room may take it before
        // the save, which then ends in NumberUsed.
        KWEdit1->setText(NumberTold([] { return NextCode3(QStringLiteral("rID"), QStringLiteral("RoomInfo")); }));
        KWComboBox1->SetItemIndex(0);
    } else {
        KWEdit1->setText(room.Id);
        // The goods in TableGoods refer to the room by this number, so it stays fixed for an
        // existing room.
        KWEdit1->setEnabled(false);
        KWEdit2->setText(room.Name);
        KWFloatEdit1->SetValue(room.LowConsume.ToDouble());
        KWComboBox1->SetItemIndex(room.Rounding);
        QList<QStringList> rows;
        for (const TRoomGoods &g : room.Goods)
            rows << QStringList{g.GoodsId, g.Name, g.TypeName, MoneyText(g.Price), g.Quantity.ToString()};
        Selected->Append(rows);
    }
}

void TRoomDialog::AddGoods()
{
    QList<QStringList> rows;
    // GoodsToAdd is also given the ids already in the list. The rows it returns start with
    // quantity 1, a fixed amount rather than one per person.
    for (const TPickedGoods &g : GoodsToAdd(Picker->CurrentGoods(), Selected->Ids()))
        rows << QStringList{g.Id, g.Name, g.TypeName, MoneyText(g.Price), QStringLiteral("1")};
    Selected->Append(rows);
}

bool TRoomDialog::Save()
{
    if (KWEdit1->Text().trimmed().isEmpty())
        return Refuse(KWEdit1, QStringLiteral("餐厅编号不能为空! "));
    if (KWEdit2->Text().trimmed().isEmpty())
        return Refuse(KWEdit2, QStringLiteral("餐厅名称不能为空! "));
    if (!m_adding && ShowConfirmDlg(QStringLiteral("您确认要修改餐厅设置信息？")) == prCancel)
        return false;
    TRoom room{KWEdit1->Text().trimmed(),
               KWEdit2->Text(),
               Money::FromDouble(KWFloatEdit1->Value()),
               KWComboBox1->ItemIndex(),
               {}};
    // Turns each row's text back into Money. A row with price "38.00" and a blank quantity gives
    // 38.00 and 0, so that item is ordered by the number of people.
    for (int r = 0; r < Selected->RowCount(); ++r) {
        const QStringList cells = Selected->Row(r);
        room.Goods << TRoomGoods{cells[0], cells[1], cells[2], Money::FromString(cells[3]),
                                 Money::FromString(cells[4].trimmed().isEmpty() ? QStringLiteral("0") : cells[4])};
    }
    try {
        const TRoomSave saved = m_adding ? AddRoom(room) : UpdateRoom(room);
        if (saved == TRoomSave::NumberUsed)
            return Refuse(KWEdit1, QStringLiteral("餐厅编号已经存在, 请您重新填写! "));
        // EditClick has tested this already, but a table can be taken into use while the dialog is
        // open, so the save's own answer counts.
        if (saved == TRoomSave::TablesInUse) {
            ShowWarningDlg(QStringLiteral("您所选的餐厅里的餐台正在使用, 不能修改! "));
            return false;
        }
    } catch (const EHallError &e) {
        // Rolled back: the dialog stays open with what was entered.
        ShowErrorDlg(
            (m_adding ? QStringLiteral("添加餐厅信息失败！错误信息：") : QStringLiteral("修改餐厅信息失败！错误信息："))
            + e.Text());
        return false;
    }
    return true;
}

TRoomsForm::TRoomsForm(QWidget *parent)
    : TListPage(QStringLiteral("餐厅设置"), QStringLiteral("F_Room.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_Room"));
    cxGrid1->SetColumns({GridColumn(QStringLiteral("rID"), QStringLiteral("餐厅编号"), 70),
                         GridColumn(QStringLiteral("rName"), QStringLiteral("餐厅名称"), 150),
                         GridColumn(QStringLiteral("rLowConsume"), QStringLiteral("最低消费"), 90, true, true),
                         GridColumn(QStringLiteral("rType"), QStringLiteral("抹零类型"), 70)});
    cxGrid2 = new THouseGrid(this);
    cxGrid2->setObjectName(QStringLiteral("F_Room.cxGrid2"));
    cxGrid2->SetColumns({GridColumn(QStringLiteral("GoodsID"), QStringLiteral("商品编号")),
                         GridColumn(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 150),
                         GridColumn(QStringLiteral("GoodsType"), QStringLiteral("商品类型")),
                         GridColumn(QStringLiteral("GoodsPrice"), QStringLiteral("商品单价"), 80, true, true),
                         GridColumn(QStringLiteral("GoodsQTY"), QStringLiteral("商品数量"), 80)});
    Body->addWidget(cxGrid2, 1);
    // currentChanged fires for keys as well as clicks. The connection belongs to the view's
    // present selection model; a later setModel would bring a new one without it.
    connect(cxGrid1->View()->selectionModel(), &QItemSelectionModel::currentChanged, this, &TRoomsForm::ShowGoods);
}

void TRoomsForm::OpenRows(TQuery &query)
{
    OpenParams(query, QSqlDatabase(),
               QStringLiteral("select rID, rName, rLowConsume, rType from RoomInfo order by rID"));
}

void TRoomsForm::ShowGoods()
{
    ReportingFailure([this] {
        TQuery goods;
        OpenParams(goods, QSqlDatabase(),
                   QStringLiteral("select GoodsID, GoodsName, GoodsType, GoodsPrice, GoodsQTY from TableGoods"
                                  " where TableTypeID = :room order by GoodsID"),
                   {{QStringLiteral("room"), Current(QStringLiteral("rID"))}});
        cxGrid2->SetData(goods);
    });
}

void TRoomsForm::AddClick()
{
    TRoomDialog dialog({}, this);
    if (dialog.exec() == QDialog::Accepted) {
        // Read from the dialog because the proposed number may have been overtyped. Locate has to
        // follow Reload, which brings the new row in.
        const QString id = dialog.KWEdit1->Text().trimmed();
        Reload();
        Locate(QStringLiteral("rID"), id);
    }
}

void TRoomsForm::EditClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确认要修改您所选的餐厅吗？")) == prCancel)
        return;
    const QString id = Current(QStringLiteral("rID"));
    TRoom room;
    bool inUse = false;
    // The in-use test precedes the dialog so that no one fills in changes that would be refused;
    // if either read fails, the dialog does not open.
    if (!ReportingFailure([&] {
            inUse = RoomTablesInUse(id);
            room = LoadRoom(id);
        }))
        return;
    if (inUse) {
        ShowWarningDlg(QStringLiteral("您所选的餐厅里的餐台正在使用, 不能修改! "));
        return;
    }
    TRoomDialog dialog(room, this);
    if (dialog.exec() == QDialog::Accepted) {
        Reload();
        Locate(QStringLiteral("rID"), id);
    }
}

void TRoomsForm::DeleteClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确认要删除您所选的餐厅吗？")) == prCancel)
        return;
    TRoomSave done = TRoomSave::Saved;
    // ReportingFailure's own result tells only whether the call went through, so DeleteRoom's
    // answer comes out through the captured variable.
    if (!ReportingFailure([&] { done = DeleteRoom(Current(QStringLiteral("rID"))); }))
        return;
    if (done == TRoomSave::TablesInUse) {
        ShowWarningDlg(QStringLiteral("您所选的餐厅里的餐台正在使用, 不能删除! "));
        return;
    }
    // The row is gone, so unlike after adding or changing there is nothing to locate.
    Reload();
}
