/*
 * Asks for a server, a user and a password on a full-screen form with a keyboard of its own, and
 * saves them once the connection test has passed. The constructor builds both panels at fixed
 * coordinates and showEvent places them on the screen. A touched key goes through TypeKey, which
 * appends to the edit that focusedEdit finds: the one with the focus, or else m_last. Testing and
 * confirming share TestLink, and a failed test keeps the form open with nothing saved.
 */
#include "order/touchdblinkform.h"

#include "core/datamodule.h"
#include "core/localengine.h"
#include "order/orderlink.h"
#include "order/pfunction.h"
#include "touch/touchkeyboardform.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touchcore/posoptions.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace {

const QColor kKeyColor(0xD4, 0xD0, 0xC8);
const QColor kActionColor(0x9D, 0xD5, 0xF9);
constexpr int kKey = 64; // a key's side
constexpr int kGap = 6;

TKWTouchButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, QRect geometry, QColor color)
{
    auto *b = new TKWTouchButton(parent);
    b->setObjectName(name);
    b->SetCaption(caption);
    b->SetColor(color);
    b->setGeometry(geometry);
    return b;
}

} // namespace

TTouchDbLinkForm::TTouchDbLinkForm(TDM &dm, QWidget *parent) : TTouchForm(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("链接数据库"));
    // Closing must leave the object in place: its creator, not the close event, decides when it is
    // destroyed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    MakeFullScreen(this);
    setStyleSheet(QStringLiteral("TTouchDbLinkForm { background: #3A6EA5; }"));

    QFont big = font();
    big.setPixelSize(22);
    big.setBold(true);

    pn_Fields = new TKWTouchPanel(this);
    pn_Fields->setObjectName(QStringLiteral("pn_Fields"));
    pn_Fields->resize(700, 300);
    auto *title = new QLabel(QStringLiteral("链接数据库"), pn_Fields);
    title->setFont(big);
    title->setGeometry(20, 10, 660, 40);
    const QStringList names{QStringLiteral("服务器:"), QStringLiteral("用户名:"), QStringLiteral("密  码:")};
    QLineEdit **edits[3] = {&Edit1, &Edit2, &Edit3};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(names[i], pn_Fields);
        label->setFont(big);
        label->setGeometry(20, 60 + i * 60, 110, 48);
        auto *edit = new QLineEdit(pn_Fields);
        edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        edit->setFont(big);
        edit->setGeometry(130, 60 + i * 60, 380, 48);
        *edits[i] = edit;
        // Typed on the keys below: a touch on the field opens no keyboard over them.
        MarkOwnKeypad(edit);
        auto *select = MakeButton(pn_Fields, QStringLiteral("bt_Select%1").arg(i + 1), QStringLiteral("<-选中"),
                                  QRect(520, 60 + i * 60, 160, 48), kActionColor);
        // Selecting the whole text makes the next key replace it, as TypeKey clears a fully
        // selected edit. m_last is set too, for the case that the key takes the focus away.
        connect(select, &TKWTouchButton::OnClick, this, [this, edit] {
            edit->setFocus();
            edit->selectAll();
            m_last = edit;
        });
    }
    Edit1->setText(QStringLiteral("."));
    // The engine's own account, as its manager names it (names are case-sensitive).
    Edit2->setText(QString::fromLatin1(kLocalEngineUser));
    // Masks the display only: text() still returns the typed characters, which TypeKey, BackClick
    // and TestLink work on.
    Edit3->setEchoMode(QLineEdit::Password);
    bt_Test = MakeButton(pn_Fields, QStringLiteral("bt_Test"), QStringLiteral("测试链接"), QRect(130, 240, 170, 52),
                         kActionColor);
    bt_OK =
        MakeButton(pn_Fields, QStringLiteral("bt_OK"), QStringLiteral("确定"), QRect(310, 240, 170, 52), kActionColor);
    bt_Cancel = MakeButton(pn_Fields, QStringLiteral("bt_Cancel"), QStringLiteral("取消"), QRect(490, 240, 170, 52),
                           kActionColor);
    bt_Cancel->SetCancel(true);
    bt_Cancel->SetModalResult(2);
    connect(bt_Test, &TKWTouchButton::OnClick, this, &TTouchDbLinkForm::bt_TestClick);
    connect(bt_OK, &TKWTouchButton::OnClick, this, &TTouchDbLinkForm::bt_OKClick);

    // The keyboard: a row of digits, three rows of letters with "," and "\" after the last (a
    // server on a port of its own, "host,7799", or an engine's instance, "host\Tavrin") and a
    // row of "." and the space key.
    pn_Keys = new TKWTouchPanel(this);
    pn_Keys->setObjectName(QStringLiteral("pn_Keys"));
    const QStringList rows{QStringLiteral("1234567890"), QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"),
                           QStringLiteral("zxcvbnm,\\")};
    int letter = 0;
    for (int r = 0; r < rows.size(); ++r) {
        // Staggers the letter rows by half a key: 0 for the first two rows, 32 pixels for the
        // third and 64 for the fourth.
        const int indent = r < 2 ? 0 : (r - 1) * kKey / 2;
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString caption = rows[r].mid(c, 1);
            const QRect place(kGap + indent + c * (kKey + kGap), kGap + r * (kKey + kGap), kKey, kKey);
            const bool isLetter = caption.at(0).isLetter();
            // The last branch takes whatever is neither a letter, a digit of row 0 nor a comma,
            // which in these rows leaves the backslash. A further sign in rows needs a branch of
            // its own, or it would get the same object name.
            const QString name = isLetter                         ? QStringLiteral("M%1").arg(++letter)
                                 : r == 0                         ? QStringLiteral("bt_") + caption
                                 : caption == QStringLiteral(",") ? QStringLiteral("bt_Comma")
                                                                  : QStringLiteral("bt_Backslash");
            auto *key = MakeButton(pn_Keys, name, caption, place, kKeyColor);
            key->setFont(big);
            if (isLetter)
                Letters << key;
            Keys << key;
        }
    }
    const int last = kGap + 4 * (kKey + kGap);
    auto *dot =
        MakeButton(pn_Keys, QStringLiteral("bt_Dot"), QStringLiteral("."), QRect(kGap, last, kKey, kKey), kKeyColor);
    dot->setFont(big);
    Keys << dot;
    // Kept out of Keys, with a click handler of its own. It covers columns 1 to 4: 4 * 64 + 3 * 6
    // = 274 pixels.
    bt_Space = MakeButton(pn_Keys, QStringLiteral("bt_Space"), QStringLiteral(" "),
                          QRect(kGap + kKey + kGap, last, 4 * kKey + 3 * kGap, kKey), kKeyColor);
    bt_Caps = MakeButton(pn_Keys, QStringLiteral("bt_Caps"), QStringLiteral("Caps Lock"),
                         QRect(kGap + 5 * (kKey + kGap), last, 2 * kKey + kGap, kKey), kActionColor);
    bt_Back = MakeButton(pn_Keys, QStringLiteral("bt_Back"), QStringLiteral("Back"),
                         QRect(kGap + 7 * (kKey + kGap), last, 3 * kKey + 2 * kGap, kKey), kActionColor);
    pn_Keys->resize(kGap + 10 * (kKey + kGap), last + kKey + kGap);
    // The caption is read at the click, not captured here, so a letter is typed in the case that
    // CapsClick last gave it.
    for (TKWTouchButton *key : std::as_const(Keys))
        connect(key, &TKWTouchButton::OnClick, this, [this, key] { TypeKey(key->Caption()); });
    connect(bt_Space, &TKWTouchButton::OnClick, this, [this] { TypeKey(QStringLiteral(" ")); });
    connect(bt_Back, &TKWTouchButton::OnClick, this, &TTouchDbLinkForm::BackClick);
    connect(bt_Caps, &TKWTouchButton::OnClick, this, &TTouchDbLinkForm::CapsClick);
    // Gives focusedEdit an edit to return before any field has been chosen.
    m_last = Edit1;
}

