#include "foundation/baseform.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QTabWidget>

TF_BaseForm::TF_BaseForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("基窗口"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    qApp->installEventFilter(this);
}

TF_BaseForm::~TF_BaseForm()
{
    qApp->removeEventFilter(this);
}

void TF_BaseForm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        reject();
        return;
    }
    event->ignore();
}

void TF_BaseForm::showEvent(QShowEvent *event)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QDialog::showEvent(event);
}

bool TF_BaseForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        // A key a control ignores travels up to its parents: preview it only once.
        const bool seen = key == m_previewed && key->timestamp() == m_previewedAt;
        if (!seen && (widget == this || widget->window() == this)) {
            m_previewed = key;
            m_previewedAt = key->timestamp();
            key->ignore();
            FormKeyDown(key);
            if (key->isAccepted())
                return true;
            key->accept(); // let the focused control have it as usual
        }
    }
    return QDialog::eventFilter(watched, event);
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
