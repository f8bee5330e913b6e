/*
 * Edits one goods record in a three-tab dialog: the basic fields, sizes two to five, and the
 * mobile ordering settings. The constructor builds the pages, wires the fields that depend on each
 * other and fills the combo boxes from the database. A caller supplies the types through SetTypes
 * and a record through ShowGoods, and Mode has to be set before the dialog is shown because
 * showEvent reads it. On confirmation btnOKClick reads the widgets through Goods(), checks the
 * record and accepts the dialog; this code does not write the record itself, so the caller
 * collects it with Goods(), Picture() and MobileLists().
 */
#include "office/goodsdialog.h"

#include "core/pinyin.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "office/goodsnamesform.h"
#include "office/timechargingform.h"
#include "office/picturepanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The object name matters beyond styling: btnOKClick finds the field that failed a check by this
// name, so renaming one means changing the names CheckGoods reports too.
QLineEdit *Edit(const QString &name, QWidget *parent, const QString &text = QString())
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// A right-aligned number field starting at "0".
QLineEdit *MoneyEdit(const QString &name, QWidget *parent)
{
    QLineEdit *edit = Edit(name, parent, QStringLiteral("0"));
    // The pattern allows an optional minus, up to 12 digits and up to 4 decimals: "12.3456" can be
    // typed, a fifth decimal cannot. Every part is optional, so an empty field or a lone "-" also
    // passes, and MoneyOf has to cope with those.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,12}(\\.[0-9]{0,4})?")), edit));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QCheckBox *Check(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QComboBox *Combo(const QString &name, QWidget *parent, bool editable = false)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    return box;
}

// Text that TryParse refuses becomes a default Money, so a half-typed number never stops Goods()
// from building a record.
Money MoneyOf(const QLineEdit *edit)
{
    Money value;
    return Money::TryParse(edit->text().trimmed(), value) ? value : Money();
}

// Returns the first column of each row in query order. Names are trimmed so that the exact
// matching of findText works against the equally trimmed text Goods() reads back.
QStringList NamesOf(const QString &sql)
{
    TQuery q;
    TSqlHelper().OpenQuery(q, sql);
    QStringList names;
    for (q.First(); !q.Eof(); q.Next())
        names << q.Fields(0).AsString().trimmed();
    return names;
}

} // namespace

// The order of the steps matters: ConnectFields and LoadChoiceLists use widgets from all the
// pages, so they run after the builders. The tabs are added in the order basic, sizes, mobile,
// which fixes the page numbers btnOKClick switches to.
TGoodsDialog::TGoodsDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_GoodsInfo"));
    setWindowTitle(QStringLiteral("商品信息"));
    resize(620, 470);
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    // The inner call runs first and creates btnNotes and edtName, which the notes panel connects
    // to and positions itself by.
    BuildNotesPanel(BuildBasicPage());
    BuildSizesPage();
    BuildMobilePage();
    BuildButtons(layout);
    ConnectFields();
    LoadChoiceLists();
    PageControl1->setCurrentIndex(0);
}

