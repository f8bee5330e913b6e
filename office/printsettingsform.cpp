/*
 * Builds three pages of print settings: the printers of goods by type, the kitchen ticket layout
 * and the member top-up receipt. The constructor fills the pages with stored values, then connects
 * the signals, then loads the type tree and the goods, so that filling the controls sets off none
 * of the slots in ConnectControls. Each page saves by its own button. The goods page writes at
 * once and lists again, the kitchen page works on top of m_layout, and the receipt page builds a
 * new record from its controls, some of which are reloaded whenever the paper width changes.
 */
#include "office/printsettingsform.h"

#include "foundation/housefont.h"
#include "controls/kwtreeview.h"
#include "controls/lookups/lookupfillers.h"
#include "devices/core/rawprinter.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "foundation/listpage.h"
#include "foundation/waitcursor.h"
#include "core/officesql.h"
#include "office/settingswidgets.h"
#include "reports/dmreports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The refusal of a logo picture: "" when its width times height is at most 250000 pixels. The
// size is read from the file's header before any picture is loaded.
QString LogoFault(const QString &file)
{
    const QSize size = QImageReader(file).size();
    // The size is invalid when the file cannot be opened, is no known picture, or is of a kind
    // whose size the reader cannot tell without decoding.
    if (!size.isValid())
        return QStringLiteral("图片无法读取！");
    // One side is widened to 64 bits before multiplying, since the product of two large sides,
    // such as 65536 by 65536, does not fit an int. 500 by 500 gives 250000 and passes; 501 by 500
    // gives 250500 and is refused.
    if (qint64(size.width()) * size.height() > 250000)
        return QStringLiteral("图片长*宽(单位像素)的乘积不能大于250000(500像素*500像素)！");
    return QString();
}

// The range is set before the value because QSpinBox pulls a value into the range in force. A
// stored copy count of 0 in a box of 1 to 99 therefore shows as 1, and is saved as 1.
QSpinBox *Spin(int low, int high, int value, const QString &name, QWidget *parent)
{
    auto *box = Named(new QSpinBox(parent), name);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

} // namespace

TPrintSettingsForm::TPrintSettingsForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_Print"));
    setWindowTitle(QStringLiteral("打印设置"));
    resize(860, 560);
    auto *layout = new QVBoxLayout(this);
    PageControl1 = Named(new QTabWidget(this), QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    BuildGoodsPrintersTab();
    BuildKitchenTab();
    BuildReceiptTab();
    // Comes after the three Build calls because it connects widgets from all three pages, whose
    // pointers are null until then.
    ConnectControls();
    LoadTypesAndGoods();
}

// "商品分类打印设置": the goods types, their goods and the printer to set for them.
void TPrintSettingsForm::BuildGoodsPrintersTab()
{
    // Made without a parent; addTab at the end gives it to the tab widget, which owns it from then
    // on. The other two pages are handled the same way.
    auto *goodsPage = new QWidget;
    auto *g = new QGridLayout(goodsPage);
    auto *typeBox = new QGroupBox(QStringLiteral("商品类别选择"), goodsPage);
    auto *typeLayout = new QVBoxLayout(typeBox);
    tvType = Named(new TKWTreeView(typeBox), QStringLiteral("tvType"));
    typeLayout->addWidget(tvType);
    g->addWidget(typeBox, 0, 0, 2, 1);
    cxGrid1 = Named(new THouseGrid(goodsPage), QStringLiteral("cxGridPrint"));
    cxGrid1->SetColumns({GridColumn(QStringLiteral("gID"), QStringLiteral("商品编号")),
                         GridColumn(QStringLiteral("gName"), QStringLiteral("商品名称"), 140),
                         GridColumn(QStringLiteral("gSellM"), QStringLiteral("单价"), 70, true, true),
                         GridColumn(QStringLiteral("gPrint1"), QStringLiteral("分厨打印设置"), 120),
                         GridColumn(QStringLiteral("gPrint2"), QStringLiteral("总厨打印设置"), 120),
                         GridColumn(QStringLiteral("gPrint3"), QStringLiteral("配菜打印设置"), 120)});
    g->addWidget(cxGrid1, 0, 1);
    auto *setRow = new QHBoxLayout;
    cbPrintKind = Named(new QComboBox(goodsPage), QStringLiteral("cbPrintKind"));
    // The order follows the columns gPrint1 to gPrint3 in the grid. SetPrinterClick passes the
    // position plus one, so 总厨打印机 at position 1 is sent as 2.
    cbPrintKind->addItems({QStringLiteral("分厨打印机"), QStringLiteral("总厨打印机"), QStringLiteral("配菜打印机")});
    cbPrinter = Named(new QComboBox(goodsPage), QStringLiteral("cbPrinter"));
    // The blank first entry makes it possible to send an empty printer name to SetGoodsPrinter.
    cbPrinter->addItem(QString());
    cbPrinter->addItems(InstalledPrinters());
    btnSetPrinter = PlainButton(QStringLiteral("设置打印机"), QStringLiteral("btnSetPrinter"), goodsPage);
    auto *exit1 = PlainButton(QStringLiteral("退出"), QStringLiteral("btnExit1"), goodsPage);
    setRow->addWidget(new QLabel(QStringLiteral("打印类别"), goodsPage));
    setRow->addWidget(cbPrintKind);
    setRow->addWidget(new QLabel(QStringLiteral("选择打印机"), goodsPage));
    setRow->addWidget(cbPrinter, 1);
    setRow->addWidget(btnSetPrinter);
    setRow->addWidget(exit1);
    g->addLayout(setRow, 1, 1);
    g->setColumnStretch(1, 3);
    PageControl1->addTab(goodsPage, QStringLiteral("商品分类打印设置"));
}

