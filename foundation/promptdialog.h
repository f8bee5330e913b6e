#pragma once

// The house message dialog (information, error, confirmation, warning, yes/no/cancel) whose
// text may carry inline tags (<B>, <RED>, <BR> ...), with the layout of that text.

#include "foundation/baseform.h"
#include "core/prompts.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

class QLabel;
class QStackedWidget;
class TKWButton;

extern QString gDialogText;
extern int gDialogMode;
extern int gDialogLines;

// The message laid out as the dialog draws it: runs of text at their places, each in its
// style and colour, and the number of lines.
struct TDialogRun {
    QString text;
    QPoint at; // top left
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour;
};
struct TDialogTextLayout {
    QList<TDialogRun> runs;
    int lines = 1;
    int lineHeight = 0; // the height of "j"
    // The height the message needs: lines × (line height + 4).
    int NeededHeight() const { return lines * (lineHeight + 4); }
};
// Walks the tags of `text` and wraps runs at `width` pixels as they measure, between words or
// after a Chinese character, and within a word only when it is longer than a line; a character
// is never split. The text is drawn as it is, whatever code page 936 can hold.
TDialogTextLayout LayoutDialogText(const QString &text, const QFont &font, int width);
// The dialog's message font: 宋体 11 pt.
QFont DialogTextFont();
// The default text colour of the message.
QColor DialogTextColour();

class TPromptDialog : public TBaseForm {
    Q_OBJECT
public:
    // `mode` 0 information, 1 error, 2 confirmation, 3 warning, 4 yes/no/cancel.
    TPromptDialog(int mode, const QString &text, QWidget *parent = nullptr);

    QLabel *img_Msg = nullptr;
    QLabel *img_Info = nullptr;
    QLabel *img_Error = nullptr;
    QStackedWidget *nb_Type = nullptr;
    TKWButton *btnOK = nullptr;     // page 0 "确认(PgDn)"
    TKWButton *btnCancel = nullptr; // page 0 "取消(PgUp)"
    TKWButton *btnClose = nullptr;  // page 1 "确定(&O)"
    TKWButton *btnYes = nullptr;    // page 2
    TKWButton *btnNo = nullptr;
    TKWButton *btnCancel2 = nullptr;

    // The result as the callers read it: 1 OK, 2 Cancel, 6 Yes, 7 No.
    int Answer() const { return m_answer; }

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void Finish(int answer);
    int m_answer = prCancel;
};
