#include "members/memberqueryform.h"

#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwpngbutton.h"
#include "devices/receipts.h"
#include "foundation/formregistry.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "members/memberpointsform.h"
#include "members/membercolumns.h"
#include "service/memberchanges.h"
#include "members/memberlistpage.h"
#include "reports/frxreport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QString kSearch = kSearchFilterName;
const QString kBirthdayKind = QStringLiteral("cmbBirthdayKind");
const QString kMoveKind = QStringLiteral("cmbMoveKind");

// Member rights of the queries.
constexpr int kBirthdayRight = 16;
constexpr int kTransferRight = 17;
constexpr int kStatementRight = 18;

// A list of fixed entries (text, key) after the entry `allText` that sets no filter.
TReportFilter FixedFilter(const QString &name, const QString &caption, const QString &allText,
                          const QList<QPair<QString, QString>> &entries)
{
    QStringList rows;
    for (int i = 0; i < entries.size(); ++i)
        rows << QStringLiteral("(%1, '%2', '%3')").arg(i).arg(entries[i].first, entries[i].second);
    TReportFilter f;
    f.Name = name;
    f.Caption = caption;
    f.AllText = allText;
    f.ListSql = QStringLiteral("select t, k from (values ") + rows.join(QStringLiteral(", "))
                + QStringLiteral(") as entries(n, t, k) order by n");
    f.Width = 100;
    return f;
}

TReportView TopUpView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral(
        "select AppendMInfo.aDate, AppendMInfo.aMebID, Custom.cName, AppendMInfo.aMoneyAppe, AppendMInfo.aMoneyFact,"
        " AppendMInfo.aCompID, AppendMInfo.aAdmin, AppendMInfo.aClientName, Custom.cTel"
        " from AppendMInfo join Custom on AppendMInfo.aMebID = Custom.cId");
    // Top-ups are stamped with their day alone.
    v.Where = QStringLiteral("AppendMInfo.aDate between :FirstDay and :LastDay");
    v.Filters << TFilterUse{kSearch,
                            {QStringLiteral("AppendMInfo.aMebID"), QStringLiteral("Custom.cName"), QStringLiteral("Custom.cjm"),
                             QStringLiteral("AppendMInfo.aCompID"), QStringLiteral("AppendMInfo.aAdmin")}};
    TGridColumn phone = TextColumn(QStringLiteral("cTel"), QStringLiteral("固定电话"), 90);
    phone.Visible = false;
    v.Columns = {Counted(TextColumn(QStringLiteral("aDate"), QStringLiteral("充值日期"), 90), QStringLiteral("共有##0条记录")),
                 TextColumn(QStringLiteral("aMebID"), QStringLiteral("会员编号"), 100),
                 TextColumn(QStringLiteral("cName"), QStringLiteral("会员名称"), 90),
                 MoneyColumn(QStringLiteral("aMoneyAppe"), QStringLiteral("充值金额")),
                 MoneyColumn(QStringLiteral("aMoneyFact"), QStringLiteral("实收金额")),
                 TextColumn(QStringLiteral("aCompID"), QStringLiteral("充值所在机器"), 90),
                 TextColumn(QStringLiteral("aAdmin"), QStringLiteral("操作员")),
                 TextColumn(QStringLiteral("aClientName"), QStringLiteral("所在店名称"), 100),
                 phone};
    v.OrderBy = QStringLiteral("AppendMInfo.aDate, AppendMInfo.id");
    v.Template = QStringLiteral("FrMemDeposit");
    v.Title = QStringLiteral("会员充值查询");
    return v;
}

