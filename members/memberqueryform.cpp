/*
 * Provides the shared base of the member query forms and two builders of filter descriptions. A
 * query enters at RunQuery, which tests the form's right and passes on to RunMemberQuery, the step
 * a derived form replaces. The default step uses cxGrid1, so a form keeping it must have set that
 * grid.
 */
#include "members/memberqueryform.h"

#include "controls/kwdateedit.h"
#include "controls/kwpngbutton.h"
#include "members/memberlistpage.h"

#include <QLabel>
#include <QTimeEdit>

TReportFilter FixedFilter(const QString &name, const QString &caption, const QString &allText,
                          const QList<QPair<QString, QString>> &entries)
{
    QStringList rows;
    // The running number keeps the entries in the given order: the first, with text A and key 1,
    // becomes (0, 'A', '1'). Filling %2 and %3 in one call leaves a "%3" inside a text untouched.
    // At least one entry is needed, since VALUES without a row is no valid SQL.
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

TReportFilter SearchFilter(const QString &caption)
{
    TReportFilter f;
    f.Kind = TReportFilter::fkText;
    f.Name = kSearchFilterName;
    f.Caption = caption;
    f.Width = 140;
    return f;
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
    // The label is recognised by its exact text, so a different caption in the frame would simply
    // stay.
    for (QLabel *label : BitBtn1->parentWidget()->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("日期："))
            label->setText(QStringLiteral("查询日期"));
}

void TMemberQueryForm::FirstShown()
{
    // The end date is copied to the beginning, so the first range covers a single day.
    dtpBegin->SetDate(dtpEnd->Date());
}

void TMemberQueryForm::RunQuery()
{
    // A negative right skips the test; 0 is a right like the others.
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
    // isHidden reports an explicit hide, here the one for a form without a range. isVisible would
    // also be false while the form itself is not on screen.
    if (dtpBegin->isHidden())
        return {};
    return {FirstDay(), LastDay()};
}