// "后厨打印参数设置": the kitchen-ticket layout as the station keeps it.
void TPrintSettingsForm::BuildKitchenTab()
{
    auto *kitchenPage = new QWidget;
    auto *k = new QGridLayout(kitchenPage);
    // Read before the controls are made, as they take their starting values from it;
    // SaveKitchenClick later uses it as the base of the record it saves.
    m_layout = ReadKitchenLayout();
    cbBackWidth = Named(new QComboBox(kitchenPage), QStringLiteral("cbBackWidth"));
    for (int w : KitchenWidths())
        cbBackWidth->addItem(QStringLiteral("%1mm").arg(w));
    // A stored width that is not in the list gives -1, which leaves the box without a selection;
    // SaveKitchenClick then falls back to 58.
    cbBackWidth->setCurrentIndex(static_cast<int>(KitchenWidths().indexOf(m_layout.Width)));
    mmBackTitle = Named(new QPlainTextEdit(m_layout.Title, kitchenPage), QStringLiteral("mmBackTitle"));
    mmBackTitle->setMaximumHeight(60);
    k->addWidget(new QLabel(QStringLiteral("打印宽度"), kitchenPage), 0, 0);
    k->addWidget(cbBackWidth, 0, 1);
    k->addWidget(new QLabel(QStringLiteral("小票标题"), kitchenPage), 0, 2);
    k->addWidget(mmBackTitle, 0, 3, 1, 3);
    const QString copyCaptions[] = {QStringLiteral("加单打印次数"), QStringLiteral("退单打印次数"),
                                    QStringLiteral("传菜打印次数"), QStringLiteral("催单打印次数"),
                                    QStringLiteral("等叫打印次数"), QStringLiteral("通知打印次数"),
                                    QStringLiteral("换台打印次数")};
    // Must keep the order of the captions above and of the pointer array in SaveKitchenClick. A
    // swap in just one of them would show or save a count under another ticket's name.
    const int copies[] = {m_layout.Append, m_layout.Cancel, m_layout.Send,  m_layout.Hasten,
                          m_layout.Listen, m_layout.Inform, m_layout.Barter};
    // Three caption and box pairs go in a row, starting at row 1. For i = 4 the row is 1 + 4 / 3 =
    // 2, the caption's column is (4 % 3) * 2 = 2 and the box stands in column 3. The seven pairs
    // end in row 3, so the next controls start at row 4.
    for (int i = 0; i < 7; ++i) {
        spCopies[i] = Spin(1, 99, copies[i], QStringLiteral("spCopies%1").arg(i + 1), kitchenPage);
        k->addWidget(new QLabel(copyCaptions[i], kitchenPage), 1 + i / 3, (i % 3) * 2);
        k->addWidget(spCopies[i], 1 + i / 3, (i % 3) * 2 + 1);
    }
    spBeginLine = Spin(0, 99, m_layout.BeginLine, QStringLiteral("spBeginLine"), kitchenPage);
    spEndLine = Spin(0, 99, m_layout.EndLine, QStringLiteral("spEndLine"), kitchenPage);
    spSignCount = Spin(0, 99, m_layout.SignCount, QStringLiteral("spSignCount"), kitchenPage);
    k->addWidget(new QLabel(QStringLiteral("打印前空"), kitchenPage), 4, 0);
    k->addWidget(spBeginLine, 4, 1);
    k->addWidget(new QLabel(QStringLiteral("打印后空"), kitchenPage), 4, 2);
    k->addWidget(spEndLine, 4, 3);
    k->addWidget(new QLabel(QStringLiteral("分割线(-)"), kitchenPage), 4, 4);
    k->addWidget(spSignCount, 4, 5);
    chkPrintMove =
        Named(new QCheckBox(QStringLiteral("调换餐台时打印信息至后厨"), kitchenPage), QStringLiteral("chkPrintMove"));
    chkPrintMove->setChecked(m_layout.PrintMove);
    chkCut = Named(new QCheckBox(QStringLiteral("启用后厨打印机切纸功能"), kitchenPage), QStringLiteral("chkCut"));
    chkCut->setChecked(m_layout.Cut);
    k->addWidget(chkPrintMove, 5, 0, 1, 3);
    k->addWidget(chkCut, 5, 3, 1, 3);
    const QString fontCaptions[] = {QStringLiteral("标题字体"), QStringLiteral("餐桌字体"), QStringLiteral("菜品字体"),
                                    QStringLiteral("结尾字体"), QStringLiteral("分割线字体")};
    for (int i = 0; i < 5; ++i) {
        btnFont[i] = PlainButton(fontCaptions[i], QStringLiteral("btnFont%1").arg(i + 1), kitchenPage);
        lblFont[i] = Named(new QLabel(QStringLiteral("字体范例"), kitchenPage), QStringLiteral("lblFont%1").arg(i + 1));
        // The sample label's own font holds the choice until it is saved: the font dialog starts
        // from it and SaveKitchenClick reads it back.
        lblFont[i]->setFont(ToQFont(m_layout.Fonts[i].Font));
        k->addWidget(btnFont[i], 6 + i, 0);
        k->addWidget(lblFont[i], 6 + i, 1, 1, 5);
        // i is captured by value because the click comes long after the loop has ended. Cancelling
        // the dialog leaves ok false and the sample unchanged.
        connect(btnFont[i], &QPushButton::clicked, this, [this, i] {
            bool ok = false;
            const QFont font = QFontDialog::getFont(&ok, lblFont[i]->font(), this);
            if (ok)
                lblFont[i]->setFont(font);
        });
    }
    auto *reportKind = Named(new QComboBox(kitchenPage), QStringLiteral("cbBackPrintStyle"));
    reportKind->addItem(QStringLiteral("默认报表"));
    k->addWidget(new QLabel(QStringLiteral("报表类型"), kitchenPage), 11, 0);
    k->addWidget(reportKind, 11, 1);
    btnSaveKitchen = PlainButton(QStringLiteral("保存"), QStringLiteral("btnSaveKitchen"), kitchenPage);
    k->addLayout(
        SaveExitRow(this, btnSaveKitchen, PlainButton(QStringLiteral("退出"), QStringLiteral("btnExit2"), kitchenPage)),
        12, 0, 1, 6);
    PageControl1->addTab(kitchenPage, QStringLiteral("后厨打印参数设置"));
}

