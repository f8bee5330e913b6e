/*
 * Runs a flat combo box whose geometry comes from one shared proxy style, so the line edit, mouse
 * clicks and paintEvent agree on the arrow box. A key press first goes through the virtual
 * KeyDown, and only a key it returns true for reaches QComboBox. The face colour lives in the
 * palette's Base role: focus changes rewrite it through updateColours, and painting reads it back
 * through Color(). Entry values sit in a list apart from Qt's entries, so both must be filled and
 * emptied together.
 */
#include "controls/kwcombobox.h"

#include "controls/kwcommon.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComboBox>

namespace {

// The width of the arrow box: the platform's vertical scroll-bar width.
int ArrowWidth(const QWidget *w)
{
    return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
}

// Places the edit field and the arrow of every library combo, so that clicks, the line edit
// and the painting agree on where the arrow box is.
class TKWComboStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override
    {
        if (control == CC_ComboBox && widget) {
            const QRect r = option->rect;
            // With a combo 120 wide and an arrow width of 16, the arrow spans x 102 to 117 and the
            // edit field x 3 to 101.
            const QRect arrow(QPoint(r.width() - ArrowWidth(widget) - 2, 2), QPoint(r.width() - 3, r.height() - 3));
            if (sub == SC_ComboBoxArrow)
                return arrow;
            if (sub == SC_ComboBoxEditField)
                return QRect(QPoint(3, 3), QPoint(arrow.left() - 1, r.height() - 4));
        }
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
};

QStyle *ComboStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        // Built from the style's name, because a QProxyStyle given a style object would take
        // ownership of the application's own. Widgets do not own a style set on them, so qApp
        // does; the QPointer turns null when qApp deletes it.
        style = new TKWComboStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

} // namespace

TKWCustomComboBox::TKWCustomComboBox(QWidget *parent) : QComboBox(parent), m_caption(new TKWCaptionLabel(this))
{
    setStyle(ComboStyle());
    // Entries added to an empty combo leave it without a selection (Qt would select the first
    // one unless a placeholder is set); the placeholder itself is never drawn.
    setPlaceholderText(QStringLiteral(" "));
    SetStyle(csDropDown);
    resize(120, height());
    connect(this, &QComboBox::activated, this, [this] {
        emit OnClick();
        emit OnChange();
    });
    updateColours();
}

void TKWCustomComboBox::SetStyle(TComboBoxStyle style)
{
    // Qt creates a line edit when a combo becomes editable and deletes it when it stops being so,
    // hence the frame, limit and connection are set again here.
    setEditable(style == csDropDown);
    if (!isEditable())
        return;
    // Typed text only changes the text; Enter never adds it to the entries.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setFrame(false);
    SetMaxLength(m_maxLength);
    // Unique, so that a second SetStyle(csDropDown) does not make one keystroke raise OnChange
    // twice.
    connect(lineEdit(), &QLineEdit::textEdited, this, &TKWCustomComboBox::OnChange, Qt::UniqueConnection);
}

void TKWCustomComboBox::SetMaxLength(int length)
{
    // Kept even without a line edit, so that SetStyle can apply it later. Zero or less falls back
    // to 32767, QLineEdit's own default.
    m_maxLength = length;
    if (lineEdit())
        lineEdit()->setMaxLength(length > 0 ? length : 32767);
}

void TKWCustomComboBox::AddItemEx(const QString &text)
{
    if (text.isEmpty())
        return;
    // Only the first "&" splits: "A&1&2" gives the text "A" and the value "1&2".
    const int amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0) {
        addItem(text);
        return;
    }
    addItem(text.left(amp));
    m_itemsEx.append(text.mid(amp + 1));
}

void TKWCustomComboBox::Clear()
{
    clear();
    // QComboBox::clear() does not touch the values; left behind, they would pair up with the next
    // entries.
    m_itemsEx.clear();
}

QStringList TKWCustomComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return items;
}

void TKWCustomComboBox::SetText(const QString &text)
{
    // Without an edit field only an existing entry can be shown: findText gives -1 for an unknown
    // text, which clears the selection.
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text));
}

QRect TKWCustomComboBox::ArrowBox() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
}

bool TKWCustomComboBox::KeyDown(QKeyEvent *e)
{
    if (!isEditable() || m_maxLength <= 0 || e->text().isEmpty() || e->text().at(0) < QChar(32))
        return true;
    // Control characters such as Backspace have already passed above. A selection also lets the
    // key through, since the typed character replaces it.
    if (lineEdit()->text().size() >= m_maxLength && !lineEdit()->hasSelectedText()) {
        KWBeep();
        return false;
    }
    return true;
}

void TKWCustomComboBox::keyPressEvent(QKeyEvent *e)
{
    if (!KeyDown(e)) {
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void TKWCustomComboBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    const QColor face = Color();
    // The face, a ring in the face colour where the platform would draw its 3-D border.
    p.fillRect(r, face);
    const QRect box = ArrowBox();
    p.fillRect(box, hasFocus() ? KWColor(clKWFocus) : KWColor(clWhite));
    const int w = ArrowWidth(this);
    const int c = box.left() + w / 2;
    const int d = box.top() + height() / 2;
    // The tip points down at c - 1, with the base five pixels to either side and five above.
    const QPoint triangle[] = {{c - 1, d}, {c - 6, d - 5}, {c + 4, d - 5}};
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawPolygon(triangle, 3);
    if (!isEditable()) {
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        const QRect field(QPoint(4, 2), QPoint(box.left() - 2, r.bottom() - 2));
        p.drawText(field, Qt::AlignLeft | Qt::AlignVCenter, currentText());
    }
    p.setPen(KWColor(clKWBorder));
    p.setBrush(Qt::NoBrush);
    // One pixel smaller each way, because drawRect with a thin pen reaches one pixel beyond the
    // rectangle's width and height.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void TKWCustomComboBox::updateColours()
{
    const QColor face = hasFocus() ? KWColor(clKWFocus) : KWColor(clWhite);
    if (palette().color(QPalette::Base) == face)
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, face);
    setPalette(colours);
}

void TKWCustomComboBox::focusInEvent(QFocusEvent *e)
{
    QComboBox::focusInEvent(e);
    updateColours();
    update();
}

void TKWCustomComboBox::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    updateColours();
    update();
}

// ---------------------------------------------------------------- TKWComboBox

TKWComboBox::TKWComboBox(QWidget *parent) : TKWCustomComboBox(parent) {}

bool TKWComboBox::KeyDown(QKeyEvent *e)
{
    // Returning false consumes Enter, so QComboBox does not see it after the focus has moved.
    if (m_tabOnEnter && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        focusNextPrevChild(true);
        return false;
    }
    return TKWCustomComboBox::KeyDown(e);
}