// Page 0: the row's own fields and its flags.
QWidget *TGoodsDialog::BuildBasicPage()
{
    auto *basic = new QWidget(PageControl1);
    auto *grid = new QGridLayout(basic);
    edtID = Edit(QStringLiteral("edtID"), basic);
    edtID->setMaxLength(5);
    edtID->setPlaceholderText(QStringLiteral("商品编号最多5位数字"));
    edtName = Edit(QStringLiteral("edtName"), basic);
    btnNotes = new QPushButton(QStringLiteral("?"), basic);
    btnNotes->setObjectName(QStringLiteral("btnNotes"));
    btnNotes->setFixedWidth(24);
    edtJM = Edit(QStringLiteral("edtJM"), basic);
    edtType = Combo(QStringLiteral("edtType"), basic);
    cbbUnit = Combo(QStringLiteral("cbbUnit"), basic);
    // Slot 0 of the size and price arrays lives on this page under names without a number;
    // BuildSizesPage fills slots 1 to 4.
    cbbSpec[0] = Combo(QStringLiteral("cbbSpec"), basic);
    edtStockM[0] = MoneyEdit(QStringLiteral("edtStockM"), basic);
    edtSellM[0] = MoneyEdit(QStringLiteral("edtSellM"), basic);
    edtManufact = Edit(QStringLiteral("edtManufact"), basic);
    edtMemo = Edit(QStringLiteral("edtMemo"), basic);
    // Each logical column c takes two grid columns, a label and its field: c = 1 puts the label in
    // column 2 and the widget in column 3.
    const auto row = [&](int r, int c, const QString &caption, QWidget *w) {
        grid->addWidget(new QLabel(caption, basic), r, c * 2);
        grid->addWidget(w, r, c * 2 + 1);
    };
    row(0, 0, QStringLiteral("商品编号"), edtID);
    // The name shares its cell with the "?" button, so it needs a nested layout and cannot go
    // through the row helper, which takes a single widget.
    auto *nameBox = new QHBoxLayout;
    nameBox->addWidget(edtName);
    nameBox->addWidget(btnNotes);
    grid->addWidget(new QLabel(QStringLiteral("商品名称"), basic), 0, 2);
    grid->addLayout(nameBox, 0, 3);
    row(1, 0, QStringLiteral("助记码"), edtJM);
    row(1, 1, QStringLiteral("商品类别"), edtType);
    row(2, 0, QStringLiteral("单位"), cbbUnit);
    row(2, 1, QStringLiteral("规格型号"), cbbSpec[0]);
    row(3, 0, QStringLiteral("成本价格"), edtStockM[0]);
    row(3, 1, QStringLiteral("销售价格"), edtSellM[0]);
    row(4, 0, QStringLiteral("生产厂商"), edtManufact);
    row(4, 1, QStringLiteral("备注"), edtMemo);
    chkUseStock = Check(QStringLiteral("chkUseStock"), QStringLiteral("该商品参与库存计算"), basic);
    edtStockUpper = MoneyEdit(QStringLiteral("edtStockUpper"), basic);
    edtStockLower = MoneyEdit(QStringLiteral("edtStockLower"), basic);
    grid->addWidget(chkUseStock, 5, 0, 1, 2);
    row(6, 0, QStringLiteral("库存上限"), edtStockUpper);
    row(6, 1, QStringLiteral("库存下限"), edtStockLower);
    chkIsDosage = Check(QStringLiteral("chkIsDosage"), QStringLiteral("是库存商品(配料)"), basic);
    chkIsSell = Check(QStringLiteral("chkIsSell"), QStringLiteral("可销售"), basic);
    chkUseDeduct = Check(QStringLiteral("chkUseDeduct"), QStringLiteral("点菜时有服务员提成"), basic);
    chkModPrice = Check(QStringLiteral("chkModPrice"), QStringLiteral("前台可自定义菜品名称和价格"), basic);
    chkUseCookRoom = Check(QStringLiteral("chkUseCookRoom"), QStringLiteral("该项目需厨房制作"), basic);
    chkQtyNotSure = Check(QStringLiteral("chkQtyNotSure"), QStringLiteral("点菜数量需要再次确认(用于称重商品)"), basic);
    chkTimeTag = Check(QStringLiteral("chkTimeTag"), QStringLiteral("该项目是时价菜"), basic);
    chkIsTimeGood = Check(QStringLiteral("chkIsTimeGood"), QStringLiteral("该项目是计时商品"), basic);
    grid->addWidget(chkIsDosage, 7, 0, 1, 2);
    grid->addWidget(chkIsSell, 7, 2, 1, 2);
    grid->addWidget(chkUseDeduct, 8, 0, 1, 2);
    grid->addWidget(chkModPrice, 8, 2, 1, 2);
    grid->addWidget(chkUseCookRoom, 9, 0, 1, 2);
    grid->addWidget(chkQtyNotSure, 9, 2, 1, 2);
    grid->addWidget(chkTimeTag, 10, 0, 1, 2);
    grid->addWidget(chkIsTimeGood, 10, 2, 1, 2);
    edtBellLength = Edit(QStringLiteral("edtBellLength"), basic, QStringLiteral("0"));
    // At most five digits, so the value always fits the int that Goods() converts it to; an empty
    // field converts to 0.
    edtBellLength->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edtBellLength));
    // Starts disabled to match the unticked chkIsTimeGood, whose toggled signal later switches it.
    edtBellLength->setEnabled(false);
    btnTimeSet = new QPushButton(QStringLiteral("..."), basic);
    btnTimeSet->setObjectName(QStringLiteral("btnTimeSet"));
    auto *bell = new QHBoxLayout;
    bell->addWidget(edtBellLength);
    bell->addWidget(new QLabel(QStringLiteral("分"), basic));
    bell->addWidget(btnTimeSet);
    grid->addWidget(new QLabel(QStringLiteral("钟长度"), basic), 11, 0);
    grid->addLayout(bell, 11, 1);
    PageControl1->addTab(basic, QStringLiteral("基本信息"));
    return basic;
}

