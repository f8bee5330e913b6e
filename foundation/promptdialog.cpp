/*
 * Lays out a message with inline tags, paints it into a picture and shows that picture in a dialog
 * with the buttons its mode calls for. LayoutDialogText turns the text into positioned runs and a
 * line count; from these the constructor derives the picture's height, the growth of the box and
 * whether it must scroll. RenderMessage then draws the runs, so layout and drawing must use the
 * same fonts. A button or key ends in Finish, which stores the answer before it closes the dialog,
 * and callers read it through Answer.
 */
#include "foundation/promptdialog.h"

#include "controls/kwbutton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QScrollArea>
#include <QScreen>
#include <QStyle>
#include <QTextBoundaryFinder>

#include <algorithm>

// These three describe the dialog constructed last; each new TPromptDialog overwrites them.
QString gDialogText;
int gDialogMode = 0;
int gDialogLines = 0;

namespace {

// Sizes of the box before it grows. The white panel is 123 - 37 = 86 high and holds the 84 high
// message one pixel below its top; the message starts at x = 365 - 8 - 268 = 89, right of the
// icons.
const int kMessageWidth = 268;
const int kMessageHeight = 84;
const int kClientWidth = 365;
const int kClientHeight = 123;
const int kButtonsHeight = 37;
const int kTitleAndFrame = 48; // a window manager's title bar and frame around the box

// Expects the tag in upper case with its brackets. `known` tells a colour tag from the rest, for
// which the returned colour is invalid.
QColor TagColour(const QString &tag, bool &known)
{
    known = true;
    if (tag == QLatin1String("<RED>"))
        return QColor(255, 0, 0);
    if (tag == QLatin1String("<YELLOW>"))
        return QColor(255, 255, 0);
    if (tag == QLatin1String("<BLUE>"))
        return QColor(0, 0, 255);
    if (tag == QLatin1String("<GREEN>"))
        return QColor(0, 128, 0);
    if (tag == QLatin1String("<BLACK>"))
        return QColor(0, 0, 0);
    if (tag == QLatin1String("<MAROON>"))
        return QColor(128, 0, 0);
    known = false;
    return QColor();
}

// Used for measuring as well as for drawing; if the two differed, bold text would overrun the
// places computed for it.
QFont Styled(QFont font, const TDialogRun &style)
{
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return font;
}

// Paints the runs from the top of a work image, then copies that image vertically centred into the
// picture, 3 pixels lower. With one line of height 15 the needed height is 19, so in an 84 high
// picture the text starts at (84 - 19) / 2 + 3 = 35.
QImage RenderMessage(const TDialogTextLayout &layout, const QFont &base, int pictureHeight)
{
    QImage work(kMessageWidth, std::max(pictureHeight, layout.NeededHeight() + layout.lineHeight),
                QImage::Format_ARGB32);
    work.fill(Qt::white);
    {
        QPainter p(&work);
        for (const TDialogRun &run : layout.runs) {
            QFont font = Styled(base, run);
            p.setFont(font);
            p.setPen(run.colour);
            // drawText takes the baseline while run.at is the top left corner, so the ascent is
            // added.
            p.drawText(run.at + QPoint(0, QFontMetrics(font).ascent()), run.text);
        }
    }
    QImage picture(kMessageWidth, pictureHeight, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.drawImage(QPoint(0, (pictureHeight - layout.NeededHeight()) / 2 + 3), work);
    return picture;
}

// How many characters of `run` to put on a line that has `room` pixels left: up to the last
// place a line may break (between words, after a Chinese character) that fits; at the start of
// a line, a word longer than the line is broken between characters instead, and at least one
// character is taken. 0: nothing fits, the run starts a new line.
int FittingCharacters(const QString &run, const QFontMetrics &metrics, int room, bool lineStart)
{
    int fitting = 0;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, run);
    // The finder returns -1 after the last boundary, which ends the loop. Each step measures the
    // whole prefix again instead of adding up widths.
    for (qsizetype at = lines.toNextBoundary(); at > 0; at = lines.toNextBoundary()) {
        if (metrics.horizontalAdvance(run.left(at)) > room)
            break;
        fitting = int(at);
    }
    if (fitting > 0 || !lineStart)
        return fitting;
    // Grapheme boundaries keep surrogate pairs and combining marks together when a long word has
    // to be cut.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run);
    int first = 0;
    for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
        if (first == 0)
            first = int(at);
        if (metrics.horizontalAdvance(run.left(at)) > room)
            break;
        fitting = int(at);
    }
    // Even a character wider than the line is taken, because at the start of a line a 0 would
    // leave the caller's loop running forever.
    return fitting > 0 ? fitting : first;
}

// The x positions in use, 74, 170 and 266, are 96 apart, which leaves 6 pixels between buttons 90
// wide.
TKWButton *PageButton(QWidget *page, const QString &caption, int x, const QString &hint = QString())
{
    auto *button = new TKWButton(caption, page);
    button->setGeometry(x, 6, 90, 25);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

} // namespace