// "会员充值打印": the member top-up receipt, with a page for each way of printing it.
void TPrintSettingsForm::BuildReceiptTab()
{
    auto *posPage = new QWidget;
    auto *r = new QVBoxLayout(posPage);
    const TTopUpReceipt receipt = ReadTopUpReceipt();
    cbPosStyle = Named(new QComboBox(posPage), QStringLiteral("cbPosStyle"));
    cbPosStyle->addItems(
        {QStringLiteral("不启用打印功能"), QStringLiteral("使用小票打印机打印"), QStringLiteral("使用票据打印机打印")});
    auto *styleRow = new QHBoxLayout;
    styleRow->addWidget(new QLabel(QStringLiteral("报表类型"), posPage));
    styleRow->addWidget(cbPosStyle, 1);
    r->addLayout(styleRow);
    PosPages = Named(new QStackedWidget(posPage), QStringLiteral("PosPages"));
    // The empty page stands for style 0, so that page numbers equal the positions in cbPosStyle: 0
    // no printing, 1 the printer page, 2 the report page. ConnectControls relies on this when it
    // wires the box straight to the stack.
    PosPages->addWidget(new QWidget);
    PosPages->addWidget(BuildReceiptPrinterPage(receipt));
    PosPages->addWidget(BuildReceiptReportPage(receipt));
    r->addWidget(PosPages, 1);
    btnSaveReceipt = PlainButton(QStringLiteral("保存"), QStringLiteral("btnSaveReceipt"), posPage);
    r->addLayout(
        SaveExitRow(this, btnSaveReceipt, PlainButton(QStringLiteral("退出"), QStringLiteral("btnExit3"), posPage)));
    PageControl1->addTab(posPage, QStringLiteral("会员充值打印"));
    // The box is not connected to the stack yet, so the page has to be chosen by hand on the next
    // line. A stored style outside 0 to 2 is moved to the nearer end.
    cbPosStyle->setCurrentIndex(std::clamp(receipt.PrintStyle, 0, 2));
    PosPages->setCurrentIndex(cbPosStyle->currentIndex());
    chkOpenBox->setChecked(receipt.OpenBox);
    chkCut2->setChecked(receipt.Cut);
    // Called directly because the width box's signal is not connected yet. It needs the controls
    // made by BuildReceiptPrinterPage, so it cannot come before that page is built.
    ShowReceiptWidthKeys();
}