// The panel of hand-held ordering notes, over the basic page at the name's left.
void TGoodsDialog::BuildNotesPanel(QWidget *basic)
{
    // The panel is a child of the page but is in no layout, so it floats over the other fields and
    // keeps the size adjustSize gives it.
    pnlNotes = new QFrame(basic);
    pnlNotes->setObjectName(QStringLiteral("pnlNotes"));
    pnlNotes->setFrameShape(QFrame::Box);
    pnlNotes->setAutoFillBackground(true);
    auto *notes = new QVBoxLayout(pnlNotes);
    notes->addWidget(new QLabel(QStringLiteral("使用点菜机注意:\n1、商品编号最多5位数字，且不能以0开头\n"
                                               "2、商品名称最多10个汉字\n3、价格最多9位有效数字\n4、单位最多2个汉字"),
                                pnlNotes));
    auto *closeNotes = new QPushButton(QStringLiteral("关闭"), pnlNotes);
    notes->addWidget(closeNotes);
    pnlNotes->adjustSize();
    pnlNotes->hide();
    connect(closeNotes, &QPushButton::clicked, pnlNotes, &QWidget::hide);
    connect(btnNotes, &QPushButton::clicked, this, [this] {
        // The position is worked out at each click because the layout may have moved the name
        // field. The panel's right edge meets the field's left edge, but never starts left of the
        // page: a field at x = 300 and a panel 250 wide give 50, while a field at x = 200 gives 0.
        pnlNotes->move(qMax(0, edtName->mapTo(pnlNotes->parentWidget(), QPoint(0, 0)).x() - pnlNotes->width()), 96);
        pnlNotes->setVisible(!pnlNotes->isVisible());
        // Siblings created later would otherwise be drawn over the panel.
        pnlNotes->raise();
    });
}

// Page 1: sizes 2 to 5.
void TGoodsDialog::BuildSizesPage()
{
    auto *specs = new QWidget(PageControl1);
    auto *specGrid = new QGridLayout(specs);
    specGrid->addWidget(new QLabel(QStringLiteral("规格型号"), specs), 0, 1);
    specGrid->addWidget(new QLabel(QStringLiteral("成本价格"), specs), 0, 2);
    specGrid->addWidget(new QLabel(QStringLiteral("销售价格"), specs), 0, 3);
    // Slot k is shown to the user as size k + 1 and sits in grid row k, under the headings in row
    // 0. Slot 1 therefore becomes cbbSpec2, edtStockM2 and edtSellM2.
    for (int k = 1; k < 5; ++k) {
        cbbSpec[k] = Combo(QStringLiteral("cbbSpec%1").arg(k + 1), specs);
        edtStockM[k] = MoneyEdit(QStringLiteral("edtStockM%1").arg(k + 1), specs);
        edtSellM[k] = MoneyEdit(QStringLiteral("edtSellM%1").arg(k + 1), specs);
        specGrid->addWidget(new QLabel(QStringLiteral("规格和价格%1").arg(k + 1), specs), k, 0);
        specGrid->addWidget(cbbSpec[k], k, 1);
        specGrid->addWidget(edtStockM[k], k, 2);
        specGrid->addWidget(edtSellM[k], k, 3);
    }
    // The empty row below the last size takes the spare height, which keeps the four rows together
    // at the top.
    specGrid->setRowStretch(5, 1);
    PageControl1->addTab(specs, QStringLiteral("规格和价格"));
}

