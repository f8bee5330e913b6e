/*
 * Logs an operator in: CheckLogin tests number and password against the database, ApplyLogin
 * publishes the operator and his rights in the globals, and the form drives the two. CheckLogin
 * changes no globals and reports its outcome in a TLoginCheck; ApplyLogin relies on the fields of
 * a check that passed, so it must only be given one whose Ok is set. The TLoginProfile supplies
 * what differs between programs, such as the title, the key prefix and the rights to fill.
 */
#include "foundation/operatorloginform.h"

#include "controls/kwedit.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "core/inifile.h"
#include "core/lookups.h"
#include "core/operatorpassword.h"
#include "core/sqlhelper.h"
#include "foundation/telling.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace {

// The shortest length of each rights string after loading.
constexpr int kRightsLengths[11] = {17, 13, 18, 5, 6, 10, 3, 6, 13, 2, 11};

// Starts from a fresh TLoginCheck, so a refusal carries none of the operator's data read so far.
// focusPassword decides which edit the form returns to.
TLoginCheck Refuse(TPromptKind kind, const QString &message, bool focusPassword = false)
{
    TLoginCheck check;
    check.Kind = kind;
    check.Message = message;
    check.FocusPassword = focusPassword;
    return check;
}

} // namespace

// Returns eleven strings, with sPower1 at index 0. A group that is not found gives strings of
// zeros only, so the callers can index them without checking for a missing row.
QStringList LoadOperatorRights(const QString &groupId)
{
    TSqlHelper helper;
    TQuery q;
    helper.OpenQueryParams(q, QStringLiteral("select * from SetPowerGroup where sID=:a1"),
                           {TParameterMap(QStringLiteral("a1"), groupId)});
    QStringList rights;
    for (int i = 0; i < 11; ++i) {
        QString value;
        if (!q.IsEmpty())
            value = q.FieldByName(QStringLiteral("sPower%1").arg(i + 1)).AsString().trimmed();
        // Pads on the right and never shortens: sPower4 holding "101" becomes "10100", while a
        // longer value stays whole.
        rights << value.leftJustified(kRightsLengths[i], QLatin1Char('0'));
    }
    return rights;
}

TLoginCheck CheckLogin(const TLoginProfile &profile, const QString &typedId, const QString &typedPwd)
{
    // The trimmed number is used for the queries and keys; the messages show the number as typed.
    const QString id = typedId.trimmed();
    if (id.isEmpty())
        return Refuse(TPromptKind::Warning, QStringLiteral("登陆名称不能为空！"));
    try {
        TSqlHelper helper;
        TQuery q;
        helper.OpenQueryParams(q, QStringLiteral("select * from PersonnelInfo where pID=:a1"),
                               {TParameterMap(QStringLiteral("a1"), id)});
        if (q.IsEmpty())
            return Refuse(TPromptKind::Error, QStringLiteral("用户编号不存在！"));
        TLoginCheck check;
        check.Id = id;
        check.StoredPwd = q.FieldByName(QStringLiteral("pPassWord")).AsString();
        check.GroupId = q.FieldByName(QStringLiteral("pPowerGroupID")).AsString().trimmed();
        check.Name = q.FieldByName(QStringLiteral("pName")).AsString().trimmed();
        // The password is tested before the account's state and login slot, so those two refusals
        // appear only to someone who typed the right password. This is also the one refusal that
        // sends the focus to the password.
        if (!OperatorPasswordMatches(typedPwd, check.StoredPwd.trimmed()))
            return Refuse(TPromptKind::Error, QStringLiteral("密码错误！"), true);
        if (q.FieldByName(QStringLiteral("pState")).AsInteger() == 0)
            return Refuse(TPromptKind::Warning, QStringLiteral("用户") + typedId + QStringLiteral("的帐号已被停用!"));
        // Only profiles with TestSlot ask for this. The key must be formed like gLoginKey in
        // ApplyLogin, or the test would look at another slot.
        if (profile.TestSlot && !IsLoginSlotFree(profile.ProgramKey + id))
            return Refuse(TPromptKind::Warning,
                          QStringLiteral("用户") + typedId + QStringLiteral("已经登录，请选择其它用户名！"));
        check.Ok = true;
        return check;
    } catch (const std::exception &e) {
        // An EHallError brings its own text; other standard exceptions give what(), read as UTF-8.
        // Either way a failure comes back as an ordinary refusal.
        const QString text = dynamic_cast<const EHallError *>(&e) ? static_cast<const EHallError &>(e).Text()
                                                                  : QString::fromUtf8(e.what());
        return Refuse(TPromptKind::Warning, QStringLiteral("登录失败，错误代码：") + text);
    }
}

// The program's key followed by the operator's number, set by ApplyLogin.
QString gLoginKey;

