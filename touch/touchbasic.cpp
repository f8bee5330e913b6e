#include "touch/touchbasic.h"

#include "quick/kwtouchbutton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

// One filter for every touch form: a key pressed in a form reaches the form first. It acts
// where the key is first delivered (the focused control, or the form when nothing inside it has
// the focus), not again while the key travels up to the form.
class TTouchKeyFilter : public QObject {
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !receiver->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(receiver);
        auto *form = qobject_cast<Tfrm_Basic *>(widget->window());
        if (!form)
            return false;
        QWidget *focus = QApplication::focusWidget();
        if (widget != focus && focus && widget->isAncestorOf(focus))
            return false; // on its way up from the focused control: already seen there
        return form->FormKeyPress(static_cast<QKeyEvent *>(event));
    }
};

void InstallTouchKeyFilter()
{
    static QPointer<TTouchKeyFilter> filter;
    if (!filter) {
        filter = new TTouchKeyFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace

Tfrm_Basic::Tfrm_Basic(QWidget *parent) : QDialog(parent)
{
    InstallTouchKeyFilter();
    resize(652, 410);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(236, 233, 216)); // button face
    setPalette(p);
}

bool Tfrm_Basic::FormKeyPress(QKeyEvent *event)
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