TReportView BirthdayView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral("select * from (") + MemberListSource() + QStringLiteral(") m");
    // Month and day as stored (a lunar birthday's lunar ones), compared as text: a range over
    // the new year finds nobody.
    v.Where = QStringLiteral("coalesce(cBirthday, '') <> '' and right(cBirthday, 5) between :FromDay and :ToDay");
    v.Filters << TFilterUse{kBirthdayKind, {QStringLiteral("cast(cBirthday_Zt as text)")}}
              << TFilterUse{kSearch,
                            {QStringLiteral("cId"), QStringLiteral("cName"), QStringLiteral("cjm"), QStringLiteral("slevel"),
                             QStringLiteral("cMobileTel"), QStringLiteral("cTel"), QStringLiteral("cAddr"),
                             QStringLiteral("cCompany"), QStringLiteral("cCardID")}};
    v.Columns = MemberListColumns();
    v.OrderBy = QStringLiteral("right(cBirthday, 5), cId");
    v.Template = QStringLiteral("FrMemTypeInfo");
    v.Title = QStringLiteral("会员生日查询");
    return v;
}

TReportView TransferView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral("select tOutMebID, tOutMebName, tInMebID, tInMebName, tDate, tMoney, tAdmin, tComputerID"
                              " from TransferInfo");
    // Stamped to the minute: the bounds have no seconds, so the begin day's first minute counts.
    v.DateColumn = QStringLiteral("tDate");
    v.Filters << TFilterUse{kSearch,
                            {QStringLiteral("tOutMebID"), QStringLiteral("tOutMebName"), QStringLiteral("tInMebID"),
                             QStringLiteral("tInMebName"), QStringLiteral("tAdmin"), QStringLiteral("tComputerID")}};
    v.Columns = {Counted(TextColumn(QStringLiteral("tOutMebID"), QStringLiteral("转出会员编号"), 100),
                         QStringLiteral("共有##0条记录")),
                 TextColumn(QStringLiteral("tOutMebName"), QStringLiteral("转出会员名称"), 90),
                 TextColumn(QStringLiteral("tInMebID"), QStringLiteral("转入会员编号"), 100),
                 TextColumn(QStringLiteral("tInMebName"), QStringLiteral("转入会员名称"), 90),
                 TextColumn(QStringLiteral("tDate"), QStringLiteral("转账日期"), 130),
                 MoneyColumn(QStringLiteral("tMoney"), QStringLiteral("转账金额")),
                 TextColumn(QStringLiteral("tAdmin"), QStringLiteral("经办人")),
                 TextColumn(QStringLiteral("tComputerID"), QStringLiteral("操作机器编号"), 90)};
    v.OrderBy = QStringLiteral("tDate");
    v.Template = QStringLiteral("FrMemTransfer");
    v.Title = QStringLiteral("会员转账查询");
    return v;
}

TReportView StatementMembersView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral("select cId, cName, cMoney from Custom");
    v.Filters << TFilterUse{kSearch,
                            {QStringLiteral("cId"), QStringLiteral("cName"), QStringLiteral("cjm"), QStringLiteral("cMobileTel"),
                             QStringLiteral("cTel"), QStringLiteral("cCardID")}};
    v.Columns = {Counted(TextColumn(QStringLiteral("cId"), QStringLiteral("会员编号"), 100), QStringLiteral("共有##0条记录")),
                 TextColumn(QStringLiteral("cName"), QStringLiteral("会员名称"), 90),
                 MoneyColumn(QStringLiteral("cMoney"), QStringLiteral("卡内余额"))};
    v.OrderBy = QStringLiteral("cId");
    return v;
}

