/*
 * Logs an operator in from the check dialog and hooks that into TOperator. ConnectTouchOperator
 * installs the two callbacks; LoginByCheckUser then runs the dialog and hands the typed pair to
 * CheckTouchLogin, which reads the staff record and fills the login. Failures come back as text in
 * the result, and LoginByCheckUser is what shows it.
 */
#include "touch/touchlogin.h"

#include "core/operatorpassword.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "foundation/operatorloginform.h"
#include "touch/operatorcheckform.h"
#include "touchcore/resstr.h"

#include <QApplication>

TTouchLoginCheck CheckTouchLogin(const QString &id, const QString &password)
{
    TTouchLoginCheck check;
    try {
        TSqlHelper helper;
        TQuery q;
        helper.OpenQueryParams(q,
                               QStringLiteral("select p.pName, p.pPassWord, p.pState, g.sID, g.sMaxAgio, g.sMaxRound "
                                              "from PersonnelInfo p join SetPowerGroup g on g.sID = p.pPowerGroupID "
                                              "where p.pID = :a1"),
                               {TParameterMap(QStringLiteral("a1"), id)});
        // The inner join also drops an account whose rights group has no row, so both cases end
        // here.
        if (q.IsEmpty()) {
            check.Error = ResText(QStringLiteral("UserNotExist"));
            return check;
        }
        // Tested before the password, so a disabled account gets the same answer whether or not
        // the password was right.
        if (q.FieldByName(QStringLiteral("pState")).AsInteger() == 0) {
            check.Error = ResText(QStringLiteral("UserNotActive"));
            return check;
        }
        if (!OperatorPasswordMatches(password, q.FieldByName(QStringLiteral("pPassWord")).AsString().trimmed())) {
            check.Error = ResText(QStringLiteral("PassWordError"));
            return check;
        }
        check.Login.ID = id;
        check.Login.Name = q.FieldByName(QStringLiteral("pName")).AsString().trimmed();
        check.Login.Rights = LoadOperatorRights(q.FieldByName(QStringLiteral("sID")).AsString().trimmed()).value(5);
        check.Login.MaxAgio = Money::FromVariant(q.FieldByName(QStringLiteral("sMaxAgio")).Value());
        check.Login.MaxRound = Money::FromVariant(q.FieldByName(QStringLiteral("sMaxRound")).Value());
        // Set last: if reading the rights or limits throws an EHallError, Ok stays false even
        // though Login may be partly filled. Callers must test Ok before using Login.
        check.Ok = true;
    } catch (const EHallError &e) {
        check.Error = e.Text();
    }
    return check;
}

TOperatorLogin LoginByCheckUser()
{
    TOperatorCheckForm form(QApplication::activeWindow());
    if (form.exec() != prOK)
        return {};
    // The dialog is closed but still alive on the stack, so its fields can be read. An account of
    // spaces only counts as empty; the password is passed on untrimmed.
    const QString id = form.ed_UserID->text().trimmed();
    if (id.isEmpty())
        return {};
    const TTouchLoginCheck check = CheckTouchLogin(id, form.ed_PassWord->text());
    if (!check.Ok) {
        Prompts().Message(TPromptKind::Error, ResFormat(QStringLiteral("Info"), {check.Error}), QString());
        return {};
    }
    return check.Login;
}

void ShowRightRefused(const QString &refusal)
{
    Prompts().Message(TPromptKind::Error, refusal, QString());
}

void ConnectTouchOperator(TOperator &op)
{
    // Assigning replaces whatever handlers op had before.
    op.OnLogin = LoginByCheckUser;
    op.OnRefused = ShowRightRefused;
}