// The receipt printed on a ticket or a bill printer.
QWidget *TPrintSettingsForm::BuildReceiptPrinterPage(const TTopUpReceipt &receipt)
{
    auto *printerPage = new QWidget;
    auto *pf = new QGridLayout(printerPage);
    cbPosPrinter = Named(new QComboBox(printerPage), QStringLiteral("cbPosPrinter"));
    cbPosPrinter->addItem(QStringLiteral("无"));
    cbPosPrinter->addItems(InstalledPrinters());
    // A stored printer that is no longer installed is not found and falls back to "无" at position
    // 0; saving then stores that text as the printer.
    const int printer = cbPosPrinter->findText(receipt.Printer);
    cbPosPrinter->setCurrentIndex(printer < 0 ? 0 : printer);
    cbPosWidth = Named(new QComboBox(printerPage), QStringLiteral("cbPosWidth"));
    cbPosWidth->addItems(TopUpWidthNames());
    // An unknown width selects the first entry, unlike the kitchen page, which shows none. The
    // names and the widths must run in the same order, since a position in one is used in the
    // other.
    cbPosWidth->setCurrentIndex(std::max<int>(0, TopUpWidths().indexOf(receipt.Width)));
    // The titles, the foot, the logo, the title size and the preview box get no values here: they
    // depend on the paper width and are filled by ShowReceiptWidthKeys. BuildReceiptTab sets the
    // cash box and cut boxes itself.
    chkTitle1 = Named(new QCheckBox(QStringLiteral("打印标题1"), printerPage), QStringLiteral("CheckBox_POS_Bt1"));
    mmTitle1 = Named(new QPlainTextEdit(printerPage), QStringLiteral("mm_PosTitle"));
    chkTitle2 = Named(new QCheckBox(QStringLiteral("打印标题2"), printerPage), QStringLiteral("CheckBox_Pos_Bt2"));
    mmTitle2 = Named(new QPlainTextEdit(printerPage), QStringLiteral("KWMemo_Pos_Bt2"));
    cbTitleSize = Named(new QComboBox(printerPage), QStringLiteral("KWComboBox_Pos_Font"));
    cbTitleSize->addItems(
        {QStringLiteral("普通"), QStringLiteral("倍高"), QStringLiteral("倍宽"), QStringLiteral("倍高宽")});
    chkFoot = Named(new QCheckBox(QStringLiteral("打印结尾"), printerPage), QStringLiteral("CheckBox_Pos_Jz"));
    mmFoot = Named(new QPlainTextEdit(printerPage), QStringLiteral("mm_PosFoot"));
    chkLogo = Named(new QCheckBox(QStringLiteral("结尾打印LOGO"), printerPage), QStringLiteral("CheckBox_Pos_Logo"));
    edtLogo = Named(new QLineEdit(printerPage), QStringLiteral("KWEdit_Pos_Logo"));
    btnLogo = PlainButton(QStringLiteral("..."), QStringLiteral("btnLogo"), printerPage);
    chkOpenBox = Named(new QCheckBox(QStringLiteral("结账时打开钱箱"), printerPage), QStringLiteral("cb_PosBox"));
    chkCut2 = Named(new QCheckBox(QStringLiteral("自动切纸"), printerPage), QStringLiteral("cb_PosCut"));
    chkShow =
        Named(new QCheckBox(QStringLiteral("打印时弹出预览窗口"), printerPage), QStringLiteral("KWCheckBox_Pos_Show"));
    spPosCopies = Spin(1, 99, receipt.Copies, QStringLiteral("ed_PrintCount"), printerPage);
    spPosBegin = Spin(0, 99, receipt.BeginLine, QStringLiteral("ed_PosBLine"), printerPage);
    spPosEnd = Spin(0, 99, receipt.EndLine, QStringLiteral("ed_PosELine"), printerPage);
    for (QPlainTextEdit *m : {mmTitle1, mmTitle2, mmFoot})
        m->setMaximumHeight(50);
    pf->addWidget(new QLabel(QStringLiteral("打 印 机"), printerPage), 0, 0);
    pf->addWidget(cbPosPrinter, 0, 1);
    pf->addWidget(new QLabel(QStringLiteral("打印宽度"), printerPage), 0, 2);
    pf->addWidget(cbPosWidth, 0, 3);
    pf->addWidget(chkTitle1, 1, 0);
    pf->addWidget(mmTitle1, 1, 1);
    pf->addWidget(new QLabel(QStringLiteral("标题1字体"), printerPage), 1, 2);
    pf->addWidget(cbTitleSize, 1, 3);
    pf->addWidget(chkTitle2, 2, 0);
    pf->addWidget(mmTitle2, 2, 1);
    pf->addWidget(chkFoot, 3, 0);
    pf->addWidget(mmFoot, 3, 1);
    pf->addWidget(chkLogo, 4, 0);
    pf->addWidget(edtLogo, 4, 1);
    pf->addWidget(btnLogo, 4, 2);
    pf->addWidget(chkOpenBox, 5, 0);
    pf->addWidget(chkCut2, 5, 1);
    pf->addWidget(chkShow, 5, 2, 1, 2);
    pf->addWidget(new QLabel(QStringLiteral("每次打印"), printerPage), 6, 0);
    pf->addWidget(spPosCopies, 6, 1);
    pf->addWidget(new QLabel(QStringLiteral("打印前空"), printerPage), 7, 0);
    pf->addWidget(spPosBegin, 7, 1);
    pf->addWidget(new QLabel(QStringLiteral("打印后空"), printerPage), 7, 2);
    pf->addWidget(spPosEnd, 7, 3);
    return printerPage;
}

