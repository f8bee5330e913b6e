#include "touch/touchmessagebox.h"

#include "core/prompts.h"
#include "core/textutil.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/touchface.h"
#include "touchcore/posoptions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

// The text picture inside the box's panel.
class TMsgPicture : public QWidget {
public:
    using QWidget::QWidget;
    QImage Picture;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, Picture);
    }
};

namespace {

// The two programs' boxes: sizes before the box is fitted to a text.
struct TMsgGeometry {
    QSize client;
    QRect back;
    QRect ok, cancel;
    int captionPixels;
};

const TMsgGeometry &Geometry()
{
    static const TMsgGeometry order{{359, 252}, {8, 8, 344, 162}, {66, 182, 80, 60}, {205, 182, 80, 60}, 48};
    static const TMsgGeometry quick{{389, 273}, {9, 9, 372, 175}, {72, 197, 86, 65}, {222, 197, 87, 65}, 52};
    return TouchFace() == TTouchFace::Quick ? quick : order;
}

// The client height the box starts from for every message; the text area follows it.
constexpr int kStartHeight = 190;
const QColor kBackColor = KWColor(0x804000);

QString CleanMessage(QString text)
{
    text.replace(QLatin1Char('{'), QStringLiteral("<RED>")).replace(QLatin1Char('}'), QStringLiteral("</C>"));
    text.remove(QStringLiteral("<RED>"), Qt::CaseInsensitive);
    text.remove(QStringLiteral("</C>"), Qt::CaseInsensitive);
    return text;
}

// True when the place before character `k` is inside a word of Latin letters, digits and marks
// (a printer's address "socket://192.168.1.20:9100", a figure "1,234.50" or "-12.50", a name
// "PrinterName"): no place to break. Marks that only lead such a word (the ":" of "余额:100")
// may end a line; a sign stays with its number.
bool InsideLatinWord(const QString &run, int k)
{
    const auto latin = [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; };
    if (k <= 0 || k >= run.size() || !latin(run.at(k - 1)) || !latin(run.at(k)))
        return false;
    if (run.at(k - 1) == QLatin1Char('-') && run.at(k).isDigit())
        return true;
    for (int i = k - 1; i >= 0 && latin(run.at(i)); --i)
        if (run.at(i).isLetterOrNumber())
            return true;
    return false;
}

// Where a cut line ends best: after the last space or punctuation mark of the first `take`
// characters, or before an opening bracket, so that no word ("支付") or bracketed code is cut
// in two, nor a Latin word (an address, a number); else at the last place within them that is
// not inside such a word; else after the last mark even inside one; at `take` when there is none.
// No place before a closing mark is taken: "，" or "。" never starts a line, the character it
// follows goes down with it.
int LastBreakWithin(const QString &run, int take)
{
    static const QString kBreaksAfter = QStringLiteral(" ,;:!?)]，。；：、！？）】”");
    static const QString kBreaksBefore = QStringLiteral("([（【“");
    const auto markedBreak = [&](int k) {
        return kBreaksAfter.contains(run.at(k - 1)) || (k < run.size() && kBreaksBefore.contains(run.at(k)));
    };
    const auto beforeClosingMark = [&](int k) { return k < run.size() && kBreaksAfter.contains(run.at(k)); };
    for (int k = take; k > 0; --k)
        if (markedBreak(k) && !InsideLatinWord(run, k) && !beforeClosingMark(k))
            return k;
    for (int k = take; k > 0; --k)
        if (!InsideLatinWord(run, k) && !beforeClosingMark(k))
            return k;
    for (int k = take; k > 0; --k)
        if (markedBreak(k) && !beforeClosingMark(k))
            return k;
    return take;
}

// The picture width that holds the longest word of Latin letters, digits and marks of `text` (a
// printer's address) on a line of its own, as the walk cuts lines: by bytes at the width of "A",
// with room for the space or mark after it.
int WidthForLongestWord(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression word(QStringLiteral("[\\x21-\\x7E]+"));
    const QString plain = CleanMessage(text).replace(tag, QStringLiteral(" "));
    qsizetype longest = 0;
    for (auto words = word.globalMatch(plain); words.hasNext();)
        longest = std::max(longest, words.next().capturedLength());
    return 4 + int(longest + 2) * QFontMetrics(TouchMessageFont()).horizontalAdvance(QLatin1Char('A'));
}

// The walk over the text: runs, tags and the cut of runs too long for the line.
class TMsgWalk {
public:
    TMsgWalk(int width) : m_width(width), m_font(TouchMessageFont())
    {
        m_layout.lineHeight = QFontMetrics(m_font).height() + 4;
        m_layout.height = m_layout.lineHeight;
    }

