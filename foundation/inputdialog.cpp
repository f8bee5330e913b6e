/*
 * Builds a fixed-size box holding a text, an integer and a decimal edit, and lets PageDown and
 * PageUp press its two buttons. All three edits start hidden, so whoever opens the box has to show
 * the one it wants and read it after accept or reject.
 */
#include "foundation/inputdialog.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

TInputDialog::TInputDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_InputMsg"));
    setWindowTitle(QStringLiteral("输入框"));
    setFixedSize(337, 117);
    auto *panel = new QWidget(this);
    panel->setGeometry(0, 0, 337, 80);
    // A plain child widget paints its Window colour only with this on; without it the white
    // palette set below would have no effect.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto *info = new QLabel(panel);
    info->setGeometry(16, 20, 37, 37);
    info->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(37, 37));

    ed_String = new TKWEdit(panel);
    ed_Int = new TKWIntEdit(panel);
    ed_Currency = new TKWFloatEdit(panel);
    ed_Currency->SetDigits(3);
    for (QLineEdit *edit : {static_cast<QLineEdit *>(ed_String), static_cast<QLineEdit *>(ed_Int),
                            static_cast<QLineEdit *>(ed_Currency)}) {
        // The edits share one rectangle, so showing two at once would lay one over the other.
        edit->setGeometry(70, 40, 240, 22);
        edit->hide();
    }
    ed_String->SetCaptionPosition(lpTop);
    ed_Int->SetCaptionPosition(lpTop);
    ed_Currency->SetCaptionPosition(lpTop);

    bt_OK = new TKWButton(QStringLiteral("确认(PgDn)"), this);
    bt_OK->setToolTip(QStringLiteral("PgDn是PageDown键"));
    bt_OK->setGeometry(140, 86, 90, 25);
    bt_OK->setDefault(true);
    bt_Cancel = new TKWButton(QStringLiteral("取消(PgUp)"), this);
    bt_Cancel->setToolTip(QStringLiteral("PgUp是PageUp键"));
    bt_Cancel->setGeometry(236, 86, 90, 25);
    connect(bt_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The keys go through click() rather than accept() or reject(), so a disabled button ignores its
// key too and anything else connected to the button still runs.
void TInputDialog::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageDown) {
        event->accept();
        bt_OK->click();
        return;
    }
    if (event->key() == Qt::Key_PageUp) {
        event->accept();
        bt_Cancel->click();
        return;
    }
    TBaseForm::FormKeyDown(event);
}
