#pragma once

// A fresh restaurant database connected as con_Global, the program's globals in a scratch
// program folder with the clock set, the administrator logged in at station "01", recorded
// prompts, the member forms registered, and two levels, a scheme and two members:
// M01 张三 (mobile, balance 100, total 50) and M02 李四 (no mobile).

#include "core/globals.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "members/memberforms.h"
#include "reports/forms/reportform.h"
#include "tests/support/globaldatabase.h"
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

class MemberDatabase : public GlobalDatabase {
public:
    MemberDatabase()
    {
        InitGlobals(folder.path());
        DM = &dm;
        gMachineNo = QStringLiteral("01");
        gOperator = QStringLiteral("[0000]admin");
        gOperatorId = QStringLiteral("0000");
        gOperatorName = QStringLiteral("admin");
        SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 14), QTime(12, 30)));
        RegisterMemberForms();
        Exec("insert into SetAgio (sid, sName) values ('01', '八折'), ('02', '九折')");
        Exec("insert into ClientLevel (id, slevel, sagio) values ('001', '金卡', '01'), ('002', '银卡', '02')");
        Exec("insert into Custom (cId, cName, cjm, cPassWord, cLevel, cMobileTel, cMoney, cSum, cIntegral,"
             " cLastInteg, cDateBegin) values"
             " ('M01', '张三', 'ZS', 'abc', '001', '13900000001', 100, 50, 7, 7, '2026-01-01'),"
             " ('M02', '李四', 'LS', 'abc', '002', '', 20, 0, 0, 0, '')");
    }
    ~MemberDatabase()
    {
        SetCurrentDateTimeForTests(QDateTime());
        DM = nullptr;
    }

    // Runs statements on a connection of its own (another station), failing the test on error.
    void Exec(const QString &sql)
    {
        QSqlDatabase other = database.open();
        execOrFail(other, sql);
    }

    // The rows of a query on another station, each row's fields joined with "|".
    QStringList Rows(const QString &sql)
    {
        QSqlDatabase other = database.open();
        QSqlQuery q(other);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        QStringList rows;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            rows << row.join(QLatin1Char('|'));
        }
        return rows;
    }
    QString Value(const QString &sql) { return Rows(sql).value(0); }

    QTemporaryDir folder;
    TRecordedPrompts prompts;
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
    db.Exec(QString("insert into ReckonBF (bDocNo, bDate, bUser, bMemo, bMebID, bComID, bPOSID, bConsumeM, bIncomeM,"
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
