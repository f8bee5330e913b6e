#pragma once

// Notes that slide out of the panel edge of the screen, stay a while and slide back; several
// stack along the edge. A note never takes the focus from the window the person works in.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

class QFrame;
class QTimer;
class TKWPopUp;

// Where the panel sits: 0 left, 1 top, 2 right, 3 bottom; -1 unknown.
enum { kEdgeUnknown = -1, kEdgeLeft = 0, kEdgeTop = 1, kEdgeRight = 2, kEdgeBottom = 3 };

// The panel's edge from the screen and its available part. A screen without a panel counts
// as having it at the bottom, so notes still open in the corner and slide; an empty screen
// gives -1.
int TaskbarEdge(const QRect &screen, const QRect &available);

// The colour k of n blended from c1 to c2 (k = 1 gives c1, k = n gives c2).
QColor BlendColor(const QColor &c1, const QColor &c2, int k, int n);

// Where notes go along the edge and how they stack.
struct TNoteGeometry {
    int Width = 148;
    int Height = 121;
    int StartX = 16; // distance from the work area's edges
    int StartY = 2;
    int Marge = 2; // between stacked notes
};

// Whether a note fits at `offset` along `edge` of the work area.
bool NoteHasRoom(int edge, const QRect &workArea, int offset, const TNoteGeometry &g);
// The fully open rectangle of a note placed at `offset`.
QRect NoteRect(int edge, const QRect &workArea, int offset, const TNoteGeometry &g);
// A note collapsed to one pixel towards its edge, before it slides in.
QRect CollapsedNoteRect(int edge, const QRect &full);
// One slide step in: grows by `speed` towards the edge's far side; the full rectangle when the
// step would reach it.
QRect ScrollInStep(int edge, const QRect &current, const QRect &full, int speed);
// One slide step out; nullopt when nothing would be left (the note closes).
std::optional<QRect> ScrollOutStep(int edge, const QRect &current, int speed);

// The open notes of one component: how many and where the next one goes.
class TNoteStack {
public:
    // The offset for a new note at `edge`, or nullopt when there is no room; counts it open.
    std::optional<int> Place(int edge, const QRect &workArea, const TNoteGeometry &g);
    // Moves the offset on for the note just placed at `noteHeight`.
    void Advance(int edge, bool cascade, int noteHeight, int marge);
    void NoteClosed() { m_count = qMax(0, m_count - 1); }
    int Count() const { return m_count; }

private:
    int m_count = 0;
    int m_offset = 0;
    int m_lastEdge = 0;
};

// A label that tells when the mouse enters, leaves and releases a button on it.
class TMouseLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void OnMouseEnter();
    void OnMouseLeave();
    void Released(Qt::MouseButton button);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

enum TKWPopupOption {
    KWAutoOpenURL = 0x1,
    KWSystemFont = 0x2,
    KWCascadePopups = 0x4,
    KWAllowScroll = 0x8,
    KWAllowHyperlink = 0x10,
};
Q_DECLARE_FLAGS(TKWPopupOptions, TKWPopupOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKWPopupOptions)

enum TKWImageDrawMethod { dmActualSize, dmTile, dmFit };

// One note window; it frees itself when it closes.
class TfrmKWPopUp : public QWidget {
    Q_OBJECT
public:
    TfrmKWPopUp(TKWPopUp *popUp, int edge, const QRect &workArea, int offset);

    void ShowNote();
    void LayoutText(const QFont &font, const QColor &colour);

    // The timers' work, one step each.
    void tmrScrollTimer();
    void tmrExitTimer();
    void tmrScrollDownTimer();

    // Closes the note; inside a click handler of the note it is only hidden.
    void CloseNote();

    QFrame *pnlBorder;
    QLabel *imgGradient;
    QLabel *imgIcon;
    TMouseLabel *lblText;
    TMouseLabel *lblTitle;
    QLabel *imgKW = nullptr;
    QTimer *tmrExit;
    QTimer *tmrScroll;
    QTimer *tmrScrollDown;

    QRect FullRect() const { return m_full; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void PaintBackground();
    void TextClicked();
    void ClickedOutsideText();
    template <class Handler>
    void RunHandler(Handler handler);

    QPointer<TKWPopUp> m_popUp;
    int m_edge;
    QRect m_workArea;
    int m_offset;
    QRect m_full;
    bool m_inHandler = false;
    bool m_closed = false;
};

class TKWPopUp : public QObject {
    Q_OBJECT
public:
    explicit TKWPopUp(QObject *owner = nullptr);

    QString Text;
    QString URL;
    QPixmap IconBitmap;
    int IconLeft = 8;
    int IconTop = 8;
    int TimeOut = 10; // seconds fully open
    TNoteGeometry Geometry;
    QColor GradientColor1 = QColor(0x99, 0xCC, 0xFF);
    QColor GradientColor2 = Qt::white;
    int GradientOrientation = 1; // 1 bands from top to bottom, 0 from left to right
    int ScrollSpeed = 9;         // pixels per 25 ms step, 1..50
    QFont Font;
    QColor FontColor = Qt::black;
    QFont HoverFont;
    QColor HoverFontColor = Qt::blue;
    QString Title;
    QFont TitleFont;
    QColor TitleFontColor = Qt::black;
    TKWPopupOptions Options = KWAutoOpenURL | KWCascadePopups | KWAllowScroll | KWAllowHyperlink;
    Qt::Alignment TextAlignment = Qt::AlignHCenter;
    TKWImageDrawMethod BackgroundDrawMethod = dmActualSize;
    Qt::CursorShape TextCursor = Qt::ArrowCursor;
    QPixmap BackgroundImage;

    // Shows one note with the current settings; false when no other note fits along the edge.
    bool ShowPopUp();

    const TNoteStack &Stack() const { return m_stack; }

signals:
    void OnClick(QObject *sender);
    void OnURLClick(QObject *sender, const QString &url);

private:
    friend class TfrmKWPopUp;
    TNoteStack m_stack;
};