// The receipt printed as a report.
QWidget *TPrintSettingsForm::BuildReceiptReportPage(const TTopUpReceipt &receipt)
{
    auto *reportPage = new QWidget;
    auto *rp = new QVBoxLayout(reportPage);
    btnDesign = PlainButton(QStringLiteral("自定义报表"), QStringLiteral("btnDesign"), reportPage);
    chkPreview = Named(new QCheckBox(QStringLiteral("启用打印前预览"), reportPage), QStringLiteral("Pt_Dyyl"));
    chkPreview->setChecked(receipt.Preview);
    rp->addWidget(btnDesign);
    rp->addWidget(chkPreview);
    rp->addStretch();
    return reportPage;
}

void TPrintSettingsForm::ConnectControls()
{
    connect(tvType, &QTreeWidget::currentItemChanged, this, &TPrintSettingsForm::ListGoods);
    connect(btnSetPrinter, &QPushButton::clicked, this, &TPrintSettingsForm::SetPrinterClick);
    connect(btnSaveKitchen, &QPushButton::clicked, this, &TPrintSettingsForm::SaveKitchenClick);
    connect(btnSaveReceipt, &QPushButton::clicked, this, &TPrintSettingsForm::SaveReceiptClick);
    connect(btnLogo, &QPushButton::clicked, this, &TPrintSettingsForm::LogoClick);
    // The box's position is used directly as the page number, so entries and pages must be added
    // or moved together.
    connect(cbPosStyle, &QComboBox::currentIndexChanged, PosPages, &QStackedWidget::setCurrentIndex);
    connect(cbPosWidth, &QComboBox::currentIndexChanged, this, &TPrintSettingsForm::ShowReceiptWidthKeys);
    connect(btnDesign, &QPushButton::clicked, this,
            [] { DesignReport(gAppPath + QStringLiteral("report/MemberMoney.fr3")); });
}

