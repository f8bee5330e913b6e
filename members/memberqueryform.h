#pragma once

// What the member desk's looks back at the stored-value accounts share, on the report frame: the
// top-ups (topupquery.h), the birthdays (memberbirthdayquery.h), the transfers
// (membertransferquery.h), one member's statement (cardstatementquery.h) and the points view
// (memberpointsform.h). None of them writes.

#include "reports/forms/reportform.h"

// The search box the member lists put before "查询": a text named kSearchFilterName.
inline const QString kSearchFilterName = QStringLiteral("KWEdit1");
TReportFilter SearchFilter(const QString &caption = QStringLiteral("会员编号(名称)查询 "));
// A list of fixed entries (text, key) after the entry `allText` that sets no filter.
TReportFilter FixedFilter(const QString &name, const QString &caption, const QString &allText,
                          const QList<QPair<QString, QString>> &entries);

// What they share: a member right tested by "查询" (none: -1), the close button that only
// a back-office tab shows, and whole days for the range (or no range).
class TMemberQueryForm : public TReportForm {
    Q_OBJECT
public:
    TReportGrid *cxGrid1 = nullptr;

protected:
    // `withRange`: the two dates "查询日期" .. "至" without times; else no range at all.
    TMemberQueryForm(const QString &caption, const QString &name, int right, bool withRange, QWidget *parent);
    void RunQuery() override;
    // Both dates today, when first shown.
    void FirstShown() override;
    // The form's statements, once the right is granted.
    virtual void RunMemberQuery();
    QPair<QString, QString> PrintRange() const override;
    QString FirstDay() const;
    QString LastDay() const;

private:
    int m_right;
};
