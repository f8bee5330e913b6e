/*
 * Draws the login dialog, feeds its keypad into the two edits and makes a checked operator the
 * current one. The mode chooses the login profile and decides whether the dialog can be left
 * without a login. A login runs in a fixed order: check, apply, note the time, accept. A failure
 * in either of the first two shows a message and keeps the dialog open, with the login time
 * unchanged.
 */
#include "quick/posloginform.h"

#include "core/globals.h"
#include "core/inifile.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "quick/posmessage.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/touchkeypad.h"

#include <QLineEdit>
#include <QPainter>

// Invalid until the first login succeeds.
QDateTime gLoginTime;

namespace {

const QColor kDigitColor(0x3C, 0x78, 0xC8);
const QColor kKeyColor(0xE0, 0x8A, 0x1E);
// The profile and the constructor share this section and key, so the id shown at opening is read
// from the place the profile names.
const QString kLastIdSection = QStringLiteral("F_Dl");
const QString kLastIdKey = QStringLiteral("Edit_Usefrnt");

TLoginProfile MakeProfile(bool startup)
{
    TLoginProfile profile{QStringLiteral("Pos"), kLastIdKey, {}, QStringLiteral("沃岚软件POS销售")};
    profile.TestSlot = startup;
    profile.LastIdSection = kLastIdSection;
    profile.LogLogin = false;
    return profile;
}

QFont EditFont()
{
    QFont font;
    font.setPixelSize(28);
    font.setBold(true);
    return font;
}

} // namespace

const TLoginProfile &PosLogin(TPosLoginMode mode)
{
    // Both profiles are built once, on the first call, and live until the program ends, so the
    // returned reference stays valid. Lock and HandOver share the one that does not test the slot.
    static const TLoginProfile startup = MakeProfile(true);
    static const TLoginProfile relogin = MakeProfile(false);
    return mode == TPosLoginMode::Startup ? startup : relogin;
}

