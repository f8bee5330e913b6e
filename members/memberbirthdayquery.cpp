/*
 * Finds members by the month and day of their birthday and lists them in a report grid. The
 * constructor puts four number lists in front of the query button, and RunMemberQuery turns them
 * into two "MM-DD" texts that fill the parameters of the view's condition. The comparison is
 * between texts, so both ends must be padded the way MonthDayText does it. PrintRange words the
 * same four choices for the printout.
 */
#include "members/memberbirthdayquery.h"

#include "controls/kwcombobox.h"
#include "core/textutil.h"
#include "members/membercolumns.h"
#include "members/memberlistpage.h"
#include "service/memberchanges.h"

#include <QLabel>

namespace {

const QString kBirthdayKind = QStringLiteral("cmbBirthdayKind");

// The member right of the query.
constexpr int kBirthdayRight = 16;

TReportView BirthdayView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // The member list is wrapped as a subquery so that the condition, filters and order can use
    // its result columns by name.
    v.Select = QStringLiteral("select * from (") + MemberListSource() + QStringLiteral(") m");
    // Month and day as stored (a lunar birthday's lunar ones), compared as text: a range over
    // the new year finds nobody.
    v.Where = QStringLiteral("coalesce(cBirthday, '') <> '' and right(cBirthday, 5) between :FromDay and :ToDay");
    // The kind is cast to text because the filter's choices are the strings "1" and "2".
    v.Filters << TFilterUse{kBirthdayKind, {QStringLiteral("cast(cBirthday_Zt as text)")}}
              << TFilterUse{kSearchFilterName,
                            {QStringLiteral("cId"), QStringLiteral("cName"), QStringLiteral("cjm"),
                             QStringLiteral("slevel"), QStringLiteral("cMobileTel"), QStringLiteral("cTel"),
                             QStringLiteral("cAddr"), QStringLiteral("cCompany"), QStringLiteral("cCardID")}};
    v.Columns = MemberListColumns();
    v.OrderBy = QStringLiteral("right(cBirthday, 5), cId");
    v.Template = QStringLiteral("FrMemTypeInfo");
    v.Title = QStringLiteral("会员生日查询");
    return v;
}

// Fills the list with 1 to last, so an item's index is its number less one; the constructor relies
// on this when it presets the dates.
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

QString MonthDayText(int month, int day)
{
    // Zero padding makes text order agree with calendar order: month 3 and day 7 give "03-07",
    // which sorts before "12-01", while "3-7" would sort after it.
    return QStringLiteral("%1-%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

TMemberBirthdayQuery::TMemberBirthdayQuery(QWidget *parent)
    : TMemberQueryForm(QStringLiteral("会员生日查询"), QStringLiteral("F_MemberBirthday"), kBirthdayRight, false,
                       parent)
{
    TReportFilter kind =
        FixedFilter(kBirthdayKind, QStringLiteral("生日类型"), QStringLiteral("所有"),
                    {{QStringLiteral("公历"), QStringLiteral("1")}, {QStringLiteral("农历"), QStringLiteral("2")}});
    kind.Requery = true;
    AddFilter(kind);
    QWidget *bar = BitBtn1->parentWidget();
    cmbFromMonth = NumberCombo(QStringLiteral("cmbFromMonth"), 12, bar);
    cmbFromDay = NumberCombo(QStringLiteral("cmbFromDay"), 31, bar);
    cmbToMonth = NumberCombo(QStringLiteral("cmbToMonth"), 12, bar);
    cmbToDay = NumberCombo(QStringLiteral("cmbToDay"), 31, bar);
    // The position moves on with each insertion, which keeps the widgets in reading order and
    // ahead of the button; a fixed position would reverse them.
    int at = FilterLayout->indexOf(BitBtn1);
    for (QWidget *w : std::initializer_list<QWidget *>{
             new QLabel(QStringLiteral("生日起始日期"), bar), cmbFromMonth, new QLabel(QStringLiteral("月"), bar),
             cmbFromDay, new QLabel(QStringLiteral("日 至"), bar), cmbToMonth, new QLabel(QStringLiteral("月"), bar),
             cmbToDay, new QLabel(QStringLiteral("日"), bar)})
        FilterLayout->insertWidget(at++, w);
    // This month's birthdays to begin with.
    const int month = CurrentDateTime().date().month();
    // In May the month is 5 and the index 4, which is the item "5".
    cmbFromMonth->SetItemIndex(month - 1);
    cmbFromDay->SetItemIndex(0);
    cmbToMonth->SetItemIndex(month - 1);
    // Index 30 is day 31 whatever the month. As a text bound this does no harm in shorter months:
    // "02-31" still takes in "02-29".
    cmbToDay->SetItemIndex(30);
    AddFilter(SearchFilter());
    cxGrid1 = AddGrid(BirthdayView(), this);
    Body->addWidget(cxGrid1);
}

void TMemberBirthdayQuery::RunMemberQuery()
{
    // The names must match :FromDay and :ToDay in the view's condition.
    OpenGrid(cxGrid1, {{QStringLiteral("FromDay"), MonthDayText(Chosen(cmbFromMonth), Chosen(cmbFromDay))},
                       {QStringLiteral("ToDay"), MonthDayText(Chosen(cmbToMonth), Chosen(cmbToDay))}});
}

QPair<QString, QString> TMemberBirthdayQuery::PrintRange() const
{
    // Uses the numbers as shown, without padding, so the third of May reads "5月3日".
    const auto text = [](const TKWComboBox *month, const TKWComboBox *day) {
        return month->currentText() + QStringLiteral("月") + day->currentText() + QStringLiteral("日");
    };
    return {text(cmbFromMonth, cmbFromDay), text(cmbToMonth, cmbToDay)};
}
