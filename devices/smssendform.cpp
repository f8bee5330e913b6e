/*
 * Holds the compose form for one message and the message, selection and text-check helpers around
 * it. Button and F5 both end in Button1Click, which checks the text, hands number, text and
 * SmsKind to StartSendSms and accepts the dialog. SmsKind, the labels and the number are filled
 * from outside before that.
 */
#include "devices/smssendform.h"

#include "devices/smsmessages.h"
#include "devices/smssettings.h"
#include "core/prompts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

void ShowSmsInfo(const QString &text, QWidget *focus)
{
    Prompts().Message(TPromptKind::MessageBox, text, QStringLiteral("系统信息"));
    if (focus)
        focus->setFocus();
}

// The first setPosition drops the old selection and sets the anchor; the second moves only the
// cursor, which leaves the range between them selected.
void SelectInMemo(QPlainTextEdit *memo, int start, int length)
{
    memo->setFocus();
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

bool CheckSmsMemo(QPlainTextEdit *memo, bool focus)
{
    const QString full = memo->toPlainText();
    const QString text = SmsTrim(full);
    if (text.isEmpty()) {
        ShowSmsInfo(QStringLiteral("短信内容不能为空,请重新输入！"), focus ? memo : nullptr);
        return false;
    }
    // A null character means that no forbidden one was found.
    const QChar c = SmsIllegalChar(text);
    if (c.isNull())
        return true;
    ShowSmsInfo(SmsIllegalCharText(c));
    // The position is looked up in the untrimmed text, because the memo still holds its leading
    // blanks. With two spaces before "a#", the character is at 1 in the trimmed text but at 3 in
    // the memo.
    if (focus)
        SelectInMemo(memo, static_cast<int>(full.indexOf(c)), 1);
    return false;
}

TSmsSendForm::TSmsSendForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("TF_Send_SMS"));
    setWindowTitle(QStringLiteral("发送短信"));
    setFixedSize(420, 330);

    auto *member = new QGroupBox(QStringLiteral("会员信息"), this);
    member->setGeometry(8, 6, 404, 80);
    auto caption = [member](const QString &text, int x, int y) {
        auto *label = new QLabel(text, member);
        label->move(x, y);
    };
    caption(QStringLiteral("会员卡号："), 12, 24);
    Label2 = new QLabel(member);
    Label2->setGeometry(80, 24, 110, 16);
    caption(QStringLiteral("会员姓名："), 200, 24);
    Label4 = new QLabel(member);
    Label4->setGeometry(268, 24, 130, 16);
    caption(QStringLiteral("联系电话："), 12, 52);
    AdvEdit1 = new QLineEdit(member);
    AdvEdit1->setGeometry(80, 48, 160, 22);

    auto *content = new QGroupBox(QStringLiteral("发送内容"), this);
    content->setGeometry(8, 92, 404, 190);
    Memo1 = new QPlainTextEdit(content);
    Memo1->setGeometry(10, 20, 384, 140);
    CharsLeftLabel = new QLabel(QStringLiteral("您还可以输入60个汉字"), content);
    CharsLeftLabel->setGeometry(10, 166, 300, 16);

    CheckBox1 = new QCheckBox(QStringLiteral("不再显示该窗口"), this);
    CheckBox1->setGeometry(12, 294, 140, 22);
    Button1 = new QPushButton(QStringLiteral("发送(F5)"), this);
    Button1->setGeometry(236, 292, 82, 26);
    Button2 = new QPushButton(QStringLiteral("取消(Esc)"), this);
    Button2->setGeometry(326, 292, 82, 26);

    connect(Memo1, &QPlainTextEdit::textChanged, this,
            [this] { CharsLeftLabel->setText(SmsCounterText(Memo1->toPlainText())); });
    connect(AdvEdit1, &QLineEdit::returnPressed, this, [this] { Memo1->setFocus(); });
    connect(Button1, &QPushButton::clicked, this, &TSmsSendForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The choice is stored on the click itself, so it holds even if the message is then cancelled.
    connect(CheckBox1, &QCheckBox::clicked, this, [](bool checked) { SetSmsSendDirect(checked); });
}

// Also called on a form that was never shown. isVisible is then false, so a rejected text does not
// try to focus or select in a hidden memo. After a rejection the form is not accepted and the text
// stays for correction.
void TSmsSendForm::Button1Click()
{
    if (!CheckSmsMemo(Memo1, isVisible()))
        return;
    StartSendSms(AdvEdit1->text(), SmsTrim(Memo1->toPlainText()), SmsKind);
    accept();
}

// F5 is consumed here so that the base class does not handle it as well; other keys go on to it.
void TSmsSendForm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        event->accept();
        Button1Click();
        return;
    }
    TBaseForm::FormKeyDown(event);
}
