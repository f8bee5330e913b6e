/*
 * Builds a member list page in which a search text and a level box choose the rows of the upper
 * grid, and a click on a row loads that member's bills into the lower grid. OpenRows turns the two
 * search inputs into the list query whenever the list is read. Editing, top-up, transfer, card
 * change and password check a member right, run a dialog and, once it succeeds, go through
 * ReloadAt, so that list and bills return to the member concerned. Adding, deleting and importing
 * end in a plain Reload, because there is no old row to go back to or no single member was
 * touched.
 */
#include "members/membersform.h"

#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwpngbutton.h"
#include "controls/lookups/lookupfillers.h"
#include "devices/cardreaders.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "members/membercardchangedialog.h"
#include "members/memberpassworddialog.h"
#include "members/membercolumns.h"
#include "service/memberchanges.h"
#include "members/memberdialog.h"
#include "members/memberimportform.h"
#include "members/desktopupform.h"
#include "members/membertransferform.h"

#include <QDir>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>

namespace {

// Member rights of the list's actions.
enum { kEditRight = 1, kDeleteRight, kTopUpRight, kTransferRight, kCardRight, kExcelRight, kPasswordRight };

// Widens the grid's column to the longest text of all its rows, as the item delegate draws a
// cell (its text margins and the grid line); a column already wide enough stays. Every row is
// measured, not only those in the viewport: the list is first read before it is laid out.
void WidenToContents(THouseGrid *grid, int column)
{
    const QTableView *view = grid->View();
    const QFontMetrics cells(view->font());
    // The focus margin plus one pixel counts on both sides, and one more pixel is for the grid
    // line: a style margin of 2 gives 2 * (2 + 1) + 1 = 7.
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 1;
    const QAbstractItemModel *rows = grid->Model();
    int need = 0;
    // The scan stops after 10000 rows to bound its cost, so a longer list is sized by its first
    // 10000 rows. An empty list leaves need at 0 and the column as it is.
    for (int r = 0, n = std::min(rows->rowCount(), 10000); r < n; ++r)
        need = std::max(need, cells.horizontalAdvance(rows->index(r, column).data().toString()) + margin);
    if (grid->ColumnWidth(column) < need)
        view->horizontalHeader()->resizeSection(column, need);
}

} // namespace