// One member's movements: consumptions at what the bill received, top-ups at what was put on
// the card, transfers out and in. The union drops rows alike in every column (two equal
// top-ups of one day show once); a member's rows follow their date texts (a top-up's day sorts
// before the minutes of that day).
TReportView StatementMovesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Select = QStringLiteral(
        "select * from ("
        "select ReckonBF.bMebID as cMebId, Custom.cName, ReckonBF.bDate as cDate, ReckonBF.bIncomeM as cMoney,"
        " ReckonBF.bUser as cOperator, '消费' as cMemo"
        " from ReckonBF join Custom on Custom.cId = ReckonBF.bMebID where ReckonBF.bMebID = :cId"
        " union select AppendMInfo.aMebID, Custom.cName, AppendMInfo.aDate, AppendMInfo.aMoneyAppe, AppendMInfo.aAdmin,"
        " '充值' from AppendMInfo join Custom on Custom.cId = AppendMInfo.aMebID where AppendMInfo.aMebID = :cId"
        " union select tOutMebID, tOutMebName, tDate, tMoney, tAdmin, '转出' from TransferInfo where tOutMebID = :cId"
        " union select tInMebID, tInMebName, tDate, tMoney, tAdmin, '转入' from TransferInfo where tInMebID = :cId"
        ") as moves");
    v.Filters << TFilterUse{kMoveKind, {QStringLiteral("cMemo")}};
    v.OrderBy = QStringLiteral("cMebId, cDate, cMemo");
    v.Few = true;
    v.Columns = {Counted(TextColumn(QStringLiteral("cMebId"), QStringLiteral("会员编号"), 100), QStringLiteral("共有###0条记录")),
                 TextColumn(QStringLiteral("cName"), QStringLiteral("会员姓名"), 90),
                 TextColumn(QStringLiteral("cDate"), QStringLiteral("日期"), 130),
                 MoneyColumn(QStringLiteral("cMoney"), QStringLiteral("金额")),
                 TextColumn(QStringLiteral("cOperator"), QStringLiteral("操作员")),
                 TextColumn(QStringLiteral("cMemo"), QStringLiteral("备注"), 60)};
    v.Template = QStringLiteral("FrMemCheckAcc");
    v.Title = QStringLiteral("储值卡变动查询");
    return v;
}

TKWComboBox *NumberCombo(const QString &name, int last, QWidget *parent)
{
    auto *box = new TKWComboBox(parent);
    box->setObjectName(name);
    box->SetStyle(csDropDownList);
    for (int i = 1; i <= last; ++i)
        box->addItem(QString::number(i));
    box->setFixedWidth(50);
    return box;
}

int Chosen(const TKWComboBox *box)
{
    return box->currentText().toInt();
}

} // namespace

TReportFilter SearchFilter(const QString &caption)
{
    TReportFilter f;
    f.Kind = TReportFilter::fkText;
    f.Name = kSearchFilterName;
    f.Caption = caption;
    f.Width = 140;
    return f;
}

