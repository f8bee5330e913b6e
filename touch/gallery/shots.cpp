// Pictures of the touch forms as a person sees them: "touchshots FOLDER" shows each message box
// kind, the operator check, each input box and the keyboard's panels over a backdrop filling the
// screen and saves the whole screen as FOLDER/touch-<form>-<width>x<height>.png. Run on a real X
// display (scripts/touchshots runs it on Xvfb with openbox at 1024 × 768 and 1920 × 1080).
#include "controls/kwcommon.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/operatorcheckform.h"
#include "touch/touchinputbox.h"
#include "touch/touchkeyboardform.h"
#include "touch/touchmessagebox.h"
#include "touchcore/posoptions.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTest>

namespace {

QString gFolder;

void Shoot(const QString &name, QWidget *shown)
{
    if (!QTest::qWaitForWindowExposed(shown))
        qWarning("%s was not shown", qPrintable(name));
    shown->repaint();
    QTest::qWait(500);
    QScreen *screen = QGuiApplication::primaryScreen();
    const QSize size = screen->geometry().size();
    const QString file =
        QDir(gFolder).filePath(QStringLiteral("touch-%1-%2x%3.png").arg(name).arg(size.width()).arg(size.height()));
    screen->grabWindow(0).save(file);
}

void Centre(QWidget &w)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    w.move(screen.center() - QPoint(w.width() / 2, w.height() / 2));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallKWFontSubstitutions();
    gFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    ResetPosOptions(std::make_unique<TPosOptions>(QDir::tempPath() + QStringLiteral("/")));
    PosOptions().AutoCloseTime = 5;

    QLabel backdrop(QStringLiteral("点菜宝 · 触摸屏"));
    backdrop.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    backdrop.setStyleSheet(QStringLiteral("background: #3a5f8c; color: white; font-size: 28px; padding: 16px"));
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();

    const struct {
        const char *name;
        const char *text;
        int kind;
    } messages[] = {
        {"msg-info", "餐台 [{A12}] 结账成功！", 0},
        {"msg-error", "结账时发生错误!原因:<br>could not serialize access due to concurrent update", 1},
        {"msg-question", "确认要送单吗?<br>[二号桌] 3 项菜品", 2},
        {"msg-countdown", "您确定要对您选择的菜品进行<br><RED>取消沽清</C>吗？<br><YELLOW>宫保鸡丁 鱼香肉丝", 3},
    };
    for (const auto &m : messages) {
        TTouchMessageBox &box = TouchMessageDialog();
        box.Prepare(QString::fromUtf8(m.text), m.kind);
        Centre(box);
        box.show();
        box.tm_AutoExitTimer(); // one second gone: the count shows 4
        Shoot(QString::fromLatin1(m.name), &box);
        box.hide();
    }

    TOperatorCheckForm check;
    Centre(check);
    check.show();
    check.ed_UserID->setText(QStringLiteral("0001"));
    check.ed_PassWord->setText(QStringLiteral("123"));
    Shoot(QStringLiteral("checkuser"), &check);
    check.hide();

    const struct {
        const char *name;
        const char *prompt;
        const char *value;
        int kind;
    } inputs[] = {{"input-text", "请输入服务员编号:", "W12", ikText},
                  {"input-integer", "请输入人数:", "6", ikInteger},
                  {"input-decimal", "请输入客户支付金额：", "128.50", ikDecimal}};
    for (const auto &in : inputs) {
        TTouchInputBox box(in.kind);
        box.lb_Msg->setText(QString::fromUtf8(in.prompt));
        box.ed_Input->setText(QString::fromUtf8(in.value));
        Centre(box);
        box.show();
        box.activateWindow();
        Shoot(QString::fromLatin1(in.name), &box);
        if (in.kind == ikText) {
            box.KWTouchButton1->Click(); // "字母": the keyboard below the edit
            TTouchKeyboardForm *keyboard = TouchKeyboard();
            Shoot(QStringLiteral("keyboard"), keyboard);
            keyboard->ExtendedPanelClick(); // "KEX": the extended keys beside
            Shoot(QStringLiteral("keyboard-extended"), keyboard);
            keyboard->SpeedBtn58Click(); // F-key mode
            Shoot(QStringLiteral("keyboard-fkeys"), keyboard);
            keyboard->SpeedBtn58Click();
            keyboard->KeypadOnlyClick(); // "Num": the keypad alone
            Shoot(QStringLiteral("keyboard-keypad"), keyboard);
            keyboard->close();
        }
        box.hide();
    }
    return 0;
}
