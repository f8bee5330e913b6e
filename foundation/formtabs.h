#pragma once

// Forms hosted without border in the closable tabs of a window's page control, one tab per
// form name; the first page (the window's navigation page) is never closed. The back office's
// main window and the front desk's report centre host their forms this way.

#include "foundation/formregistry.h"

#include <QObject>
#include <QString>

class QKeyEvent;
class QTabWidget;

class TFormTabs : public QObject {
    Q_OBJECT
public:
    explicit TFormTabs(QTabWidget *pages);

    QTabWidget *Pages() const { return m_pages; }

    // Activates the tab of the form named `formName`; when there is none, makes the form,
    // names it, hosts it in a new closable tab captioned with its caption and activates that.
    // A hosted form's Tag is 1 while it is hosted. When the form closes (its close button,
    // Esc, the tab's close button) its tab goes, the tab before it becomes current and the
    // form is freed.
    TBaseForm *OpenFormInTab(const TFormFactory &make, const QString &formName);
    // The hosted form of that name; null when none is open.
    TBaseForm *HostedForm(const QString &formName) const;
    // The form of the active tab; null on the first page.
    TBaseForm *ActiveForm() const;
    // Hands a key to the active tab's form as if the form had seen it first; false (the key
    // left alone) on the first page.
    bool HandKeyToActiveForm(QKeyEvent *event);

private:
    void CloseTab(int index);

    QTabWidget *m_pages;
};

// Opens the registered class `className` in a tab named `formName`; when the class is not
// registered, the "not available" tip naming `caption` and null.
TBaseForm *OpenRegisteredFormInTab(TFormTabs &tabs, const QString &className, const QString &formName,
                                   const QString &caption);