// The goods type tree, its root chosen, and that root's goods.
void TPrintSettingsForm::LoadTypesAndGoods()
{
    ReportingFailure([this] {
        TQuery types;
        LoadGoodsTypeTree(tvType, types);
    });
    // The tree may be empty, for instance after a failed load. There is then no current item, and
    // the goods are listed without a type filter.
    if (tvType->topLevelItemCount() > 0)
        tvType->setCurrentItem(tvType->topLevelItem(0));
    // Choosing the root already lists the goods through currentItemChanged; this call covers the
    // case where no item became current.
    ListGoods();
}

// An empty result means no filter, not that no type matches, and is returned both for the root and
// when nothing is chosen. For another node the list holds its own id and those that
// GetTreeStateIndexes gives for it: id 3 with "5,7" yields 3, 5, 7.
QList<int> TPrintSettingsForm::SelectedTypes() const
{
    QList<int> types;
    const QTreeWidgetItem *node = tvType->currentItem();
    if (!node || !node->parent())
        return types; // the root: every goods
    // The node's own id goes in first, so the list is never empty here, even when
    // GetTreeStateIndexes returns an empty string. Skipping empty parts keeps such a string from
    // adding an id of 0.
    types << NodeStateIndex(node);
    for (const QString &id : GetTreeStateIndexes(node).split(QLatin1Char(','), Qt::SkipEmptyParts))
        types << id.toInt();
    return types;
}

// Reads the chosen types anew on each call, so it serves both a change in the tree and the refresh
// after a printer has been set.
void TPrintSettingsForm::ListGoods()
{
    const QList<int> types = SelectedTypes();
    ReportingFailure([&] {
        TQuery q;
        const QString sql = QStringLiteral("select gID, gName, gSellM, gPrint1, gPrint2, gPrint3 from GoodsInfo"
                                           " where gIsSell = 1 and gName <> '最低消费补差'");
        // The type clause is left out for an empty list because = any() over an empty array
        // matches no row, and the root would then show nothing. Otherwise the ids travel as one
        // array parameter, so the statement stays the same for any number of types.
        if (types.isEmpty())
            OpenParams(q, QSqlDatabase(), sql + QStringLiteral(" order by gID"));
        else
            OpenParams(q, QSqlDatabase(),
                       sql + QStringLiteral(" and gTypeID = any(cast(:types as integer[])) order by gID"),
                       {{QStringLiteral("types"), IntArrayText(types)}});
        // Done inside the lambda because q lives only until its end, and so that a failure here is
        // reported like one of the query.
        cxGrid1->SetData(q);
    });
}

// The printer is set for the types chosen in the tree, whatever row is current in the grid; at the
// root the list passed is empty. The goods are then listed again, so the printer columns show what
// is stored, even after a failure.
void TPrintSettingsForm::SetPrinterClick()
{
    ReportingFailure(
        [this] { SetGoodsPrinter(cbPrintKind->currentIndex() + 1, cbPrinter->currentText(), SelectedTypes()); });
    ListGoods();
}