// Page 2: the mobile terminal.
void TGoodsDialog::BuildMobilePage()
{
    auto *mobile = new QWidget(PageControl1);
    auto *mobileGrid = new QGridLayout(mobile);
    chkMobile = Check(QStringLiteral("chkMobile"), QStringLiteral("该菜品在移动自助点菜端可用"), mobile);
    // These two boxes are editable, so a text outside the list can be typed; btnOKClick then adds
    // it to m_lists.
    cbbMobileSc = Combo(QStringLiteral("cbbMobileSc"), mobile, true);
    cbbMobileWx = Combo(QStringLiteral("cbbMobileWx"), mobile, true);
    cbbMobileLd = Combo(QStringLiteral("cbbMobileLd"), mobile);
    // The record stores the index of this list, 0 to 3, so the order of the entries is part of the
    // data and must not change.
    cbbMobileLd->addItems(
        {QStringLiteral("不辣"), QStringLiteral("微辣"), QStringLiteral("中辣"), QStringLiteral("重辣")});
    chkTsGoods = Check(QStringLiteral("chkTsGoods"), QStringLiteral("特色菜"), mobile);
    chkTjGoods = Check(QStringLiteral("chkTjGoods"), QStringLiteral("推荐菜"), mobile);
    edtMobileXxsm = new QPlainTextEdit(mobile);
    edtMobileXxsm->setObjectName(QStringLiteral("edtMobileXxsm"));
    pnlPicture = new TPicturePanel(mobile);
    mobileGrid->addWidget(chkMobile, 0, 0, 1, 2);
    mobileGrid->addWidget(new QLabel(QStringLiteral("主    材："), mobile), 1, 0);
    mobileGrid->addWidget(cbbMobileSc, 1, 1);
    mobileGrid->addWidget(new QLabel(QStringLiteral("味    型："), mobile), 2, 0);
    mobileGrid->addWidget(cbbMobileWx, 2, 1);
    mobileGrid->addWidget(new QLabel(QStringLiteral("辣    度："), mobile), 3, 0);
    mobileGrid->addWidget(cbbMobileLd, 3, 1);
    mobileGrid->addWidget(chkTsGoods, 4, 0);
    mobileGrid->addWidget(chkTjGoods, 4, 1);
    mobileGrid->addWidget(new QLabel(QStringLiteral("详细说明"), mobile), 5, 0);
    mobileGrid->addWidget(edtMobileXxsm, 5, 1);
    mobileGrid->addWidget(pnlPicture, 0, 2, 6, 1);
    PageControl1->addTab(mobile, QStringLiteral("移动点菜设置"));
}

// "确定" and "取消".
void TGoodsDialog::BuildButtons(QVBoxLayout *layout)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TGoodsDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The name's quick code and the flags that enable or clear other fields.
void TGoodsDialog::ConnectFields()
{
    // Leaving the name field rewrites the quick code, replacing whatever was typed there by hand.
    // Setting the name from code does not emit this signal, so ShowGoods can load a stored code
    // that differs.
    connect(edtName, &QLineEdit::editingFinished, this,
            [this] { edtJM->setText(PinyinInitials(edtName->text().trimmed())); });
    connect(chkUseStock, &QCheckBox::toggled, this, [this](bool on) {
        edtStockUpper->setEnabled(on);
        edtStockLower->setEnabled(on);
    });
    // toggled fires only when the state changes, so the limits must be disabled by hand to match
    // the initially unticked box.
    edtStockUpper->setEnabled(false);
    edtStockLower->setEnabled(false);
    connect(chkIsTimeGood, &QCheckBox::toggled, edtBellLength, &QWidget::setEnabled);
    // clicked is used rather than toggled, so only the user's own click changes the other flags.
    // When ShowGoods ticks the box from code, the record's stored flags survive. Unticking the box
    // does not bring the earlier flags back.
    connect(chkIsDosage, &QCheckBox::clicked, this, [this](bool on) {
        if (on) {
            chkUseStock->setChecked(true);
            chkUseCookRoom->setChecked(false);
            chkModPrice->setChecked(false);
        }
        ApplyDosageState();
    });
    connect(chkIsSell, &QCheckBox::toggled, this, &TGoodsDialog::ApplyDosageState);
    connect(btnTimeSet, &QPushButton::clicked, this, [this] { OpenTimeSettings(this); });
}

// The units, sizes and mobile lists to choose from; a choice is taken once they are filled.
void TGoodsDialog::LoadChoiceLists()
{
    FillUnits();
    FillSpecs();
    m_lists = LoadMobileLists();
    cbbMobileSc->addItems(m_lists.Sc);
    cbbMobileWx->addItems(m_lists.Wx);
    // Filling an empty combo box selects its first entry, so the choice is cleared to keep a new
    // goods from silently getting one.
    cbbMobileSc->setCurrentIndex(-1);
    cbbMobileWx->setCurrentIndex(-1);
    // activated is emitted for a user's choice but not for setCurrentIndex, so refilling the lists
    // or loading a record does not open the dialogs for adding names.
    connect(cbbUnit, &QComboBox::activated, this, &TGoodsDialog::UnitChosen);
    for (int k = 0; k < 5; ++k)
        connect(cbbSpec[k], &QComboBox::activated, this, [this, k](int index) { SpecChosen(k, index); });
}