void ApplyLogin(const TLoginProfile &profile, const TLoginCheck &check, const QString &typedId)
{
    // Read everything that can fail before the first global changes.
    const QStringList rights = LoadOperatorRights(check.GroupId);
    gOperatorId = check.Id;
    gOperatorName = check.Name;
    gOperatorPwd = check.StoredPwd;
    gLoginKey = profile.ProgramKey + check.Id;
    // One operator text in every program, so the log and the audit columns read alike.
    gOperator = QStringLiteral("[") + check.Id + QStringLiteral("]") + check.Name;
    if (gSettingsIni)
        gSettingsIni->WriteString(QStringLiteral("system"), QStringLiteral("User"), check.Name);
    // Columns count from 1, so sPower4 is rights[3]. The first character is dropped: "10100"
    // arrives as "0100", and a global's index 0 is the column's second character. A column outside
    // 1 to 11 would index past the list.
    for (const auto &[column, global] : profile.Rights)
        *global = rights[column - 1].mid(1);
    if (gSettingsIni)
        gSettingsIni->WriteString(profile.LastIdSection, profile.LastIdKey, typedId);
    // Comes after gOperator is set, because the log text names the new operator.
    if (DM && profile.LogLogin)
        WriteLogTold(QStringLiteral("登陆"), QStringLiteral("用户：") + gOperator + QStringLiteral("登陆"));
}

TOperatorLoginForm::TOperatorLoginForm(const TLoginProfile &profile, QWidget *parent)
    : TBaseForm(parent), m_profile(profile)
{
    setObjectName(QStringLiteral("F_Login"));
    setWindowTitle(QStringLiteral("登陆"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(614, 415);

    edtName = new TKWEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->SetTabOnEnter(false);
    edtName->setGeometry(250, 200, 200, 26);
    edtPwd = new TKWEdit(this);
    edtPwd->setObjectName(QStringLiteral("edtPwd"));
    edtPwd->SetTabOnEnter(false);
    edtPwd->SetPasswordChar(QLatin1Char('*'));
    edtPwd->setGeometry(250, 245, 200, 26);
    AdvShapeButton2 = new QPushButton(QStringLiteral("登 录"), this);
    AdvShapeButton2->setGeometry(250, 300, 90, 32);
    AdvShapeButton1 = new QPushButton(QStringLiteral("取 消"), this);
    AdvShapeButton1->setGeometry(360, 300, 90, 32);
    // The buttons take neither Enter nor the focus: the focus stays in the edits, where
    // FormKeyDown decides what Enter does.
    for (QPushButton *b : {AdvShapeButton1, AdvShapeButton2}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(AdvShapeButton2, &QPushButton::clicked, this, &TOperatorLoginForm::AdvShapeButton2Click);
    connect(AdvShapeButton1, &QPushButton::clicked, this, &TOperatorLoginForm::reject);

    // Without settings, or with no number stored, the edit starts with 0000.
    const QString last =
        gSettingsIni ? gSettingsIni->ReadString(QStringLiteral("F_Login"), m_profile.LastIdKey, QStringLiteral("0000"))
                     : QStringLiteral("0000");
    edtName->SetText(last);
    setTabOrder(edtName, edtPwd);
}

void TOperatorLoginForm::AdvShapeButton2Click()
{
    const QString typedId = edtName->Text();
    const TLoginCheck check = CheckLogin(m_profile, typedId, edtPwd->Text());
    if (!check.Ok) {
        Prompts().Message(check.Kind, check.Message, QString());
        (check.FocusPassword ? edtPwd : edtName)->setFocus();
        return;
    }
    // The rights are queried only now, so a login that passed the check can still fail. As
    // ApplyLogin reads them before changing anything, a failed query leaves the previous operator
    // in place and the form open.
    try {
        ApplyLogin(m_profile, check, typedId);
    } catch (const EHallError &e) {
        ShowWarningDlg(QStringLiteral("登录失败，错误代码：") + e.Text());
        return;
    }
    // The label is optional; gOperator already holds the new operator here.
    if (UserLabel)
        UserLabel->setText(QStringLiteral("操作员：") + gOperator);
    accept();
}

// Enter in the number moves on to the password, and Enter in the password logs in. Both accept the
// event and skip the base class, which sees every other key.
void TOperatorLoginForm::FormKeyDown(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == edtName) {
        event->accept();
        edtPwd->setFocus();
        return;
    }
    if (enter && focusWidget() == edtPwd) {
        event->accept();
        AdvShapeButton2Click();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

void TOperatorLoginForm::paintEvent(QPaintEvent *)
{
    // The background goes first, as it covers the whole form. The two captions are painted rather
    // than being labels, and repeat the edits' tops and heights (200 and 245, 26 high), ending at
    // 245, five pixels before the edits. Moving an edit in the constructor means moving its
    // caption here.
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x2E, 0x6D, 0xB4));
    g.setColorAt(1, QColor(0xD6, 0xE6, 0xF5));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    QFont title(QStringLiteral("微软雅黑"));
    title.setPointSize(22);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 60, width(), 60), Qt::AlignCenter, m_profile.Title);
    QFont caption(QStringLiteral("微软雅黑"));
    caption.setPointSize(11);
    p.setFont(caption);
    p.setPen(QColor(0x20, 0x30, 0x40));
    p.drawText(QRect(150, 200, 95, 26), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("操作员编号："));
    p.drawText(QRect(150, 245, 95, 26), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("登录密码："));
}