    void Tag(const QString &tag)
    {
        const QString t = tag.toUpper();
        static const struct {
            const char *tag;
            QColor color;
        } colours[] = {{"<YELLOW>", QColor(255, 255, 0)},
                       {"<BLUE>", QColor(0, 0, 255)},
                       {"<GREEN>", QColor(0, 128, 0)},
                       {"<BLACK>", QColor(0, 0, 0)},
                       {"<MAROON>", QColor(128, 0, 0)}};
        if (t == QLatin1String("<B>") || t == QLatin1String("<I>") || t == QLatin1String("<U>")
            || t == QLatin1String("</F>")) {
            m_font.setBold(t == QLatin1String("<B>"));
            m_font.setItalic(t == QLatin1String("<I>"));
            m_font.setUnderline(t == QLatin1String("<U>"));
            return;
        }
        for (const auto &c : colours)
            if (t == QLatin1String(c.tag)) {
                m_color = c.color;
                return;
            }
        if (t == QLatin1String("<BR>"))
            NewLine();
    }

    void Run(QString run)
    {
        while (!run.isEmpty()) {
            const QFontMetrics metrics(m_font);
            const int width = metrics.horizontalAdvance(run);
            if (m_x + width <= m_width) {
                Add(run, true);
                m_x += width;
                return;
            }
            // Cut by bytes at the width of "A", never inside a double-byte character.
            const int bytes = std::max(0, (m_width - m_x) / std::max(1, metrics.horizontalAdvance(QLatin1Char('A'))));
            int take = WholeCharactersIn(run, bytes);
            if (take == 0 && m_x == 4) // not even one character fits a whole line: it goes alone
                take = WholeCharactersIn(run, 2);
            take = LastBreakWithin(run, take);
            if (take > 0)
                Add(run.left(take), false);
            run = run.mid(take);
            NewLine();
        }
    }

    TMsgLayout Result() const { return m_layout; }

private:
    void Add(const QString &text, bool centred)
    {
        m_layout.runs.append(
            TMsgRun{text, m_x, m_y, centred, m_color, m_font.bold(), m_font.italic(), m_font.underline()});
    }
    void NewLine()
    {
        m_y += m_layout.lineHeight;
        m_x = 4;
        ++m_layout.lines;
        m_layout.height = m_layout.lineHeight * m_layout.lines;
    }

    int m_width;
    QFont m_font;
    QColor m_color = Qt::white;
    int m_x = 4, m_y = 0;
    TMsgLayout m_layout;
};

} // namespace

QFont TouchMessageFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(24);
    font.setBold(true);
    return font;
}

TMsgLayout LayoutTouchMessage(const QString &text, int width)
{
    const QString clean = CleanMessage(text);
    TMsgWalk walk(width);
    int i = 0;
    while (i < clean.size()) {
        const int lt = clean.indexOf(QLatin1Char('<'), i);
        if (lt < 0) {
            walk.Run(clean.mid(i));
            break;
        }
        walk.Run(clean.mid(i, lt - i));
        const int gt = clean.indexOf(QLatin1Char('>'), lt);
        if (gt < 0) { // "<" with nothing to close it is text
            walk.Run(clean.mid(lt));
            break;
        }
        walk.Tag(clean.mid(lt, gt - lt + 1));
        i = gt + 1;
    }
    return walk.Result();
}

