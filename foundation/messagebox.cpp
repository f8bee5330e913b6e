/*
 * Builds a modal message box whose size is computed once, in the constructor, from its text,
 * caption, buttons and screen. LayOutText does the line breaking both for measuring and for
 * painting, so the height reserved matches the lines drawn as long as font and width stay the
 * same. The constructor first settles the answer for Esc, then the text width, then the height
 * that follows from it, and places the widgets by hand without a layout. ShowMessageBoxOf runs the
 * box and hands back the button recorded in m_pressed.
 */
#include "foundation/messagebox.h"

#include "core/prompts.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <functional>

namespace {

// All sizes are pixels. The sign's size is also the least height of the text area, so a one-line
// text never lets the buttons slide up beside the sign.
constexpr int kMargin = 16;
constexpr int kSign = 32;
constexpr int kSignGap = 12;
constexpr int kButtonsGap = 14;
constexpr int kMinTextWidth = 200;
// A line longer than this wraps: a box wider than half the smallest screen reads badly.
constexpr int kMaxTextWidth = 520;
// A window manager's title bar and frame around the box.
constexpr int kTitleAndFrame = 48;
// Beside the caption a title bar also holds the window's icon and its buttons.
constexpr int kTitleBarRoom = 160;

// Lays out each line of `text` at `width`, wrapping between words or, for a word longer than
// the line, between characters; `paragraph` sees each laid-out paragraph and its top. Returns
// the number of lines.
int LayOutText(const QString &text, const QFont &font, int width,
               const std::function<void(QTextLayout &, qreal)> &paragraph = {})
{
    const qreal lineSpacing = QFontMetricsF(font).lineSpacing();
    int lines = 0;
    qreal y = 0;
    // Each paragraph gets a layout of its own, with line positions counted from its own top; y
    // carries the paragraph's offset in the whole text. An empty paragraph still yields one line,
    // so blank lines keep their height.
    for (const QString &part : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(part, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal top = 0;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            // The width must be set before the next createLine, because it decides where this line
            // ends and the next one begins.
            l.setLineWidth(width);
            l.setPosition(QPointF(0, top));
            top += lineSpacing;
            ++lines;
        }
        layout.endLayout();
        // Called only after endLayout, when the layout is complete and can be drawn.
        if (paragraph)
            paragraph(layout, y);
        y += top;
    }
    return lines;
}

QStyle::StandardPixmap SignPixmap(TMessageBox::TSign sign)
{
    switch (sign) {
    case TMessageBox::Warning: return QStyle::SP_MessageBoxWarning;
    case TMessageBox::Critical: return QStyle::SP_MessageBoxCritical;
    case TMessageBox::Question: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

} // namespace

// The text is converted by SystemBoxText once, here; measuring, painting and Text() all use the
// result, not the caller's string.
TWrappedText::TWrappedText(const QString &text, QWidget *parent) : QWidget(parent), m_text(SystemBoxText(text))
{
    setObjectName(QStringLiteral("lb_Text"));
}

int TWrappedText::NaturalWidth() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString &line : m_text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The spare pixel covers the fraction lost when an advance is rounded to whole pixels, which
    // could otherwise wrap the widest line.
    return widest + 1;
}

int TWrappedText::LineCount(int width) const
{
    return LayOutText(m_text, font(), width);
}

int TWrappedText::heightForWidth(int width) const
{
    return LineCount(width) * QFontMetrics(font()).lineSpacing();
}

void TWrappedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Breaks the text again at the current width; nothing is kept from the measuring.
    LayOutText(m_text, font(), width(), [&](QTextLayout &layout, qreal y) { layout.draw(&painter, QPointF(0, y)); });
}