// Rebuilds the unit list with the "new" entry at index 0, the position UnitChosen tests for. An
// empty select, or a name that is not in the table, leaves nothing chosen.
void TGoodsDialog::FillUnits(const QString &select)
{
    cbbUnit->clear();
    cbbUnit->addItem(kNewUnitEntry);
    cbbUnit->addItems(NamesOf(QStringLiteral("select uName from GoodsUnit order by id")));
    cbbUnit->setCurrentIndex(select.isEmpty() ? -1 : cbbUnit->findText(select));
}

void TGoodsDialog::FillSpecs(const QString &select)
{
    const QStringList names = NamesOf(QStringLiteral("select sName from GoodsSpec order by id"));
    for (int k = 0; k < 5; ++k) {
        // clear() drops the choice, so each slot's text is remembered and looked up again
        // afterwards. A text that is not among the names read from the table leaves that slot
        // without a choice.
        const QString keep = cbbSpec[k]->currentText();
        cbbSpec[k]->clear();
        cbbSpec[k]->addItem(kNewSpecEntry);
        cbbSpec[k]->addItems(names);
        cbbSpec[k]->setCurrentIndex(keep.isEmpty() ? -1 : cbbSpec[k]->findText(keep));
    }
    (void)select;
}

// Entry 0 is a command, not a unit. It is replaced by the picked name after a refill, or by no
// choice when the dialog is cancelled, so that its caption does not end up in the record as a
// unit.
void TGoodsDialog::UnitChosen(int index)
{
    if (index != 0)
        return;
    QString name;
    if (PickGoodsUnit(name, this))
        FillUnits(name);
    else
        cbbUnit->setCurrentIndex(-1);
}

// Handles the "new" entry of one size slot; a normal size needs no work here.
void TGoodsDialog::SpecChosen(int slot, int index)
{
    if (index != 0)
        return;
    QString name;
    // Cleared before the refill, because FillSpecs keeps the current text of each slot and would
    // otherwise select the "new" entry again.
    cbbSpec[slot]->setCurrentIndex(-1);
    const bool picked = PickGoodsSpec(name, this);
    // All five slots share the same names, so they are refilled together, whether or not a name
    // was picked; the other slots keep their choices where the names still exist.
    FillSpecs();
    if (picked)
        cbbSpec[slot]->setCurrentIndex(cbbSpec[slot]->findText(name));
}

// chkIsSell is shown only for a dosage goods. The kitchen, price and commission flags are open
// unless the goods is a dosage one that is not sold. Disabling a box does not untick it, so
// Goods() still reads its state.
void TGoodsDialog::ApplyDosageState()
{
    const bool dosage = chkIsDosage->isChecked();
    chkIsSell->setVisible(dosage);
    const bool enabled = !dosage || chkIsSell->isChecked();
    for (QCheckBox *box : {chkUseCookRoom, chkModPrice, chkUseDeduct})
        box->setEnabled(enabled);
}

// Offers the types a goods can be put under, with each type's id as item data for Goods() to read.
// An id that is not found leaves nothing chosen.
void TGoodsDialog::SetTypes(const QList<TGoodsType> &types, int selected)
{
    edtType->clear();
    QString selectedName = selected == 0 ? kAllTypesName : QString();
    for (const TGoodsType &t : types) {
        // A leaf is a type that no other type names as its parent. With type 1 as the parent of 2
        // and 3, selecting 2 offers 2 and 3, while selecting 1 offers 1, 2 and 3, since the
        // selected type is kept even when it has children.
        const bool leaf =
            std::none_of(types.begin(), types.end(), [&](const TGoodsType &c) { return c.ParentId == t.Id; });
        if (t.Id == selected)
            selectedName = t.Name;
        if (leaf || t.Id == selected)
            edtType->addItem(t.Name, t.Id);
    }
    // An id of 0 stands for all types, which has no row in the list, so its entry is added at the
    // top.
    if (selected == 0)
        edtType->insertItem(0, kAllTypesName, 0);
    edtType->setCurrentIndex(edtType->findData(selected));
}