TTouchMessageBox::TTouchMessageBox(QWidget *parent) : TTouchForm(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const TMsgGeometry &g = Geometry();
    setFixedSize(g.client);
    Image1 = this; // the background is this form's own fill
    tp_Back = new TKWTouchPanel(this);
    tp_Back->SetBevelInner(bvLowered);
    tp_Back->SetBevelOuter(bvLowered);
    tp_Back->SetColor(kBackColor);
    tp_Back->setGeometry(g.back);
    img_Msg = new TMsgPicture(tp_Back);
    img_Msg->setGeometry(2, 2, g.back.width() - 4, g.back.height() - 4);

    QFont caption = font();
    caption.setPixelSize(g.captionPixels);
    bt_OK = new TKWTouchButton(this);
    bt_OK->setObjectName(QStringLiteral("bt_OK"));
    bt_OK->SetCaption(QStringLiteral("√"));
    bt_OK->SetColor(KWColor(0x008000));
    bt_OK->SetLightColor(KWColor(0x00C600));
    bt_OK->SetDefault(true);
    bt_OK->SetModalResult(prOK);
    bt_OK->setFont(caption);
    bt_OK->setGeometry(g.ok);
    bt_Cancel = new TKWTouchButton(this);
    bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));
    bt_Cancel->SetCaption(QStringLiteral("×"));
    bt_Cancel->SetColor(KWColor(0x0000FF));
    bt_Cancel->SetLightColor(KWColor(0x6F70FF));
    bt_Cancel->SetCancel(true);
    bt_Cancel->SetModalResult(prCancel);
    bt_Cancel->setFont(caption);
    bt_Cancel->setGeometry(g.cancel);
    for (TKWTouchButton *b : {bt_OK, bt_Cancel}) {
        QFont title = b->TitleFont();
        title.setPixelSize(16);
        title.setBold(true);
        b->SetTitleFont(title);
        b->SetTitleFontColor(Qt::white);
    }

    tm_AutoExit = new QTimer(this);
    tm_AutoExit->setInterval(1000);
    connect(tm_AutoExit, &QTimer::timeout, this, &TTouchMessageBox::tm_AutoExitTimer);
}

void TTouchMessageBox::Prepare(const QString &text, int kind)
{
    const TMsgGeometry &g = Geometry();
    // Back to the starting height: the text area and the bottom-anchored buttons follow.
    const int shrink = g.client.height() - kStartHeight;
    int height = kStartHeight;
    QRect back = g.back.adjusted(0, 0, 0, -shrink);
    // A word no line may cut (a printer's address) widens the box to hold it, within the screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int room = screen ? std::max(0, screen->availableGeometry().width() - g.client.width()) : 0;
    const int widen = std::clamp(WidthForLongestWord(text) - back.width(), 0, room);
    back.setWidth(back.width() + widen);
    m_text = text;
    m_timedOut = false;
    m_layout = LayoutTouchMessage(text, back.width());
    int textTop = 0;
    QSize picture = back.size() - QSize(4, 4);
    if (m_layout.height > back.height()) {
        m_layout.height += 8;
        const int grow = m_layout.height - back.height() + 6;
        height += grow;
        back.setHeight(back.height() + grow);
        picture = QSize(back.width(), m_layout.height);
        textTop = 6;
    } else {
        textTop = (back.height() - m_layout.height) / 2 - 2;
    }
    setFixedSize(g.client.width() + widen, height);
    tp_Back->setGeometry(back);
    for (TKWTouchButton *b : {bt_OK, bt_Cancel}) {
        // The caption's size, or smaller where the screen font's lines are taller than the
        // button (the CJK fonts keep much room above and below a glyph).
        QFont caption = b->font();
        int pixels = g.captionPixels;
        do {
            caption.setPixelSize(pixels);
            pixels -= 2;
        } while (pixels > 12 && QFontMetrics(caption).height() > g.ok.height() - 8);
        b->setFont(caption);
    }
    bt_OK->resize(g.ok.size());
    bt_Cancel->resize(g.cancel.size());
    img_Msg->setGeometry(2, 2, back.width() - 4, back.height() - 4);

    QImage image(picture, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackColor);
    QPainter p(&image);
    QFont font = TouchMessageFont();
    for (const TMsgRun &run : m_layout.runs) {
        font.setBold(run.bold);
        font.setItalic(run.italic);
        font.setUnderline(run.underline);
        p.setFont(font);
        p.setPen(run.color);
        const int top = textTop + run.top;
        if (run.centred)
            p.drawText(QRect(run.left, top, back.width(), m_layout.lineHeight - 4),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, run.text);
        else
            p.drawText(QRect(run.left, top, back.width(), m_layout.lineHeight - 4),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, run.text);
    }
    p.end();
    img_Msg->Picture = image;
    img_Msg->update();

    const int buttonsTop = height - (g.client.height() - g.ok.top());
    const bool question = kind == 2 || kind == 3;
    if (question) {
        bt_OK->move(width() / 2 - bt_OK->width() - 15, buttonsTop);
        bt_Cancel->move(width() / 2 + 15, buttonsTop);
    } else {
        bt_OK->move((width() - bt_OK->width()) / 2, buttonsTop);
    }
    bt_Cancel->setVisible(question);
    m_kind = kind;
}