TMessageBox::TMessageBox(TSign sign, const QString &caption, const QString &text,
                         QDialogButtonBox::StandardButtons buttons, QDialogButtonBox::StandardButton defaultButton,
                         QWidget *parent)
    : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_MessageBox"));
    setWindowTitle(caption);

    img_Sign = new QLabel(this);
    img_Sign->setObjectName(QStringLiteral("img_Sign"));
    img_Sign->setPixmap(style()->standardIcon(SignPixmap(sign)).pixmap(kSign, kSign));
    // Made inside the box: it measures in the font it is drawn with.
    lb_Text = new TWrappedText(text, this);
    Buttons = new QDialogButtonBox(buttons, this);
    // The default is the named button, else OK or Yes, else the first.
    QAbstractButton *chosen = Buttons->button(defaultButton != QDialogButtonBox::NoButton ? defaultButton
                                              : buttons.testFlag(QDialogButtonBox::Ok)    ? QDialogButtonBox::Ok
                                                                                          : QDialogButtonBox::Yes);
    if (!chosen && !Buttons->buttons().isEmpty())
        chosen = Buttons->buttons().first();
    if (auto *push = qobject_cast<QPushButton *>(chosen)) {
        push->setDefault(true);
        push->setFocus();
    }
    // Cancel and No end the dialog as Rejected, every other button as Accepted. The exact button
    // is kept in m_pressed, since the dialog result cannot tell Yes from OK.
    connect(Buttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton *b) {
        m_pressed = Buttons->standardButton(b);
        done(m_pressed == QDialogButtonBox::Cancel || m_pressed == QDialogButtonBox::No ? QDialog::Rejected
                                                                                        : QDialog::Accepted);
    });
    // Esc (and the close box) answer as the box's cancelling button does.
    m_pressed = buttons.testFlag(QDialogButtonBox::Cancel) ? QDialogButtonBox::Cancel
                : buttons.testFlag(QDialogButtonBox::No)   ? QDialogButtonBox::No
                                                           : QDialogButtonBox::Ok;

    // The width: the longest line, within the bounds, and room enough for the caption.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // 76 pixels: two margins of 16, the sign's 32 and the gap of 12. The caption and button needs
    // below have it subtracted, since they span the whole box while textWidth covers only the text
    // column.
    const int besideText = 2 * kMargin + kSign + kSignGap;
    // On the fallback area 1024 wide, 1024 - 76 - 96 leaves 852, so the limit of 520 applies; only
    // on a narrow screen does the area itself set the limit.
    const int widest = std::min(kMaxTextWidth, area.width() - besideText - 2 * kTitleAndFrame);
    QFont bold = font();
    bold.setBold(true);
    const int forCaption = QFontMetrics(bold).horizontalAdvance(caption) + kTitleBarRoom - besideText;
    const int forButtons = Buttons->sizeHint().width() + 2 * kMargin - besideText;
    const int textWidth = std::clamp(lb_Text->NaturalWidth(), std::max({kMinTextWidth, forCaption, forButtons}),
                                     std::max(widest, std::max(kMinTextWidth, forButtons)));
    // The height depends on the chosen width, so it comes after it, and is at least one line even
    // for an empty text.
    const int textHeight = std::max(lb_Text->heightForWidth(textWidth), QFontMetrics(font()).lineSpacing());
    const int buttonsHeight = Buttons->sizeHint().height();
    const int below = kButtonsGap + buttonsHeight + kMargin;
    // The tallest text area that still leaves the buttons on the screen. With buttons 24 high,
    // below is 54, and an area 768 high gives 768 - 48 - 16 - 54 = 650.
    const int room = area.height() - kTitleAndFrame - kMargin - below;
    const int shownHeight = std::min(std::max(textHeight, kSign), room);
    // A text lower than the sign is centred beside it: one line of 16 pixels starts at 16 + (32 -
    // 16) / 2 = 24. A taller one starts level with the sign's top.
    const int textTop = kMargin + std::max(0, (kSign - textHeight) / 2);

    lb_Text->setFixedSize(textWidth, textHeight);
    int boxWidth = besideText + textWidth;
    if (textHeight > room) {
        // Taller than the screen: the text scrolls, its bar beside it.
        TextScroll = new QScrollArea(this);
        TextScroll->setObjectName(QStringLiteral("TextScroll"));
        TextScroll->setFrameShape(QFrame::NoFrame);
        TextScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The scroll area takes over lb_Text as its child and keeps the fixed size set above,
        // which gives the scrolling range.
        TextScroll->setWidget(lb_Text);
        const int bar = TextScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        TextScroll->setGeometry(kMargin + kSign + kSignGap, kMargin, textWidth + bar, room);
        // The box grows by the bar's width, so the bar stands beside the text and the wrapping
        // computed above still holds.
        boxWidth += bar;
    } else {
        lb_Text->move(kMargin + kSign + kSignGap, textTop);
    }
    img_Sign->setGeometry(kMargin, kMargin, kSign, kSign);
    const int buttonsTop = kMargin + shownHeight + kButtonsGap;
    Buttons->setGeometry(kMargin, buttonsTop, boxWidth - 2 * kMargin, buttonsHeight);
    resize(boxWidth, buttonsTop + buttonsHeight + kMargin);
}

QDialogButtonBox::StandardButton ShowMessageBoxOf(TMessageBox::TSign sign, const QString &caption, const QString &text,
                                                  QDialogButtonBox::StandardButtons buttons,
                                                  QDialogButtonBox::StandardButton defaultButton)
{
    // Without an active window the parent is null, and the box is measured against the primary
    // screen.
    TMessageBox box(sign, caption, text, buttons, defaultButton, QApplication::activeWindow());
    box.exec();
    return box.Pressed();
}
