#pragma once

// The touch message box of both touch programs: a white message drawn from a small markup,
// one or two large buttons and a countdown that answers by itself.
//
// Markup (tags without regard to case): <B>, <I>, <U> set the style alone, </F> clears it;
// <YELLOW>, <BLUE>, <GREEN>, <BLACK>, <MAROON> the colour; <BR> a new line; any other tag is
// dropped. Braces, <RED> and </C> are removed first. The text is never read as rich text: a
// server's error or a dish name is drawn as it stands.

#include "touch/touchform.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

class QTimer;
class TKWTouchButton;
class TKWTouchPanel;
class TMsgPicture;

// One piece of text as the box draws it: at `left`, `top` in the text picture; a run that fits
// is centred in the rectangle from `left` over the picture's width (the box's way), a cut part
// of a long run starts at `left`.
struct TMsgRun {
    QString text;
    int left = 0;
    int top = 0;
    bool centred = true;
    QColor color;
    bool bold = true, italic = false, underline = false;
};

struct TMsgLayout {
    QList<TMsgRun> runs;
    int lines = 1;
    int lineHeight = 0; // height of "Wj" + 4
    int height = 0;     // the text picture's height
};

// The message font: "宋体" 18 points (24 pixels), bold.
QFont TouchMessageFont();
// Lays out `text` in a picture `width` pixels wide.
TMsgLayout LayoutTouchMessage(const QString &text, int width);

class TTouchMessageBox : public TTouchForm {
    Q_OBJECT
public:
    explicit TTouchMessageBox(QWidget *parent = nullptr);

    // Lays the box out for `text` and `kind` (0 information, 1 error: "√" alone; 2 and 3
    // questions: "√" and "×"), without showing it.
    void Prepare(const QString &text, int kind);
    int Kind() const { return m_kind; }
    int Count() const { return m_count; }
    // With a notice set, a question (kind 3) whose countdown ends does not close: the box
    // stays, adds the notice under its text and shows "√" alone, which closes it; a touch meant
    // for the question so lands on the box, never on the screen behind. Its answer stays the
    // countdown's (TimedOut). Prepare keeps the notice; TouchQuestionBox sets and clears it.
    void SetTimeoutNotice(const QString &notice) { m_timeoutNotice = notice; }
    // A box that stays shows no countdown, whatever the station's option: it closes only when
    // touched. Prepare keeps it; TouchStayingMessageBox sets and clears it.
    void SetStays(bool stays) { m_stays = stays; }
    bool TimedOut() const { return m_timedOut; }
    const TMsgLayout &Layout() const { return m_layout; }

    QWidget *Image1 = nullptr;
    TKWTouchPanel *tp_Back = nullptr;
    TMsgPicture *img_Msg = nullptr;
    TKWTouchButton *bt_OK = nullptr;
    TKWTouchButton *bt_Cancel = nullptr;
    QTimer *tm_AutoExit = nullptr;

    // One second of the countdown.
    void tm_AutoExitTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TKWTouchButton *counting() const;
    int m_kind = 0;
    int m_count = 0;
    QString m_text;
    QString m_timeoutNotice;
    bool m_timedOut = false;
    bool m_stays = false;
    TMsgLayout m_layout;
};

// Shows `text` in the one message box and answers prOK (1) or prCancel (2).
int TouchMessageBox(const QString &text, int kind);
// The same in a box that stays until touched (SetStays): a failure the person must read.
int TouchStayingMessageBox(const QString &text, int kind);
// What a question that ran out of time adds under its text.
inline const QString kQuestionTimedOutText = QStringLiteral("等待回答超时，已取消，没有执行。");
// A question counting down to "×" (kind 3) that says so when its countdown ends, and waits for
// the "√" that closes the notice (SetTimeoutNotice): prOK only when "√" answered the question.
int TouchQuestionBox(const QString &text);
// The one box (made on first use).
TTouchMessageBox &TouchMessageDialog();
