#pragma once

// The receipt preview: shows a receipt built line by line and prints it on request.

#include "foundation/baseform.h"

#include <QStringList>

class QGroupBox;
class QTextEdit;
class TKWButton;
class TKWCheckBox;

class TReceiptPreviewForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TReceiptPreviewForm(QWidget *parent = nullptr);

    // The receipt as the builder made it. One line may hold several line feeds; it stays one
    // line for the title and logo indexes, whatever the text box shows.
    void SetLines(const QStringList &lines);
    const QStringList &Lines() const { return m_lines; }

    int PrintCount = 1;
    int TitleLineIndex = -1; // the line printed centred in the title size; -1 for none
    int LogoLineIndex = 0;   // the line the logo is printed before
    QString StoredNote;      // TReceiptText::StoredNote

    QGroupBox *GroupBox1;
    QTextEdit *RichEdit_Print;
    TKWCheckBox *KWCheckBox_Pos_Show;
    TKWButton *Button1;
    TKWButton *Button2;

    void Button1Click();

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    QStringList m_lines;
};