// Extends the toolbar, menu and search line that the base page has already made, then moves the
// base page's grid into a splitter above the bills. Signals that read the list are connected last,
// so that filling the controls here does not start a query.
TMembersForm::TMembersForm(QWidget *parent)
    : TMemberListPage(QStringLiteral("会员基本信息"), QStringLiteral("F_MemberInfo.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_MemberInfo"));
    resize(1000, 640);
    DropRefresh();
    // These entries are found by position, so the base page's menu must already hold at least four
    // actions in this order. Inserting one before them there would put the captions on the wrong
    // commands.
    PopupMenu1->actions().at(1)->setText(QStringLiteral("添加"));
    PopupMenu1->actions().at(2)->setText(QStringLiteral("修改"));
    PopupMenu1->actions().at(3)->setText(QStringLiteral("删除"));
    btnTopUp = AddCommand(QStringLiteral("充值"), QStringLiteral("btnTopUp"), QStringLiteral("充值"),
                          [this] { TopUpClick(); });
    btnTransfer = AddCommand(QStringLiteral("转账"), QStringLiteral("btnTransfer"), QStringLiteral("转账"),
                             [this] { TransferClick(); });
    btnChangeCard =
        AddCommand(QStringLiteral("换卡"), QStringLiteral("btnChangeCard"), QString(), [this] { ChangeCardClick(); });
    btnPassword =
        AddCommand(QStringLiteral("密码"), QStringLiteral("btnPassword"), QString(), [this] { PasswordClick(); });
    // The menu reads "密码" before "换卡".
    PopupMenu1->addAction(QStringLiteral("密码"), this, [this] { PasswordClick(); });
    PopupMenu1->addAction(QStringLiteral("换卡"), this, [this] { ChangeCardClick(); });
    PopupMenu1->addAction(QStringLiteral("导入"), this, [this] { ImportClick(); });
    PopupMenu1->addAction(QStringLiteral("导出"), this, [this] { ExportClick(); });
    PopupMenu1->addAction(QStringLiteral("打印"), this, [this] { PrintClick(true); });
    ExcelMenu = new QMenu(this);
    ExcelMenu->addAction(QStringLiteral("导出全部会员资料(Excel)"), this, [this] { ExportClick(); });
    ExcelMenu->addAction(QStringLiteral("导入会员资料(Excel)"), this, [this] { ImportClick(); });
    // The lambda reads btnExcel through this at click time, when the assignment is long done. The
    // point (0, height) opens the menu flush with the button's lower left corner.
    btnExcel = AddCommand(QStringLiteral("导入导出"), QStringLiteral("btnExcel"), QString(),
                          [this] { ExcelMenu->popup(btnExcel->mapToGlobal(QPoint(0, btnExcel->height()))); });
    AddPrintButton([this](bool preview) { PrintClick(preview); });
    CloseButtonLast();

    QHBoxLayout *search = AddSearchLine(QStringLiteral("会员编号(名称)查询 "));
    KWComboBox1 = new TKWComboBox(this);
    KWComboBox1->setObjectName(QStringLiteral("KWComboBox1"));
    KWComboBox1->SetStyle(csDropDownList);
    KWComboBox1->AddItemEx(QStringLiteral("所有级别"));
    // The extra values run parallel to the captions: entry 0, all levels, gets an empty string, so
    // the level codes filled in next line up with their names from index 1 on.
    KWComboBox1->ItemsEx() = QStringList{QString()};
    // A failure to read the levels is reported without ending the constructor, and the form still
    // opens with the entry for all levels.
    ReportingFailure([this] { FillMemberLevelCombo(KWComboBox1); });
    KWComboBox1->SetItemIndex(0);
    search->addWidget(new QLabel(QStringLiteral("会员级别"), this));
    search->addWidget(KWComboBox1);

    const auto col = [](const char *field, const char *caption, int width, bool visible = true, bool money = false) {
        return GridColumn(QString::fromUtf8(field), QString::fromUtf8(caption), width, visible, money);
    };
    cxGrid1->SetColumns(MemberListColumns());

    // The bills below the members, in a panel whose height the person drags.
    auto *splitter = new QSplitter(Qt::Vertical, this);
    // The base page has put the grid into Body. It leaves that layout before the splitter takes it
    // over, since a widget has one place at a time.
    Body->removeWidget(cxGrid1);
    splitter->addWidget(cxGrid1);
    auto *lower = new QWidget(splitter);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(lower);
    Label1->setObjectName(QStringLiteral("Label1"));
    lowerLayout->addWidget(Label1);
    cxGrid2 = new THouseGrid(lower);
    cxGrid2->setObjectName(QStringLiteral("F_MemberInfo.cxGrid2"));
    // The two trailing flags of col are visible and money, so 80, true, true is a shown money
    // column, while bMebID with a single false starts hidden.
    cxGrid2->SetColumns({Counted(col("bID", "单据号", 120), QStringLiteral("共有###0条记录")),
                         col("bDate", "结账日期", 130), col("bConsumeM", "消费金额", 80, true, true),
                         col("bIncomeM", "实收金额", 80, true, true), col("bPosID", "POS机编号", 70),
                         col("bRoomID", "餐厅", 60), col("bTableID", "餐台", 60), col("bManNum", "宾客人数", 60),
                         col("bUser", "开单人", 60), col("bWaiter", "服务员", 90),
                         col("bMebID", "会员编号", 80, false)});
    lowerLayout->addWidget(cxGrid2);
    splitter->addWidget(lower);
    Body->addWidget(splitter, 1);
    auto *columns = new QMenu(cxGrid2);
    columns->addAction(QStringLiteral("设置显示列"), this, [this] { ChooseGridColumns(cxGrid2); });
    cxGrid2->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the signal's position is in viewport coordinates, hence the mapping
    // through viewport() and not through the view, which would shift the menu by the header.
    connect(cxGrid2->View(), &QWidget::customContextMenuRequested, this,
            [this, columns](const QPoint &at) { columns->popup(cxGrid2->View()->viewport()->mapToGlobal(at)); });

    // Connected after SetItemIndex(0) above, so that choosing the first entry during construction
    // does not read the list.
    connect(KWComboBox1, &TKWCustomComboBox::OnChange, this, [this] { Reload(); });
    // The clicked signal comes from the mouse, not from moving the current row with the keys, so
    // walking through the list does not query the bills of each member passed.
    connect(cxGrid1->View(), &QAbstractItemView::clicked, this, [this] { ShowBills(); });
    // Card numbers run long ("MI0126121500001"): the number column shows each whole.
    connect(cxGrid1->Model(), &QAbstractItemModel::rowsInserted, this, [this] { WidenToContents(cxGrid1, 0); });
}

// Index 0 (all levels) and -1 (nothing chosen) both pass an empty level; from index 1 on the
// parallel extra value is passed. The focus then returns to the search text, ready for the next
// search.
void TMembersForm::OpenRows(TQuery &query)
{
    OpenMemberList(query, KWEdit1->text(),
                   KWComboBox1->ItemIndex() > 0 ? KWComboBox1->ItemEx(KWComboBox1->ItemIndex()) : QString());
    KWEdit1->setFocus();
}