void TPrintSettingsForm::SaveKitchenClick()
{
    TWaitCursor wait;
    // Starting from the last read or saved layout keeps the values of fields that have no control
    // on the page.
    TKitchenLayout l = m_layout;
    l.Width = KitchenWidths().value(cbBackWidth->currentIndex(), 58);
    l.Title = mmBackTitle->toPlainText();
    int *copies[] = {&l.Append, &l.Cancel, &l.Send, &l.Hasten, &l.Listen, &l.Inform, &l.Barter};
    for (int i = 0; i < 7; ++i)
        *copies[i] = spCopies[i]->value();
    l.BeginLine = spBeginLine->value();
    l.EndLine = spEndLine->value();
    l.SignCount = spSignCount->value();
    l.PrintMove = chkPrintMove->isChecked();
    l.Cut = chkCut->isChecked();
    // Only the Font member of each entry is replaced; anything else in the entry comes from
    // m_layout.
    for (int i = 0; i < 5; ++i)
        l.Fonts[i].Font = ToFontSpec(lblFont[i]->font());
    // The report kind box offers a single entry, so the style is set outright rather than read
    // from it.
    l.PrintStyle = 0;
    try {
        // A result of false means that the settings record does not exist; other failures arrive
        // as EHallError. Both leave by return, before m_layout is touched.
        if (!SaveKitchenLayout(l)) {
            ShowTipBox(QStringLiteral("保存失败:") + QStringLiteral("后厨打印设置记录不存在！"));
            return;
        }
    } catch (const EHallError &e) {
        ShowTipBox(QStringLiteral("保存失败:") + e.Text());
        return;
    }
    // Taken over only after the save has succeeded, so that m_layout matches what is stored and a
    // failed attempt does not become the base of the next one.
    m_layout = l;
    ShowTipBox(QStringLiteral("保存成功！"));
}

// Fills the controls whose values go with the paper width. Width must be set before
// ReadTopUpWidthKeys is called, since it says which values to read, with 58 standing in when
// nothing is selected. Changing the width replaces entries in these controls that have not been
// saved, while the printer, copies, blank lines, cash box and cut settings stay as they are.
void TPrintSettingsForm::ShowReceiptWidthKeys()
{
    TTopUpReceipt r;
    r.Width = TopUpWidths().value(cbPosWidth->currentIndex(), 58);
    ReadTopUpWidthKeys(r);
    chkTitle1->setChecked(r.Title1);
    mmTitle1->setPlainText(r.Title1Text);
    chkTitle2->setChecked(r.Title2);
    mmTitle2->setPlainText(r.Title2Text);
    chkFoot->setChecked(r.Foot);
    mmFoot->setPlainText(r.FootText);
    chkLogo->setChecked(r.Logo);
    edtLogo->setText(r.LogoFile);
    // The box has four sizes, so the stored value is held to 0 to 3: a 7 shows as 倍高宽, a negative
    // value as 普通.
    cbTitleSize->setCurrentIndex(std::clamp(r.TitleSize, 0, 3));
    chkShow->setChecked(r.ShowPreview);
}

// The path in edtLogo changes only after LogoFault has accepted the file; cancelling, which gives
// an empty name, or a refusal keeps the earlier one.
void TPrintSettingsForm::LogoClick()
{
    const QString file =
        Prompts().FileName(TPromptKind::OpenFile, QStringLiteral("打开"), gAppPath, QStringLiteral("Bitmaps (*.bmp)"));
    if (file.isEmpty())
        return;
    const QString fault = LogoFault(file);
    if (!fault.isEmpty()) {
        ShowInfoDlg(fault);
        return;
    }
    edtLogo->setText(file);
}

// Collects the values of the printer and report pages whichever of them is in front, so switching
// the style does not lose the settings of the other page. The titles, foot and logo are saved with
// the width selected at this moment.
void TPrintSettingsForm::SaveReceiptClick()
{
    TTopUpReceipt r;
    r.PrintStyle = cbPosStyle->currentIndex();
    r.Printer = cbPosPrinter->currentText();
    r.Width = TopUpWidths().value(cbPosWidth->currentIndex(), 58);
    r.OpenBox = chkOpenBox->isChecked();
    r.Cut = chkCut2->isChecked();
    r.Preview = chkPreview->isChecked();
    // The ranges of the spin boxes guarantee 1 to 99 copies and 0 to 99 blank lines, so no further
    // test is needed.
    r.Copies = spPosCopies->value();
    r.BeginLine = spPosBegin->value();
    r.EndLine = spPosEnd->value();
    r.Title1 = chkTitle1->isChecked();
    r.Title1Text = mmTitle1->toPlainText();
    r.Title2 = chkTitle2->isChecked();
    r.Title2Text = mmTitle2->toPlainText();
    r.Foot = chkFoot->isChecked();
    r.FootText = mmFoot->toPlainText();
    r.Logo = chkLogo->isChecked();
    r.LogoFile = edtLogo->text();
    r.TitleSize = cbTitleSize->currentIndex();
    r.ShowPreview = chkShow->isChecked();
    SaveTopUpReceipt(r);
    ShowTipBox(QStringLiteral("保存成功！"));
}