// Loads a record into the widgets. The type is not set here but by SetTypes. The choice lists must
// already be filled, which the constructor ensures.
void TGoodsDialog::ShowGoods(const TGoodsRecord &g, const QByteArray &picture)
{
    edtID->setText(g.Id);
    edtName->setText(g.Name);
    edtJM->setText(g.Jm);
    cbbUnit->setCurrentIndex(cbbUnit->findText(g.Unit));
    // A unit that is not in the list is added to this box only, not to the table; otherwise the
    // box would stay blank and saving would lose the stored unit.
    if (cbbUnit->currentIndex() < 0 && !g.Unit.isEmpty()) {
        cbbUnit->addItem(g.Unit);
        cbbUnit->setCurrentIndex(cbbUnit->count() - 1);
    }
    for (int k = 0; k < 5; ++k) {
        // Sizes missing from the list are added to their own slot for the same reason as the unit.
        if (!g.Spec[k].isEmpty() && cbbSpec[k]->findText(g.Spec[k]) < 0)
            cbbSpec[k]->addItem(g.Spec[k]);
        cbbSpec[k]->setCurrentIndex(g.Spec[k].isEmpty() ? -1 : cbbSpec[k]->findText(g.Spec[k]));
        edtStockM[k]->setText(PlainNumberText(g.StockM[k]));
        edtSellM[k]->setText(PlainNumberText(g.SellM[k]));
    }
    chkUseStock->setChecked(g.UseStock);
    edtStockUpper->setText(PlainNumberText(g.StockUpper));
    edtStockLower->setText(PlainNumberText(g.StockLower));
    // Setting the box from code does not run the clicked handler, so the visibility of chkIsSell
    // is brought up to date by ApplyDosageState when the dialog is shown.
    chkIsDosage->setChecked(g.IsDosage);
    chkIsSell->setChecked(g.IsSell);
    chkUseDeduct->setChecked(g.UseDeduct);
    chkModPrice->setChecked(g.ModPrice);
    chkUseCookRoom->setChecked(g.UseCookRoom);
    chkQtyNotSure->setChecked(g.QtyNotSure);
    chkTimeTag->setChecked(g.TimeTag);
    chkIsTimeGood->setChecked(g.IsTimeGood);
    edtBellLength->setText(QString::number(g.BellLength));
    edtManufact->setText(g.Manufact);
    edtMemo->setText(g.Memo);
    chkMobile->setChecked(g.Mobile);
    // These boxes are editable, so a stored text shows even when it is not among their entries.
    cbbMobileSc->setCurrentText(g.MobileSc);
    cbbMobileWx->setCurrentText(g.MobileWx);
    // Clamped to the four entries, so a stored 7 shows as the last one and a negative value as the
    // first.
    cbbMobileLd->setCurrentIndex(qBound(0, g.MobileLd, 3));
    edtMobileXxsm->setPlainText(g.MobileXxsm);
    chkTsGoods->setChecked(g.TsGoods);
    chkTjGoods->setChecked(g.TjGoods);
    pnlPicture->SetPicture(picture);
}

// Builds a record from the current state of the widgets on each call, so a change btnOKClick makes
// to a box shows up in the caller's later call.
TGoodsRecord TGoodsDialog::Goods() const
{
    TGoodsRecord g;
    g.Id = edtID->text().trimmed();
    // With nothing chosen the data is empty and converts to 0, the same id as the entry for all
    // types.
    g.TypeId = edtType->currentData().toInt();
    g.Name = edtName->text().trimmed();
    g.Jm = edtJM->text().trimmed();
    g.Unit = cbbUnit->currentText().trimmed();
    for (int k = 0; k < 5; ++k) {
        g.Spec[k] = cbbSpec[k]->currentText().trimmed();
        g.StockM[k] = MoneyOf(edtStockM[k]);
        g.SellM[k] = MoneyOf(edtSellM[k]);
    }
    g.UseStock = chkUseStock->isChecked();
    g.StockUpper = MoneyOf(edtStockUpper);
    g.StockLower = MoneyOf(edtStockLower);
    g.IsDosage = chkIsDosage->isChecked();
    // chkIsSell is hidden for a goods that is not a dosage one, so its state is ignored there and
    // the goods counts as sellable.
    g.IsSell = g.IsDosage ? chkIsSell->isChecked() : true;
    g.UseDeduct = chkUseDeduct->isChecked();
    g.ModPrice = chkModPrice->isChecked();
    g.UseCookRoom = chkUseCookRoom->isChecked();
    g.QtyNotSure = chkQtyNotSure->isChecked();
    g.TimeTag = chkTimeTag->isChecked();
    g.IsTimeGood = chkIsTimeGood->isChecked();
    g.BellLength = edtBellLength->text().toInt();
    g.Manufact = edtManufact->text().trimmed();
    g.Memo = edtMemo->text().trimmed();
    g.Mobile = chkMobile->isChecked();
    g.MobileSc = cbbMobileSc->currentText().trimmed();
    g.MobileWx = cbbMobileWx->currentText().trimmed();
    g.MobileLd = cbbMobileLd->currentIndex();
    g.MobileXxsm = edtMobileXxsm->toPlainText();
    g.TsGoods = chkTsGoods->isChecked();
    g.TjGoods = chkTjGoods->isChecked();
    return g;
}