void TTouchDbLinkForm::showEvent(QShowEvent *event)
{
    TTouchForm::showEvent(event);
    // Both panels centred across the screen, the fields above the keyboard.
    const int total = pn_Fields->height() + 20 + pn_Keys->height();
    // Together the panels take 300 + 20 + 356 = 676 pixels. On a screen 768 high they start at 46;
    // on one lower than 676 they start at 0, so the fields stay in view.
    const int top = qMax(0, (height() - total) / 2);
    pn_Fields->move((width() - pn_Fields->width()) / 2, top);
    pn_Keys->move((width() - pn_Keys->width()) / 2, top + pn_Fields->height() + 20);
    Edit1->setFocus();
}

QLineEdit *TTouchDbLinkForm::focusedEdit() const
{
    for (QLineEdit *edit : {Edit1, Edit2, Edit3}) {
        if (edit->hasFocus())
            return edit;
    }
    return m_last;
}

void TTouchDbLinkForm::TypeKey(const QString &caption)
{
    QLineEdit *edit = focusedEdit();
    const QString typed = caption.trimmed().isEmpty() ? QStringLiteral(" ") : caption;
    // A whole selected text is replaced by what is typed.
    if (edit->hasSelectedText() && edit->selectedText().trimmed() == edit->text().trimmed())
        edit->clear();
    // Typing adds at the end wherever the cursor stands, and a partial selection is not replaced:
    // "ab" and the key "c" give "abc".
    edit->setText(edit->text() + typed);
    edit->end(false);
    edit->setFocus();
    m_last = edit;
}

void TTouchDbLinkForm::BackClick()
{
    QLineEdit *edit = focusedEdit();
    // chopped() must not be asked for more characters than there are, so an empty text is cut by
    // 0.
    edit->setText(edit->text().chopped(edit->text().isEmpty() ? 0 : 1));
    edit->setFocus();
}

void TTouchDbLinkForm::CapsClick()
{
    // The captions are the only record of the case: each letter is flipped by comparing it with
    // its own lower case, and TypeKey types the caption as it stands.
    for (TKWTouchButton *key : std::as_const(Letters)) {
        const QString c = key->Caption();
        key->SetCaption(c == c.toLower() ? c.toUpper() : c.toLower());
    }
}

bool TTouchDbLinkForm::TestLink()
{
    // An empty reason means the link works; otherwise it is the text shown to the user.
    const QString reason = TestLinkSql(m_dm, Edit1->text(), Edit2->text(), Edit3->text());
    if (reason.isEmpty())
        return true;
    ErrorResFmt(QStringLiteral("TestLinkError"), {reason});
    return false;
}

void TTouchDbLinkForm::bt_TestClick()
{
    // Reports success only, since TestLink has already shown a failure.
    if (TestLink())
        InfoRes(QStringLiteral("TestLinkOK"));
}

void TTouchDbLinkForm::bt_OKClick()
{
    // Tested again even after bt_Test, as the fields may have changed since. On failure the form
    // stays open with its texts.
    if (!TestLink())
        return;
    PosOptions().SaveConnection(Edit1->text().trimmed(), Edit2->text().trimmed(), Edit3->text().trimmed());
    accept();
}
