#pragma once

// The members' rules' fixture (tests/members/core/memberdatabase.h) with the member forms
// registered, and what the forms' tests share.

#include "core/globals.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "members/memberforms.h"
#include "reports/forms/reportform.h"
#include "tests/members/core/memberdatabase.h"
#include "tests/support/gtestqt.h"
#include "tests/support/formkeys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// The rules' fixture with the member forms registered.
class MemberDatabase : public MemberRulesDatabase {
public:
    MemberDatabase() { RegisterMemberForms(); }
};

// A new form of the class, shown and active.
template <class Form>
std::unique_ptr<Form> Shown()
{
    auto form = std::make_unique<Form>();
    form->show();
    form->activateWindow();
    QApplication::processEvents();
    return form;
}

// Runs the quick range `caption` ("今天", "本月" ...), which queries.
inline void QuickRange(TReportForm &form, const QString &caption)
{
    for (QAction *a : form.QuickMenu->actions())
        if (a->text() == caption)
            a->trigger();
    QApplication::processEvents();
}

// A settlement of M01 as the checkout writes it: every column, the income paid by the member's
// card at station "01" for `card` (the whole income when null) and in cash for the rest.
inline void InsertCardSettlement(MemberDatabase &db, const char *docNo, const char *date, const char *consume,
                                 const char *income, const char *card = nullptr)
{
    db.Exec(
        QString(
            "insert into ReckonBF (bDocNo, bDate, bUser, bMemo, bMebID, bComID, bPOSID, bConsumeM, bIncomeM,"
            " bTruncM, bDeductM, bInvoice, bCash, bICCard, bTicket, bBankCard, bArrear, bSignDoc, bOther, bTicketID,"
            " bZfb, bWx, bZfID, bFkfs, bDeposit, bZt) values ('%1', '%2', '0000', ' ', 'M01', '', '01', %3, %4, 0,"
            " %3 - %4, 0, %4 - %5, %5, 0, 0, 0, 0, 0, '', 0, 0, ' ', '储值卡', 0, 0)")
            .arg(docNo, date, consume, income, card ? card : income));
}

// With HALL_SHOTS naming a folder, the window's picture goes there as `name`.png.
inline void SaveShot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("HALL_SHOTS");
    if (dir.isEmpty())
        return;
    QApplication::processEvents();
    window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Acts on the next modal dialog of type Dialog once it is shown (a form that opens it with
// exec() waits meanwhile); the act closes it.
template <class Dialog, class Act>
void OnNextDialog(Act act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}