TPosLoginForm::TPosLoginForm(TPosLoginMode mode, QWidget *parent) : TTouchForm(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("F_Dl"));
    setWindowTitle(QStringLiteral("登录"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(645, 398);

    Edit_Use = new QLineEdit(this);
    Edit_Use->setObjectName(QStringLiteral("Edit_Use"));
    Edit_Psw = new QLineEdit(this);
    Edit_Psw->setObjectName(QStringLiteral("Edit_Psw"));
    Edit_Psw->setEchoMode(QLineEdit::Password);
    Edit_Psw->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    for (QLineEdit *edit : {Edit_Use, Edit_Psw}) {
        edit->setFont(EditFont());
        // The limit binds the keypad too, since insert() drops what would go past 20 characters.
        edit->setMaxLength(20);
    }
    Edit_Use->setGeometry(140, 130, 180, 48);
    Edit_Psw->setGeometry(140, 200, 180, 48);

    // The keypad: 1-9 in three rows, then "←", "0", "×".
    const int left = 352, top = 100;
    // Keys stand 73 pixels apart across and 63 down. For d = 5 both column and row are 1, giving x
    // = 352 + 73 = 425 and y = 100 + 63 = 163.
    for (int d = 1; d <= 9; ++d)
        Digit[d] = TouchKeypadButton(this, QString::number(d),
                                     QRect(left + (d - 1) % 3 * 73, top + (d - 1) / 3 * 63, 70, 60), kDigitColor);
    // The last row starts at 189 = 3 × 63, below the three digit rows.
    btn_Back = TouchKeypadButton(this, QStringLiteral("←"), QRect(left, top + 189, 70, 60), kKeyColor);
    Digit[0] = TouchKeypadButton(this, QStringLiteral("0"), QRect(left + 73, top + 189, 70, 60), kDigitColor);
    btn_Clear = TouchKeypadButton(this, QStringLiteral("×"), QRect(left + 146, top + 189, 70, 60), kKeyColor);
    for (int d = 0; d <= 9; ++d)
        connect(Digit[d], &TKWTouchButton::OnClick, this, [this, d] { typedInto()->insert(QString::number(d)); });
    connect(btn_Back, &TKWTouchButton::OnClick, this, [this] {
        QLineEdit *edit = typedInto();
        // Removes the last character wherever the cursor is. chopped() must not be asked for more
        // than the text holds, so an empty edit chops 0.
        edit->setText(edit->text().chopped(std::min<qsizetype>(1, edit->text().size())));
    });
    connect(btn_Clear, &TKWTouchButton::OnClick, this, [this] { typedInto()->clear(); });

    btn_Login = TouchKeypadButton(this, QStringLiteral("登录"), QRect(140, 280, 85, 60), kDigitColor);
    btn_Login->SetDefault(true);
    btn_Exit = TouchKeypadButton(this, QStringLiteral("退出"), QRect(235, 280, 85, 60), kKeyColor);
    btn_Exit->SetCancel(true);
    connect(btn_Login, &TKWTouchButton::OnClick, this, &TPosLoginForm::btn_LoginClick);
    // Goes through the override below, so in Lock mode this button does nothing.
    connect(btn_Exit, &TKWTouchButton::OnClick, this, &TPosLoginForm::reject);

    // Without a settings file the id falls back to the same "0000" as without a stored entry.
    const QString last = gSettingsIni ? gSettingsIni->ReadString(kLastIdSection, kLastIdKey, QStringLiteral("0000"))
                                      : QStringLiteral("0000");
    Edit_Use->setText(last);
    // The id is already filled in, so typing starts at the password.
    Edit_Psw->setFocus();
}

QLineEdit *TPosLoginForm::typedInto() const
{
    // The password is the fallback: keypad input goes to the id only while that edit has the
    // focus.
    return Edit_Use->hasFocus() ? Edit_Use : Edit_Psw;
}

void TPosLoginForm::btn_LoginClick()
{
    // The id is taken as typed and used for both the check and the login, while the password is
    // trimmed.
    const QString typedId = Edit_Use->text();
    const TLoginProfile &profile = PosLogin(m_mode);
    const TLoginCheck check = CheckLogin(profile, typedId, Edit_Psw->text().trimmed());
    // The check says which edit to return to; both keep their text.
    if (!check.Ok) {
        ShowPosMessage(check.Message, 0);
        (check.FocusPassword ? Edit_Psw : Edit_Use)->setFocus();
        return;
    }
    try {
        ApplyLogin(profile, check, typedId);
    } catch (const EHallError &e) {
        ShowPosMessage(QStringLiteral("登录失败，错误代码：") + e.Text(), 0);
        return;
    }
    // Set only after ApplyLogin has gone through and before the dialog closes, so a caller finds
    // the new time when exec returns.
    gLoginTime = CurrentDateTime();
    accept();
}

// Escape and closing the window arrive here as well as the exit button, so this one test holds the
// lock. A successful login leaves through accept and is not affected.
void TPosLoginForm::reject()
{
    // The locked screen opens only to a login.
    if (m_mode != TPosLoginMode::Lock)
        TTouchForm::reject();
}

void TPosLoginForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x1F, 0x5A, 0x9E));
    g.setColorAt(1, QColor(0xCF, 0xE2, 0xF3));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    QFont title;
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 25, width(), 50), Qt::AlignCenter, QStringLiteral("沃岚软件POS销售"));
    QFont caption;
    caption.setPixelSize(18);
    caption.setBold(true);
    p.setFont(caption);
    p.setPen(QColor(0x10, 0x20, 0x30));
    // The captions are painted, not widgets: their tops (130, 200) and height 48 repeat the
    // geometry of the edits and must move with them.
    p.drawText(QRect(20, 130, 115, 48), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("操作员："));
    p.drawText(QRect(20, 200, 115, 48), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("密  码："));
}
