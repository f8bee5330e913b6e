/*
 * Shows a finished receipt in a read-only box and prints it on the button or F5. The caller sets
 * the lines, indexes, copies and note before it opens the form or calls Button1Click directly,
 * since printing reads them at that moment. The check box keeps the station's choice whether the
 * preview appears at all.
 */
#include "devices/receiptpreviewform.h"

#include "controls/kwbutton.h"
#include "controls/kwcheckbox.h"
#include "devices/core/escpos.h"
#include "devices/posprint.h"
#include "core/globals.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QString ShowKey()
{
    return PosLayoutKey(QStringLiteral("KWCheckBox_Pos_Show"));
}

} // namespace

TReceiptPreviewForm::TReceiptPreviewForm(QWidget *parent)
    : TBaseForm(parent), GroupBox1(new QGroupBox(this)), RichEdit_Print(new QTextEdit(GroupBox1)),
      KWCheckBox_Pos_Show(new TKWCheckBox(this)), Button1(new TKWButton(QStringLiteral("打印(F5)"), this)),
      Button2(new TKWButton(QStringLiteral("退出(Esc)"), this))
{
    setObjectName(QStringLiteral("F_Pos_Show"));
    setWindowTitle(QStringLiteral("打印预览"));
    resize(340, 520);

    // The receipt is printed from its lines; the box only shows them.
    RichEdit_Print->setReadOnly(true);
    // Wrapping would break a long line and spoil the columns; it scrolls sideways instead.
    RichEdit_Print->setLineWrapMode(QTextEdit::NoWrap);
    // Columns as the printer prints them: every character one column, a Chinese one two.
    QFont receiptFont = font();
    receiptFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Sans Mono CJK SC")});
    // Asks for some fixed-width font when neither named family is installed.
    receiptFont.setStyleHint(QFont::Monospace);
    RichEdit_Print->setFont(receiptFont);
    auto *groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->addWidget(RichEdit_Print);

    KWCheckBox_Pos_Show->setText(QStringLiteral("打印时弹出预览窗口"));
    // Loading the stored state must not count as a click, which would write the setting back.
    KWCheckBox_Pos_Show->SetCheckedWithoutClick(ReadSettingBool(ShowKey(), true));
    // Saved at the click itself, so the choice stays even when the form is then left with Esc.
    connect(KWCheckBox_Pos_Show, &TKWCheckBox::OnClick, this,
            [this] { WriteSettingBool(ShowKey(), KWCheckBox_Pos_Show->Checked()); });

    Button1->setFocusPolicy(Qt::StrongFocus);
    connect(Button1, &QPushButton::clicked, this, &TReceiptPreviewForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(KWCheckBox_Pos_Show);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
}

void TReceiptPreviewForm::SetLines(const QStringList &lines)
{
    // Kept apart from the box because the indexes count entries, not shown rows: after a first
    // entry of two line feeds, the title has index 1 but stands on the fourth row.
    m_lines = lines;
    RichEdit_Print->setPlainText(lines.join(QLatin1Char('\n')));
}

void TReceiptPreviewForm::Button1Click()
{
    // The note decides the route: without one the plain print call is used, with one the aside
    // call, which also receives the note. Either way the form then closes.
    if (StoredNote.isEmpty())
        PrintRichEditLines(m_lines, TitleLineIndex, LogoLineIndex, PrintCount);
    else
        PrintRichEditLinesAside(m_lines, TitleLineIndex, LogoLineIndex, PrintCount, StoredNote);
    accept();
}

void TReceiptPreviewForm::FormKeyDown(QKeyEvent *event)
{
    TBaseForm::FormKeyDown(event);
    // F5 counts only without modifiers and when the base form has not already used the key.
    if (!event->isAccepted() && event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Button1Click();
    }
}
