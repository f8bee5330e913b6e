#include "foundation/baseform.h"
#include "core/globals.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>

TBaseForm::TBaseForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("基窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    qApp->installEventFilter(this);
}

TBaseForm::~TBaseForm()
{
    qApp->removeEventFilter(this);
}

void TBaseForm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        reject();
        return;
    }
    event->ignore();
}

void TBaseForm::showEvent(QShowEvent *event)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    const bool framed = isWindow() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    if (framed && !event->spontaneous()) {
        // A form larger than the screen's work area with its frame is brought inside it.
        const QSize room = screen()->availableGeometry().size().shrunkBy(FrameMarginsOf(this));
        if (width() > room.width() || height() > room.height())
            resize(size().boundedTo(room));
        // Before the window is mapped, so the window manager gives it neither grips nor a
        // maximise button.
        if (!Sizeable)
            setFixedSize(size());
        // Centred on the screen, not over the window that opened it; a form placed by its
        // own code stays where it put itself.
        if (!testAttribute(Qt::WA_Moved)) {
            MoveToScreenCentre(this);
            QDialog::showEvent(event);
            setAttribute(Qt::WA_Moved, false);
            return;
        }
    }
    QDialog::showEvent(event);
}

bool TBaseForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        // A key a control ignores travels up to its parents (the lock screen hands one down to
        // its edit): preview it only once. The next keystroke may come in the same event
        // object within the same millisecond, but it starts at the focused control again.
        const bool seen = key == m_previewed && key->timestamp() == m_previewedAt && key->key() == m_previewedKey
                          && m_previewedBy && widget != m_previewedBy
                          && (widget->isAncestorOf(m_previewedBy) || m_previewedBy->isAncestorOf(widget));
        if (!seen && (widget == this || widget->window() == this)) {
            m_previewed = key;
            m_previewedAt = key->timestamp();
            m_previewedKey = key->key();
            m_previewedBy = widget;
            key->ignore();
            FormKeyDown(key);
            if (key->isAccepted())
                return true;
            if (PressButtonOnEnter(widget, key)) {
                key->accept();
                return true;
            }
            key->accept(); // let the focused control have it as usual
        }
    }
    if (event->type() == QEvent::FocusIn)
        if (auto *button = qobject_cast<QPushButton *>(watched); button && button->window() == this)
            button->setAutoDefault(false);
    return QDialog::eventFilter(watched, event);
}

void TBaseForm::setVisible(bool visible)
{
    // Qt's dialogs make the first button the default when none is, and any focused button
    // the default after it; here only the button the form names as default is one.
    if (visible)
        for (QPushButton *button : findChildren<QPushButton *>())
            if (button->window() == this)
                button->setAutoDefault(false);
    QDialog::setVisible(visible);
}

bool TBaseForm::PressButtonOnEnter(QWidget *focus, const QKeyEvent *key)
{
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *button = qobject_cast<QPushButton *>(focus);
    if (!button) {
        // A multi-line text or a grid decides itself what Enter does.
        if (qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
            return false;
        for (QWidget *w = focus; w && w != this; w = w->parentWidget())
            if (qobject_cast<QAbstractItemView *>(w))
                return false;
        const QList<QPushButton *> buttons = findChildren<QPushButton *>();
        for (QPushButton *candidate : buttons)
            if (candidate->window() == this && candidate->isDefault() && candidate->isVisible())
                button = candidate;
    }
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

QMargins FrameMarginsOf(const QWidget *window)
{
    const auto marginsOf = [](const QWidget *w) {
        const QRect frame = w->frameGeometry();
        const QRect inner = w->geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    };
    if (const QMargins own = marginsOf(window); !own.isNull())
        return own;
    // Where windows are framed, each side as wide as the widest of the frames shown, and at least
    // a border's width: a maximised window shows none.
    const int border = 4;
    QMargins widest;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible())
            continue;
        const QMargins m = marginsOf(other);
        if (!m.isNull())
            widest = QMargins(std::max({widest.left(), m.left(), border}), std::max({widest.top(), m.top(), border}),
                              std::max({widest.right(), m.right(), border}),
                              std::max({widest.bottom(), m.bottom(), border}));
    }
    return widest;
}

void MoveToScreenCentre(QWidget *window)
{
    const QRect area = window->screen()->availableGeometry();
    const QMargins margins = FrameMarginsOf(window);
    const QSize frame = window->size().grownBy(margins);
    const QPoint corner(area.x() + std::max(0, (area.width() - frame.width()) / 2),
                        area.y() + std::max(0, (area.height() - frame.height()) / 2));
    // Placed by its inside, which the window manager keeps where it is put: a move of a window
    // whose frame is not known yet put the inside, not the frame, at the corner, the title bar
    // above it.
    window->setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), window->size()));
}

bool IsFormOpen(const QString &formName)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w->isVisible() && w->objectName() == formName)
            return true;
    return false;
}

void CloseTabbedForm(QTabWidget *tabs, QWidget *form)
{
    if (!tabs || !form)
        return;
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget *sheet = tabs->widget(i);
        if (sheet != form && !sheet->isAncestorOf(form))
            continue;
        tabs->setCurrentIndex(qMax(0, i - 1));
        tabs->removeTab(i); // before detaching: a detached page would take its tab along
        form->hide();
        form->setParent(nullptr);
        if (sheet != form)
            sheet->deleteLater();
        return;
    }
}

QWidget *MainWindowWidget()
{
    return qobject_cast<QWidget *>(gMainWindow);
}
