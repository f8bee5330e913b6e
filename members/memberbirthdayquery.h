#pragma once

// The members whose birthdays fall between two month days, "会员生日查询".

#include "members/memberqueryform.h"

class TKWComboBox;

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

// "MM-DD" of a month and a day, as birthdays are compared.
QString MonthDayText(int month, int day);