void TMembersForm::ShowBills()
{
    // Without a current row the label and the bills stay as they are.
    if (!HasRow())
        return;
    const QString cardNo = Current(QStringLiteral("cId"));
    Label1->setText(QStringLiteral("会员编号：") + cardNo + QStringLiteral(",会员名称：")
                    + Current(QStringLiteral("cName")) + QStringLiteral(" 的相关消费信息。"));
    ReportingFailure([&] {
        TQuery bills;
        OpenMemberBills(bills, cardNo);
        cxGrid2->SetData(bills);
    });
}

// The order matters: Reload replaces the rows, Locate finds the member among the new ones, and
// ShowBills reads the row that is then current. Callers take the card number before the reload,
// while the old row can still be read.
void TMembersForm::ReloadAt(const QString &cardNo)
{
    Reload();
    Locate(QStringLiteral("cId"), cardNo);
    ShowBills();
}

void TMembersForm::AddClick()
{
    // Adding shares the right of editing. The empty card number tells the dialog that there is no
    // existing member to load.
    if (MemberActionAllowed(kEditRight) && RunMemberDialog(QString()))
        Reload();
}

void TMembersForm::EditClick()
{
    if (!MemberActionAllowed(kEditRight) || !HasRow())
        return;
    const QString cardNo = Current(QStringLiteral("cId"));
    if (RunMemberDialog(cardNo))
        ReloadAt(cardNo);
}

void TMembersForm::DeleteClick()
{
    if (!MemberActionAllowed(kDeleteRight) || !HasRow())
        return;
    if (ShowConfirmDlg(QStringLiteral("您确认要删除您所选的记录吗?")) != prOK)
        return;
    // The list is read again only if the deletion raised no failure. A plain Reload suffices, as
    // the deleted member has no row to return to.
    if (ReportingFailure([this] { DeleteMember(Current(QStringLiteral("cId")), Current(QStringLiteral("cName"))); }))
        Reload();
}

void TMembersForm::TopUpClick()
{
    if (!MemberActionAllowed(kTopUpRight) || !HasRow())
        return;
    const QString cardNo = Current(QStringLiteral("cId"));
    if (RunAddMoney(cardNo))
        ReloadAt(cardNo);
}

// A current row is required but is not handed over: the dialog picks both members itself.
// Afterwards the list moves to the member the money came from, which need not be the one that was
// selected before.
void TMembersForm::TransferClick()
{
    if (!MemberActionAllowed(kTransferRight) || !HasRow())
        return;
    TMemberTransferForm dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        ReloadAt(dialog.Source->Member.CardNo);
}

void TMembersForm::ChangeCardClick()
{
    if (!MemberActionAllowed(kCardRight) || !HasRow())
        return;
    TMemberCardChangeDialog dialog(this);
    // Two outcomes stop the command before the dialog opens: a failure while reading, which is
    // reported, and a member that was not found, which leaves found false.
    bool found = false;
    if (!ReportingFailure([&] { found = dialog.ShowMember(Current(QStringLiteral("cId"))); }) || !found)
        return;
    if (dialog.exec() == QDialog::Accepted)
        ReloadAt(dialog.NewNumber);
}

void TMembersForm::PasswordClick()
{
    if (!MemberActionAllowed(kPasswordRight) || !HasRow())
        return;
    TMemberPasswordDialog dialog(this);
    const QString cardNo = Current(QStringLiteral("cId"));
    dialog.edtCardNo->setText(cardNo);
    dialog.edtName->setText(Current(QStringLiteral("cName")));
    if (dialog.exec() == QDialog::Accepted)
        ReloadAt(cardNo);
}

void TMembersForm::ImportClick()
{
    if (!MemberActionAllowed(kExcelRight))
        return;
    TMemberImportForm dialog(this);
    dialog.exec();
    // Reads the list whatever the dialog returned, because its result does not tell here whether
    // rows were imported.
    Reload();
}

void TMembersForm::ExportClick()
{
    if (MemberActionAllowed(kExcelRight))
        ExportGridToXls(cxGrid1, this);
}

void TMembersForm::PrintClick(bool preview)
{
    PrintList(QDir(gAppPath).filePath(QStringLiteral("report/FrMemInfo.fr3")), preview);
}

void TMembersForm::FormKeyDown(QKeyEvent *event)
{
    // Without member cards in use F12 goes on to the base page. With them the key is consumed even
    // if no card is read, and a successful read searches at once with the text in KWEdit1.
    if (event->key() == Qt::Key_F12 && gUseMemberCard) {
        event->accept();
        if (ReadMemberCard(this, KWEdit1))
            Reload();
        return;
    }
    TMemberListPage::FormKeyDown(event);
}