TKWTouchButton *TTouchMessageBox::counting() const
{
    return m_kind == 3 ? bt_Cancel : bt_OK;
}

void TTouchMessageBox::showEvent(QShowEvent *event)
{
    TTouchForm::showEvent(event);
    bt_OK->SetTitle(QString());
    bt_Cancel->SetTitle(QString());
    bool run = true;
    if (m_stays) {
        run = false;
    } else if (TouchFace() == TTouchFace::Quick) {
        m_count = 5;
    } else {
        run = PosOptions().AutoCloseMsgBox;
        m_count = PosOptions().AutoCloseTime;
    }
    if (!run)
        return;
    (m_kind == 3 ? bt_OK : bt_Cancel)->SetTitle(QStringLiteral(" "));
    counting()->SetTitle(QString::number(m_count));
    tm_AutoExit->start();
}

void TTouchMessageBox::hideEvent(QHideEvent *event)
{
    tm_AutoExit->stop();
    TTouchForm::hideEvent(event);
}

void TTouchMessageBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor(96, 140, 200));
    fill.setColorAt(1, QColor(36, 64, 112));
    p.fillRect(rect(), fill);
}

void TTouchMessageBox::tm_AutoExitTimer()
{
    --m_count;
    if (m_count == 0) {
        tm_AutoExit->stop();
        if (m_kind == 3 && !m_timeoutNotice.isEmpty()) {
            // Told, and kept up under the finger that was on its way to "√".
            const QPoint centre = geometry().center();
            Prepare(m_text + QStringLiteral("<BR><YELLOW>") + m_timeoutNotice, 0);
            m_timedOut = true;
            bt_OK->SetTitle(QString());
            move(centre - QPoint(width() / 2, height() / 2));
            return;
        }
        done(m_kind == 3 ? prCancel : prOK);
        return;
    }
    counting()->SetTitle(QString::number(m_count));
}

TTouchMessageBox &TouchMessageDialog()
{
    // Made once and kept for every later message; made again when the window it last stood
    // over is gone (it went with it).
    static QPointer<TTouchMessageBox> box;
    if (!box)
        box = new TTouchMessageBox;
    return *box;
}

namespace {

// The box belongs to the window that asks (the window manager keeps it over that window, even
// one that fills the screen) and stands in its middle; with no window, in the screen's.
void PlaceOverAsker(TTouchMessageBox *box)
{
    QWidget *asker = QApplication::activeModalWidget();
    if (!asker || asker == box)
        asker = QApplication::activeWindow();
    if (asker == box)
        asker = box->parentWidget();
    if (asker && box->parentWidget() != asker->window())
        box->setParent(asker->window(), box->windowFlags());
    QRect area = asker ? asker->window()->frameGeometry() : QRect();
    if (area.isEmpty())
        if (QScreen *screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    QRect place(QPoint(), box->size());
    place.moveCenter(area.center());
    if (QScreen *screen = QGuiApplication::screenAt(area.center())) {
        const QRect fit = screen->availableGeometry();
        place.moveLeft(std::clamp(place.left(), fit.left(), std::max(fit.left(), fit.right() + 1 - place.width())));
        place.moveTop(std::clamp(place.top(), fit.top(), std::max(fit.top(), fit.bottom() + 1 - place.height())));
    }
    box->move(place.topLeft());
}

} // namespace

namespace {

int RunMessageBox(const QString &text, int kind, const QString &timeoutNotice, bool stays = false)
{
    TTouchMessageBox &box = TouchMessageDialog();
    box.Prepare(text, kind);
    box.SetTimeoutNotice(timeoutNotice);
    box.SetStays(stays);
    PlaceOverAsker(&box);
    const int result = box.exec();
    box.SetStays(false);
    box.SetTimeoutNotice(QString());
    return result == prOK && !box.TimedOut() ? prOK : prCancel;
}

} // namespace

int TouchMessageBox(const QString &text, int kind)
{
    return RunMessageBox(text, kind, QString());
}

int TouchStayingMessageBox(const QString &text, int kind)
{
    return RunMessageBox(text, kind, QString(), true);
}

int TouchQuestionBox(const QString &text)
{
    return RunMessageBox(text, 3, kQuestionTimedOutText);
}
