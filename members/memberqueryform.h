#pragma once

// The member desk's looks back at the stored-value accounts, on the report frame: the top-ups
// "会员充值查询" (with the reprint of a top-up receipt), the birthdays "会员生日查询", the
// transfers "会员转账查询" and one member's statement "储值卡变动查询". None of them writes.

#include "reports/forms/reportform.h"

class TKWComboBox;

// The search box the member lists put before "查询": a text named kSearchFilterName.
inline const QString kSearchFilterName = QStringLiteral("KWEdit1");
TReportFilter SearchFilter(const QString &caption = QStringLiteral("会员编号(名称)查询 "));

// What the four share: a member right tested by "查询" (none: -1), the close button that only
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

class TTopUpQuery : public TMemberQueryForm {
    Q_OBJECT
public:
    explicit TTopUpQuery(QWidget *parent = nullptr);
    // "补 打 小 票": the current top-up's receipt again, with today's balance.
    void ReprintClick();

protected:
    void RunMemberQuery() override;
};

class TMemberBirthdayQuery : public TMemberQueryForm {
    Q_OBJECT
public:
    explicit TMemberBirthdayQuery(QWidget *parent = nullptr);

    TKWComboBox *cmbFromMonth = nullptr;
    TKWComboBox *cmbFromDay = nullptr;
    TKWComboBox *cmbToMonth = nullptr;
    TKWComboBox *cmbToDay = nullptr;

protected:
    void RunMemberQuery() override;
    QPair<QString, QString> PrintRange() const override;
};

class TMemberTransferQuery : public TMemberQueryForm {
    Q_OBJECT
public:
    explicit TMemberTransferQuery(QWidget *parent = nullptr);
};

class TCardStatementQuery : public TMemberQueryForm {
    Q_OBJECT
public:
    explicit TCardStatementQuery(QWidget *parent = nullptr);

    TReportGrid *cxGrid2 = nullptr; // 储值变动明细

protected:
    void RunMemberQuery() override;
    TReportGrid *ActiveGrid() const override { return cxGrid2; }
};

// "MM-DD" of a month and a day, as birthdays are compared.
QString MonthDayText(int month, int day);

// Registers the four by form name, with the default templates of their prints and of the
// points view's.
void RegisterAccountQueryForms();
