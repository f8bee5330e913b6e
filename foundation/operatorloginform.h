#pragma once

// The operator login of the restaurant programs: the operator's id and password, the
// single-login rule and the rights strings that the login loads into the program's globals.
// The programs differ only in what their profile names.

#include "foundation/baseform.h"
#include "core/prompts.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class TKWEdit;

// The single-login key this program holds since its login: program key + id ("Back0000").
extern QString gLoginKey;

// What one program's login does differently.
struct TLoginProfile {
    QString ProgramKey; // "Frnt", "Back": the single-login key is this + the id
    QString LastIdKey;  // Settings.ini [F_Login] key of the last id typed
    // Which stored string (1 = sPower1) fills which global, without its first character.
    QList<QPair<int, QString *>> Rights;
    QString Title; // painted on the dialog
    // HallQuick: a re-login keeps the slot taken at start-up, the id is remembered in its own
    // section and no log row is written.
    bool TestSlot = true; // refuse an operator whose slot is taken elsewhere
    QString LastIdSection = QStringLiteral("F_Login");
    bool LogLogin = true; // a SysLog row "登陆"
};

// The eleven rights strings of a rights group, trimmed and padded with "0" to their minimum
// lengths; eleven strings of "0" for a group that does not exist.
QStringList LoadOperatorRights(const QString &groupId);

// One log-in attempt, checked without changing any global.
struct TLoginCheck {
    bool Ok = false;
    TPromptKind Kind = TPromptKind::Warning; // how the refusal is shown
    QString Message;
    bool FocusPassword = false;
    QString Id;        // trimmed
    QString Name;      // trimmed
    QString StoredPwd; // as stored
    QString GroupId;
};
// Tests the typed id and password; `typedId` appears in the messages as typed. Database
// failures come back as the "登录失败，错误代码：" refusal.
TLoginCheck CheckLogin(const TLoginProfile &profile, const QString &typedId, const QString &typedPwd);
// Makes the checked operator the program's operator: globals, rights, Settings.ini, log row.
void ApplyLogin(const TLoginProfile &profile, const TLoginCheck &check, const QString &typedId);

class TOperatorLoginForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TOperatorLoginForm(const TLoginProfile &profile, QWidget *parent = nullptr);

    TKWEdit *edtName = nullptr;
    TKWEdit *edtPwd = nullptr;
    QPushButton *AdvShapeButton1 = nullptr; // cancel
    QPushButton *AdvShapeButton2 = nullptr; // log in
    // Shows "操作员：" + gOperator after a successful login; may be null.
    QLabel *UserLabel = nullptr;

    void AdvShapeButton2Click();

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TLoginProfile m_profile;
};