QFont DialogTextFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(11);
    return font;
}

QColor DialogTextColour()
{
    return QColor(0, 85, 156);
}

// Keeps a pen position and a current style while it cuts the text at its tags. Each stretch
// between tags is placed by drawRun, which wraps it; a tag then changes the style or the position
// for what follows.
TDialogTextLayout LayoutDialogText(const QString &text, const QFont &base, int width)
{
    TDialogTextLayout out;
    const int h = QFontMetrics(base).height();
    out.lineHeight = h;
    TDialogRun style;
    style.colour = DialogTextColour();
    int x = 0;
    int y = 0;

    // Takes its own copy of the run and eats it from the front, one line per turn. With width 268,
    // x = 200 and a run of 100 pixels, 300 does not fit, so FittingCharacters gets a room of 68
    // and the remainder goes on at x = 0.
    auto drawRun = [&](QString run) {
        while (!run.isEmpty()) {
            const QFontMetrics m(Styled(base, style));
            const int w = m.horizontalAdvance(run);
            if (x + w <= width) {
                TDialogRun piece = style;
                piece.text = run;
                piece.at = QPoint(x, y);
                out.runs << piece;
                x += w;
                return;
            }
            const int take = FittingCharacters(run, m, width - x, x == 0);
            if (take > 0) {
                TDialogRun piece = style;
                piece.text = run.left(take);
                piece.at = QPoint(x, y);
                out.runs << piece;
            }
            // A take of 0 removes nothing and just starts the next line, where the run is tried
            // with the full width.
            run.remove(0, take);
            // A wrapped line moves down by the line height alone, <BR> by 4 more. NeededHeight
            // counts the 4 for every line, so it is never less than the runs take up.
            y += h;
            x = 0;
            ++out.lines;
        }
    };

    // A line break in the text is a line break in the box, as <BR> is: a list of goods reads one
    // a line.
    QString rest = text;
    // The pair is replaced first; otherwise "\r\n" would become two breaks.
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
    rest.replace(QLatin1Char('\r'), QStringLiteral("<BR>"));
    rest.replace(QLatin1Char('\n'), QStringLiteral("<BR>"));
    while (true) {
        const int lt = static_cast<int>(rest.indexOf(QLatin1Char('<')));
        // A "<" with no ">" after it is plain text and the remainder is drawn as it stands. With a
        // ">" the stretch counts as a tag: "5<6 and 7>2" is drawn as "52".
        const int gt = lt < 0 ? -1 : static_cast<int>(rest.indexOf(QLatin1Char('>'), lt));
        if (gt < 0) {
            drawRun(rest);
            break;
        }
        drawRun(rest.left(lt));
        // Upper case lets "<br>" and "<BR>" work alike.
        const QString tag = rest.mid(lt, gt - lt + 1).toUpper();
        rest = rest.mid(gt + 1);
        bool colourTag = false;
        const QColor colour = TagColour(tag, colourTag);
        if (colourTag) {
            style.colour = colour;
        } else if (tag == QLatin1String("<B>") || tag == QLatin1String("<I>") || tag == QLatin1String("<U>")
                   || tag == QLatin1String("</F>")) {
            // The three flags are set together, so a style tag replaces the one before it: after
            // <B> then <I> the text is italic but not bold. </F> matches none of them and clears
            // all three; the colour is untouched.
            style.bold = tag == QLatin1String("<B>");
            style.italic = tag == QLatin1String("<I>");
            style.underline = tag == QLatin1String("<U>");
        } else if (tag == QLatin1String("</C>")) {
            style.colour = DialogTextColour();
        } else if (tag == QLatin1String("<BR>")) {
            y += h + 4;
            x = 0;
            ++out.lines;
        }
        // Any other tag is dropped.
    }
    return out;
}

