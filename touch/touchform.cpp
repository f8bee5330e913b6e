#include "touch/touchform.h"

#include "touchcontrols/kwtouchbutton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include <cstdlib>
#include <optional>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

// One filter for every touch form: a key pressed in a form reaches the form first. It acts
// where the key is first delivered (the focused control, or the form when nothing inside it has
// the focus), not again while the key travels up to the form.
class TTouchKeyFilter : public QObject {
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // A filter installed while a key is handled (a house form that the key's action opens,
        // a receipt's preview) moves this one down Qt's list of application filters, and Qt
        // hands it the same key again at once: the key's button would be clicked twice.
        const bool again = event == m_handled && receiver == m_handledBy && event->type() == QEvent::KeyPress;
        m_handled = nullptr;
        if (again || event->type() != QEvent::KeyPress || !receiver->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(receiver);
        auto *form = qobject_cast<TTouchForm *>(widget->window());
        if (!form)
            return false;
        QWidget *focus = QApplication::focusWidget();
        if (widget != focus && focus && widget->isAncestorOf(focus))
            return false; // on its way up from the focused control: already seen there
        const bool taken = form->FormKeyPress(static_cast<QKeyEvent *>(event));
        m_handled = event; // compared by address only, until the next event comes through
        m_handledBy = receiver;
        return taken;
    }

private:
    const QEvent *m_handled = nullptr;
    const QObject *m_handledBy = nullptr;
};

// One application filter of the class, installed once.
template <class Filter>
void InstallApplicationFilter()
{
    static QPointer<Filter> filter;
    if (!filter) {
        filter = new Filter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

// Where the X server has `window`'s top-left corner on the screen, when Qt runs on X11.
std::optional<QPoint> X11Place(WId window)
{
#if QT_CONFIG(xcb)
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const auto id = xcb_window_t(window);
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (!geometry)
        return std::nullopt;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    xcb_translate_coordinates_reply_t *place =
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
    if (!place)
        return std::nullopt;
    const QPoint at(place->dst_x, place->dst_y);
    std::free(place);
    return at;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

class TWindowPlaces : public QObject {
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // By the time a window is exposed, the notices of its moves while it was being mapped
        // have all been read.
        if (event->type() == QEvent::Expose && receiver->isWindowType()) {
            auto *window = static_cast<QWindow *>(receiver);
            if (window->isExposed())
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->windowHandle() == window)
                        MendWindowPlace(top);
        }
        return false;
    }
};

} // namespace

void MendWindowPlace(QWidget *window)
{
    if (!window || !window->isWindow() || !window->isVisible())
        return;
    // Until the window is on the screen, the window manager may still be placing its frame.
    QWindow *handle = window->windowHandle();
    if (!handle || !handle->handle() || !handle->isExposed())
        return;
    const std::optional<QPoint> place = X11Place(handle->winId());
    // Asked for where it stands, the window stays; Qt's record is that place at once.
    if (place && handle->devicePixelRatio() == 1.0 && handle->position() != *place)
        handle->setPosition(*place);
}

void InstallWindowPlaceMending()
{
    InstallApplicationFilter<TWindowPlaces>();
}

TTouchForm::TTouchForm(QWidget *parent) : QDialog(parent)
{
    InstallApplicationFilter<TTouchKeyFilter>();
    InstallWindowPlaceMending();
    resize(652, 410);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(236, 233, 216)); // button face
    setPalette(p);
}

bool TTouchForm::FormKeyPress(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint())
        ClickTouchHotKeys(this, text.at(0));
    return TouchDialogKey(this, event);
}

int ClickTouchHotKeys(QWidget *form, QChar key)
{
    int clicked = 0;
    const QChar wanted = key.toUpper();
    for (TKWTouchButton *button : form->findChildren<TKWTouchButton *>()) {
        const QChar hot = button->HotKey().Key();
        if (hot.isNull() || hot.toUpper() != wanted || !button->isVisible() || !button->isEnabled())
            continue;
        QPointer<TKWTouchButton> alive(button);
        button->Click();
        ++clicked;
        if (!alive)
            break; // the click closed and freed the form
    }
    return clicked;
}
