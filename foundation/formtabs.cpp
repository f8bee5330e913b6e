/*
 * Hosts forms as pages of a tab widget and finds them again by their object name. Opening either
 * brings the existing page to the front or makes, names and adds a new form; closing goes through
 * the form itself, and its finished signal then removes the page and frees the form. Page 0 is the
 * navigation page, which is why searches and closing start from index 1.
 */
#include "foundation/formtabs.h"

#include "foundation/baseform.h"
#include "core/prompts.h"
#include "foundation/waitcursor.h"

#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>

TFormTabs::TFormTabs(QTabWidget *pages) : QObject(pages), m_pages(pages)
{
    m_pages->setTabsClosable(true);
    // The navigation page has no close button.
    if (m_pages->count() > 0)
        m_pages->tabBar()->setTabButton(0, QTabBar::RightSide, nullptr);
    connect(m_pages, &QTabWidget::tabCloseRequested, this, &TFormTabs::CloseTab);
}

TBaseForm *TFormTabs::HostedForm(const QString &formName) const
{
    for (int i = 1; i < m_pages->count(); ++i)
        if (m_pages->widget(i)->objectName() == formName)
            return qobject_cast<TBaseForm *>(m_pages->widget(i));
    return nullptr;
}

TBaseForm *TFormTabs::ActiveForm() const
{
    return m_pages->currentIndex() > 0 ? qobject_cast<TBaseForm *>(m_pages->currentWidget()) : nullptr;
}

TBaseForm *TFormTabs::OpenFormInTab(const TFormFactory &make, const QString &formName)
{
    TWaitCursor wait;
    if (TBaseForm *open = HostedForm(formName)) {
        m_pages->setCurrentWidget(open);
        return open;
    }
    TBaseForm *form = make();
    form->setObjectName(formName);
    // Forms are dialogs, which are windows of their own; this flag makes the form an ordinary
    // child that can sit in a page.
    form->setWindowFlags(Qt::Widget);
    form->Tag = 1;
    const int index = m_pages->addTab(form, form->windowTitle());
    // The form is still emitting its signal here, so it is freed with deleteLater; deleting it at
    // once would destroy the object whose code is running.
    connect(form, &QDialog::finished, this, [this, form] {
        CloseTabbedForm(m_pages, form);
        form->deleteLater();
    });
    form->show();
    m_pages->setCurrentIndex(index);
    return form;
}

void TFormTabs::CloseTab(int index)
{
    if (index <= 0)
        return;
    // A form on a page behind is hidden, and a hidden form does not close: bring it up first.
    m_pages->setCurrentIndex(index);
    // Only the form is asked to close. The page stays until finished arrives, so a form that
    // refuses to close keeps its tab.
    if (auto *form = qobject_cast<TBaseForm *>(m_pages->widget(index)))
        form->close();
}

bool TFormTabs::HandKeyToActiveForm(QKeyEvent *event)
{
    TBaseForm *form = ActiveForm();
    if (!form)
        return false;
    form->PreviewKey(event);
    return true;
}

TBaseForm *OpenRegisteredFormInTab(TFormTabs &tabs, const QString &className, const QString &formName,
                                   const QString &caption)
{
    const TFormFactory make = RegisteredFormClass(className);
    if (!make) {
        ShowTipBox(NotAvailableText(caption));
        return nullptr;
    }
    return tabs.OpenFormInTab(make, formName);
}
