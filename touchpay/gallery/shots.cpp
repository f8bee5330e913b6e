// Pictures of the payment dialogs as the cashier sees them: "touchpayshots FOLDER" shows the
// amount pad, the member-card and signed-bill dialog, the company account dialog and both scan
// forms (scanning and record-only) over a backdrop filling the screen and saves the whole screen
// as FOLDER/touchpay-<form>-<width>x<height>.png. Run on a real X display (scripts/touchshots
// build/touchpay/touchpayshots runs it on Xvfb with openbox at 1024 × 768 and 1920 × 1080).
#include "controls/kwcommon.h"
#include "core/globals.h"
#include "core/inifile.h"
#include "touchcontrols/kwtouchview.h"
#include "service/tnpay.h"
#include "touchpay/cardpayform.h"
#include "touchpay/cashpadform.h"
#include "touchpay/onaccountform.h"
#include "touchpay/scanpayform.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Set by main before the first picture; the current folder when no argument is given.
QString gFolder;

// Shows one form in the middle of the screen, lets it paint, saves the picture and hides the form
// again so that it does not cover the next one.
void Shoot(const QString &name, QWidget &shown)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // On a 1024 × 768 screen the centre is (511, 383), so a 312 × 400 form is moved to (355, 183).
    shown.move(screen.center() - QPoint(shown.width() / 2, shown.height() / 2));
    shown.show();
    shown.activateWindow();
    // A form that is not exposed in time gives a warning, and the run goes on with its picture.
    if (!QTest::qWaitForWindowExposed(&shown))
        qWarning("%s was not shown", qPrintable(name));
    shown.repaint();
    // qWait keeps the event loop running, so pending paints and the window manager's work can
    // reach the screen before the grab.
    QTest::qWait(500);
    const QString file = QDir(gFolder).filePath(
        QStringLiteral("touchpay-%1-%2x%3.png").arg(name).arg(screen.width()).arg(screen.height()));
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    shown.hide();
}

// The braces follow the field order of TCompanyCredit. Names go through UTF-8 because they hold
// Chinese characters.
TCompanyCredit Company(const char *id, const char *name, int limit, int used, int state = 0)
{
    return {QString::fromLatin1(id), QString::fromUtf8(name), state, Money::FromInt(limit), Money::FromInt(used)};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallKWFontSubstitutions();
    gFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // The program path points into a temporary folder that is removed when main returns. The slash
    // is added because QTemporaryDir::path() ends without one.
    QTemporaryDir programFolder;
    gAppPath = programFolder.path() + QLatin1Char('/');

    QLabel backdrop(QStringLiteral("点菜宝 · 收银"));
    backdrop.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    backdrop.setStyleSheet(QStringLiteral("background: #3a5f8c; color: white; font-size: 28px; padding: 16px"));
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();

    TCashPadForm pad(TCashPadMode::Cash);
    pad.Edit1->setText(QStringLiteral("128.50"));
    Shoot(QStringLiteral("cash"), pad);

    // The sample number and password are only displayed: "√" is not pressed, so no card is looked
    // up.
    TCardPayForm card(TCardPayMode::MemberCard);
    card.Edit3->setText(QStringLiteral("88001234"));
    card.Edit2->setText(QStringLiteral("123456"));
    card.Edit1->setText(QStringLiteral("128.50"));
    Shoot(QStringLiteral("member-card"), card);

    TCardPayForm signer(TCardPayMode::SignedBill);
    signer.Edit3->setText(QStringLiteral("0002"));
    signer.Edit2->setText(QStringLiteral("888"));
    signer.Edit1->setText(QStringLiteral("128.50"));
    Shoot(QStringLiteral("signed-bill"), signer);

    // The samples mix companies with and without a limit, with and without a debt, and one in
    // state 1.
    TOnAccountForm account({Company("K01", "华联商厦", 5000, 1200), Company("K02", "市第一医院", 0, 0),
                            Company("K03", "长江物流有限公司", 1000, 800), Company("K04", "星光影城", 2000, 0, 1),
                            Company("K05", "东方酒店管理", 0, 356)});
    account.Edit1->setText(QStringLiteral("128.50"));
    // The handler is called directly to fill the labels with the third company, K03 and its limit
    // of 1000; the view's own index is set separately.
    account.TVItemClick(2);
    account.TV->SetItemIndex(2);
    Shoot(QStringLiteral("on-account"), account);

    TScanPayRequest request;
    request.Proposed = request.Receivable = Money::FromUnits(1285000);
    for (TScanPayKind kind : {TScanPayKind::Alipay, TScanPayKind::WeChat}) {
        const QString name = kind == TScanPayKind::Alipay ? QStringLiteral("alipay") : QStringLiteral("wechat");
        request.Kind = kind;
        for (bool recordOnly : {false, true}) {
            // Both keys get the same value, so the switch fits whichever kind is being drawn, and
            // they are written before the form is built.
            TIniFile(SysSetupIniPath()).WriteBool(QStringLiteral("TnPay"), QStringLiteral("Zfbzf"), recordOnly);
            TIniFile(SysSetupIniPath()).WriteBool(QStringLiteral("TnPay"), QStringLiteral("Wxzf"), recordOnly);
            TScanPayForm form(request);
            form.Edit1->setText(QStringLiteral("128.50"));
            // A record-only payment charges no code, so that edit stays empty in its pictures.
            if (!recordOnly)
                form.Edit3->setText(kind == TScanPayKind::Alipay ? QStringLiteral("284563201987456321")
                                                                 : QStringLiteral("134526987412563254"));
            // The two loops give four pictures, from alipay-scanning to wechat-record-only.
            Shoot(name + (recordOnly ? QStringLiteral("-record-only") : QStringLiteral("-scanning")), form);
        }
    }
    return 0;
}