TPromptDialog::TPromptDialog(int mode, const QString &text, QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("frm_Dialog"));
    setWindowTitle(QStringLiteral("系统提示"));
    gDialogText = text;
    gDialogMode = mode;

    const QFont font = DialogTextFont();
    const TDialogTextLayout layout = LayoutDialogText(text, font, kMessageWidth);
    gDialogLines = layout.lines;
    const int needed = layout.NeededHeight();
    // The 6 extra pixels match RenderMessage's centring: 6 / 2 + 3 puts the text 6 pixels down and
    // the end of the needed height exactly at the bottom edge.
    const int pictureHeight = needed > kMessageHeight ? needed + 6 : kMessageHeight;
    // The box grows to the whole text; only a text taller than the screen scrolls.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int roomOnScreen = screen ? screen->availableGeometry().height() - kTitleAndFrame : pictureHeight;
    // Caps the growth at what the screen can hold. With 600 pixels available the room is 552, so
    // the message may be 552 - 123 + 84 = 513 high; a picture of 706 then grows the box by 429 and
    // scrolls. The inner max keeps the growth from going negative on a very low screen.
    const int grow = std::min(pictureHeight, std::max(roomOnScreen - kClientHeight + kMessageHeight, kMessageHeight))
                     - kMessageHeight;
    const bool scrolls = pictureHeight > kMessageHeight + grow;
    setFixedSize(kClientWidth, kClientHeight + grow);

    auto *panel = new QWidget(this);
    panel->setGeometry(0, 0, kClientWidth, kClientHeight + grow - kButtonsHeight);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);

    img_Info = new QLabel(panel);
    img_Info->setGeometry(26, 23, 37, 37);
    img_Info->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(37, 37));
    img_Error = new QLabel(panel);
    img_Error->setGeometry(20, 21, 49, 41);
    img_Error->setScaledContents(true);
    img_Error->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(49, 41));
    // The error icon is created after the information icon and so lies over it; it appears for
    // errors and warnings alike.
    img_Error->setVisible(mode == 1 || mode == 3);
    // Created without a parent, because either the scroll area or the panel takes it over below.
    img_Msg = new QLabel;
    img_Msg->setFixedSize(kMessageWidth, pictureHeight);
    img_Msg->setPixmap(QPixmap::fromImage(RenderMessage(layout, font, pictureHeight)));
    if (scrolls) {
        auto *area = new QScrollArea(panel);
        area->setObjectName(QStringLiteral("MessageScroll"));
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setWidget(img_Msg);
        // The area is wider than the picture by the scroll bar, and begins that much further left,
        // so the bar covers no text and the right edge stays in place.
        const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        area->setGeometry(kClientWidth - 8 - kMessageWidth - bar, 1, kMessageWidth + bar, kMessageHeight + grow);
    } else {
        img_Msg->setParent(panel);
        img_Msg->move(kClientWidth - 8 - kMessageWidth, 1);
    }

    nb_Type = new QStackedWidget(this);
    nb_Type->setGeometry(0, kClientHeight + grow - kButtonsHeight, kClientWidth, kButtonsHeight);
    auto *confirmPage = new QWidget;
    btnOK = PageButton(confirmPage, QStringLiteral("确认(PgDn)"), 170, QStringLiteral("PgDn是PageDown键"));
    btnCancel = PageButton(confirmPage, QStringLiteral("取消(PgUp)"), 266, QStringLiteral("PgUp是PageUp键"));
    auto *closePage = new QWidget;
    btnClose = PageButton(closePage, QStringLiteral("确定(&O)"), 266);
    auto *yesNoPage = new QWidget;
    btnYes = PageButton(yesNoPage, QStringLiteral("是(&Y)"), 74);
    btnNo = PageButton(yesNoPage, QStringLiteral("否(&N)"), 170);
    btnCancel2 = PageButton(yesNoPage, QStringLiteral("取消(&C)"), 266);
    nb_Type->addWidget(confirmPage);
    nb_Type->addWidget(closePage);
    nb_Type->addWidget(yesNoPage);
    // Mode 2 shows the confirm page, mode 4 the yes/no/cancel page, and any other mode the single
    // close button.
    nb_Type->setCurrentIndex(mode == 2 ? 0 : mode == 4 ? 2 : 1);

    connect(btnOK, &QPushButton::clicked, this, [this] { Finish(prOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Finish(prCancel); });
    connect(btnClose, &QPushButton::clicked, this, [this] { Finish(prOK); });
    connect(btnYes, &QPushButton::clicked, this, [this] { Finish(prYes); });
    connect(btnNo, &QPushButton::clicked, this, [this] { Finish(prNo); });
    connect(btnCancel2, &QPushButton::clicked, this, [this] { Finish(prCancel); });
    // Must pick a button on the page chosen above, so that Enter and the focus land on one the
    // user can see.
    TKWButton *first = mode == 2 ? btnOK : mode == 4 ? btnYes : btnClose;
    first->setDefault(true);
    first->setFocus();
}

void TPromptDialog::Finish(int answer)
{
    // Stored before done(), which ends a modal loop. Accepted stands for both OK and Yes and
    // Rejected for both No and Cancel, so the exact answer is only in m_answer; a dialog closed
    // without Finish keeps its initial prCancel.
    m_answer = answer;
    done(answer == prOK || answer == prYes ? QDialog::Accepted : QDialog::Rejected);
}

void TPromptDialog::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        // Escape answers prCancel in every mode, even where the only button is the one that
        // answers prOK.
        Finish(prCancel);
        return;
    case Qt::Key_PageUp:
        event->accept();
        btnCancel->click();
        return;
    case Qt::Key_PageDown:
        event->accept();
        btnOK->click();
        return;
    default: break;
    }
    event->ignore();
}
