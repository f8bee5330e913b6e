/*
 * Gives pages that list a key and a name their columns, rows and edit dialog; the page chooses the
 * table and caption.
 */
#include "office/namelistpages.h"

#include "controls/kwedit.h"
#include "core/officesql.h"
#include "foundation/namedialog.h"

bool RunNameDialog(QWidget *owner, int mode, const QString &id, const QString &name)
{
    TNameDialog dialog(owner);
    dialog.EditMode = mode;
    dialog.EditId = id;
    dialog.KWEdit1->setText(name);
    return dialog.exec() == QDialog::Accepted;
}

void SetNameColumns(TListPage *page, const QString &nameCaption)
{
    page->cxGrid1->SetColumns({GridColumn(QStringLiteral("dID"), QStringLiteral("编号"), 60),
                               GridColumn(QStringLiteral("dName"), nameCaption, 200)});
}

void OpenNameRows(TQuery &query, const QString &table)
{
    // The table name becomes part of the SQL text, since a name cannot be bound as a parameter.
    OpenParams(query, QSqlDatabase(), QStringLiteral("select dID, dName from %1 order by dID").arg(table));
}

void EditName(TListPage *page, int mode, const QString &id)
{
    // Cancelling skips the reload and leaves the page untouched.
    if (RunNameDialog(page, mode, id, page->Current(QStringLiteral("dName"))))
        ReloadAt(page, QStringLiteral("dID"), id);
}