QString MonthDayText(int month, int day)
{
    return QStringLiteral("%1-%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

TMemberQueryForm::TMemberQueryForm(const QString &caption, const QString &name, int right, bool withRange,
                                   QWidget *parent)
    : TReportForm(caption, parent), m_right(right)
{
    setObjectName(name);
    // The member forms' close button, shown by a back-office tab only.
    btnClose->setObjectName(QStringLiteral("KWPNGButton8"));
    btnClose->hide();
    if (!withRange) {
        HideRange();
        return;
    }
    dtpBeginTime->hide();
    dtpEndTime->hide();
    for (QLabel *label : BitBtn1->parentWidget()->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("日期："))
            label->setText(QStringLiteral("查询日期"));
}

void TMemberQueryForm::FirstShown()
{
    dtpBegin->SetDate(dtpEnd->Date());
}

void TMemberQueryForm::RunQuery()
{
    if (m_right >= 0 && !MemberActionAllowed(m_right))
        return;
    RunMemberQuery();
}

void TMemberQueryForm::RunMemberQuery()
{
    TReportForm::RunQuery();
    cxGrid1->View()->setFocus();
}

QString TMemberQueryForm::FirstDay() const
{
    return dtpBegin->Date().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString TMemberQueryForm::LastDay() const
{
    return dtpEnd->Date().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QPair<QString, QString> TMemberQueryForm::PrintRange() const
{
    if (dtpBegin->isHidden())
        return {};
    return {FirstDay(), LastDay()};
}

// ---------------------------------------------------------------------------------------------

TTopUpQuery::TTopUpQuery(QWidget *parent)
    : TMemberQueryForm(QStringLiteral("会员充值查询"), QStringLiteral("F_MoneyJl"), -1, true, parent)
{
    AddFilter(SearchFilter());
    cxGrid1 = AddGrid(TopUpView(), this);
    Body->addWidget(cxGrid1);
    cxGrid1->PopupMenu->addAction(QStringLiteral("补 打 小 票"), this, [this] { ReprintClick(); });
}

void TTopUpQuery::RunMemberQuery()
{
    OpenGrid(cxGrid1, {{QStringLiteral("FirstDay"), FirstDay()}, {QStringLiteral("LastDay"), LastDay()}});
    cxGrid1->View()->setFocus();
}

void TTopUpQuery::ReprintClick()
{
    if (!cxGrid1->HasRows() || cxGrid1->CurrentRow() < 0)
        return;
    TMemberMoney_Print receipt;
    receipt.CardNo = cxGrid1->CurrentText(QStringLiteral("aMebID"));
    receipt.MemberName = cxGrid1->CurrentText(QStringLiteral("cName"));
    receipt.Phone = cxGrid1->CurrentText(QStringLiteral("cTel"));
    receipt.Date = cxGrid1->CurrentText(QStringLiteral("aDate"));
    receipt.Operator = cxGrid1->CurrentText(QStringLiteral("aAdmin"));
    receipt.Received = Money::FromVariant(cxGrid1->CurrentValue(QStringLiteral("aMoneyFact")));
    receipt.Stored = Money::FromVariant(cxGrid1->CurrentValue(QStringLiteral("aMoneyAppe")));
    try {
        // The balance of today, not the one after that top-up.
        receipt.Balance = GetMemberBalance(receipt.CardNo);
        PrintTopUpReceipt(receipt);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
}

// ---------------------------------------------------------------------------------------------

TMemberBirthdayQuery::TMemberBirthdayQuery(QWidget *parent)
    : TMemberQueryForm(QStringLiteral("会员生日查询"), QStringLiteral("F_MemberBirthday"), kBirthdayRight, false, parent)
{
    TReportFilter kind = FixedFilter(kBirthdayKind, QStringLiteral("生日类型"), QStringLiteral("所有"),
                                     {{QStringLiteral("公历"), QStringLiteral("1")}, {QStringLiteral("农历"), QStringLiteral("2")}});
    kind.Requery = true;
    AddFilter(kind);
    QWidget *bar = BitBtn1->parentWidget();
    cmbFromMonth = NumberCombo(QStringLiteral("cmbFromMonth"), 12, bar);
    cmbFromDay = NumberCombo(QStringLiteral("cmbFromDay"), 31, bar);
    cmbToMonth = NumberCombo(QStringLiteral("cmbToMonth"), 12, bar);
    cmbToDay = NumberCombo(QStringLiteral("cmbToDay"), 31, bar);
    int at = FilterLayout->indexOf(BitBtn1);
    for (QWidget *w : std::initializer_list<QWidget *>{
             new QLabel(QStringLiteral("生日起始日期"), bar), cmbFromMonth, new QLabel(QStringLiteral("月"), bar), cmbFromDay,
             new QLabel(QStringLiteral("日 至"), bar), cmbToMonth, new QLabel(QStringLiteral("月"), bar), cmbToDay,
             new QLabel(QStringLiteral("日"), bar)})
        FilterLayout->insertWidget(at++, w);
    // This month's birthdays to begin with.
    const int month = CurrentDateTime().date().month();
    cmbFromMonth->SetItemIndex(month - 1);
    cmbFromDay->SetItemIndex(0);
    cmbToMonth->SetItemIndex(month - 1);
    cmbToDay->SetItemIndex(30);
    AddFilter(SearchFilter());
    cxGrid1 = AddGrid(BirthdayView(), this);
    Body->addWidget(cxGrid1);
}

void TMemberBirthdayQuery::RunMemberQuery()
{
    OpenGrid(cxGrid1, {{QStringLiteral("FromDay"), MonthDayText(Chosen(cmbFromMonth), Chosen(cmbFromDay))},
                       {QStringLiteral("ToDay"), MonthDayText(Chosen(cmbToMonth), Chosen(cmbToDay))}});
}

QPair<QString, QString> TMemberBirthdayQuery::PrintRange() const
{
    const auto text = [](const TKWComboBox *month, const TKWComboBox *day) {
        return month->currentText() + QStringLiteral("月") + day->currentText() + QStringLiteral("日");
    };
    return {text(cmbFromMonth, cmbFromDay), text(cmbToMonth, cmbToDay)};
}

// ---------------------------------------------------------------------------------------------

TMemberTransferQuery::TMemberTransferQuery(QWidget *parent)
    : TMemberQueryForm(QStringLiteral("会员转账查询"), QStringLiteral("F_MemberAccount"), kTransferRight, true, parent)
{
    AddFilter(SearchFilter());
    cxGrid1 = AddGrid(TransferView(), this);
    Body->addWidget(cxGrid1);
}

// ---------------------------------------------------------------------------------------------

TCardStatementQuery::TCardStatementQuery(QWidget *parent)
    : TMemberQueryForm(QStringLiteral("储值卡变动查询"), QStringLiteral("F_MemberMoneyCheck"), kStatementRight, false,
                       parent)
{
    AddFilter(SearchFilter(QStringLiteral("查询条件")));
    auto *split = new QSplitter(Qt::Horizontal, this);
    cxGrid1 = AddGrid(StatementMembersView(), split, true);
    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *kindBar = new QHBoxLayout;
    kindBar->addWidget(new QLabel(QStringLiteral("储值变动明细"), right));
    kindBar->addStretch();
    rightLayout->addLayout(kindBar);
    // The kind of movement sits above the movements; a change reads them again.
    AddFilter(FixedFilter(kMoveKind, QStringLiteral("显示："), QStringLiteral("全部记录"),
                          {{QStringLiteral("会员消费"), QStringLiteral("消费")},
                           {QStringLiteral("会员充值"), QStringLiteral("充值")},
                           {QStringLiteral("储值卡转出"), QStringLiteral("转出")},
                           {QStringLiteral("储值卡转入"), QStringLiteral("转入")}}));
    TKWComboBox *kind = Combo(kMoveKind);
    const int at = FilterLayout->indexOf(kind);
    QWidget *caption = FilterLayout->itemAt(at - 1)->widget();
    FilterLayout->removeWidget(caption);
    FilterLayout->removeWidget(kind);
    caption->setParent(right);
    kind->setParent(right);
    kindBar->insertWidget(1, caption);
    kindBar->insertWidget(2, kind);
    cxGrid2 = AddGrid(StatementMovesView(), right);
    rightLayout->addWidget(cxGrid2);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    Body->addWidget(split);
    LinkDetail(cxGrid1, cxGrid2, {QStringLiteral("cId")});
    connect(kind, &TKWCustomComboBox::OnChange, this, [this] { ReadDetail(cxGrid1, cxGrid2, {QStringLiteral("cId")}); });
}

void TCardStatementQuery::RunMemberQuery()
{
    OpenGrid(cxGrid1);
    ReadDetail(cxGrid1, cxGrid2, {QStringLiteral("cId")});
    cxGrid1->View()->setFocus();
}

void RegisterAccountQueryForms()
{
    RegisterFormClass(QStringLiteral("TF_MoneyJl"), [] { return new TTopUpQuery; });
    RegisterFormClass(QStringLiteral("TF_MemberBirthday"), [] { return new TMemberBirthdayQuery; });
    RegisterFormClass(QStringLiteral("TF_MemberAccount"), [] { return new TMemberTransferQuery; });
    RegisterFormClass(QStringLiteral("TF_MemberMoneyCheck"), [] { return new TCardStatementQuery; });
}