QByteArray TGoodsDialog::Picture() const
{
    return pnlPicture->Picture();
}

// Returns the lists, including newly typed entries once btnOKClick has run, or null when the goods
// is not offered on the mobile terminal. The pointer refers to a member, so it is valid only as
// long as the dialog exists.
const TMobileLists *TGoodsDialog::MobileLists() const
{
    return chkMobile->isChecked() ? &m_lists : nullptr;
}

// Leaves the dialog open on a failed check or a declined question; accept() is reached only after
// both have passed.
void TGoodsDialog::btnOKClick()
{
    const TGoodsRecord g = Goods();
    const TGoodsCheck check = CheckGoods(g, edtType->currentText(), Mode == TEditKind::Add);
    if (!check.Message.isEmpty()) {
        if (check.Kind == TPromptKind::Error)
            ShowErrorDlg(check.Message);
        else if (check.Kind == TPromptKind::Warning)
            ShowWarningDlg(check.Message);
        else
            ShowInfoDlg(check.Message);
        // The page is switched first so that the field is in view when it gets the focus. The
        // field is looked up by object name, and an unknown name simply leaves the focus alone.
        PageControl1->setCurrentIndex(check.Page);
        if (auto *field = findChild<QWidget *>(check.Field))
            field->setFocus();
        return;
    }
    // A goods with a recipe may not count its own stock. Agreeing unticks the box, which a later
    // Goods() call picks up; declining returns to the dialog with the box still ticked.
    if (chkUseStock->isChecked() && GoodsHasRecipe(g.Id)) {
        if (ShowConfirmDlg(QStringLiteral("该项目下面有配料, 系统将自动去掉其[参与库存结算]属性, 是否确认去掉？"))
            != prOK)
            return;
        chkUseStock->setChecked(false);
    }
    // The lists offered on the mobile page take what was typed there.
    if (chkMobile->isChecked()) {
        // Each box is paired with a pointer to its list, so append changes m_lists itself. Empty
        // texts and exact duplicates are skipped.
        for (auto [box, list] : {std::pair{cbbMobileSc, &m_lists.Sc}, std::pair{cbbMobileWx, &m_lists.Wx}}) {
            const QString typed = box->currentText().trimmed();
            if (!typed.isEmpty() && !list->contains(typed))
                list->append(typed);
        }
    }
    accept();
}

void TGoodsDialog::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // The flags may have been loaded from code since the last update, so the dependent boxes are
    // refreshed each time the dialog is shown.
    ApplyDosageState();
    // A changed goods keeps its number: the row is found by it.
    edtID->setReadOnly(Mode != TEditKind::Add);
    (Mode == TEditKind::Add ? edtID : edtName)->setFocus();
}

// Makes Enter move through the main fields of the basic page like Tab. For other widgets, and for
// other keys, the base form decides.
void TGoodsDialog::FormKeyDown(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focus = focusWidget();
    const QList<QWidget *> movers{edtID, edtName, edtManufact, edtMemo, edtJM, edtSellM[0], edtStockM[0], cbbUnit};
    // The parent is tested as well, because the focus can be on an inner widget of a listed field
    // rather than on the field itself.
    if (enter && focus && (movers.contains(focus) || movers.contains(focus->parentWidget()))) {
        // The quick code is refreshed before the focus moves on, so it is already up to date when
        // the next field is reached.
        if (focus == edtName)
            edtJM->setText(PinyinInitials(edtName->text().trimmed()));
        focusNextChild();
        event->accept();
        return;
    }
    TBaseForm::FormKeyDown(event);
}
