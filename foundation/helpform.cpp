/*
 * Lists the files of the Doc folder under the program folder and opens the one that is
 * double-clicked. The list is read once, in the constructor, so a file added later shows only in a
 * newly made form.
 */
#include "foundation/helpform.h"

#include "foundation/formregistry.h"
#include "core/globals.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileIconProvider>
#include <QListWidget>
#include <QUrl>
#include <QVBoxLayout>

// While it is empty, Open hands the document to the desktop; once set, it gets the URL instead.
std::function<void(const QUrl &)> gOpenDocumentHook;

THelpForm::THelpForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_Help"));
    setWindowTitle(QStringLiteral("帮助文档"));
    resize(520, 360);
    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // The list fills the form, shown on its own or in a tab of HallOffice's work area.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(ListView1);
    ListView1->setViewMode(QListView::ListMode);
    ListView1->setIconSize(QSize(32, 32));
    const QIcon icon = QFileIconProvider().icon(QFileIconProvider::File);
    // Files only; a missing folder gives an empty list.
    const QStringList names =
        QDir(gAppPath + QStringLiteral("Doc")).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names)
        new QListWidgetItem(icon, name, ListView1);
    connect(ListView1, &QListWidget::itemDoubleClicked, this, &THelpForm::Open);
}

void THelpForm::Open(QListWidgetItem *item)
{
    if (!item)
        return;
    // The item's text is the bare file name, so the path is put together again from the same
    // folder the constructor listed.
    const QUrl url = QUrl::fromLocalFile(gAppPath + QStringLiteral("Doc/") + item->text());
    if (gOpenDocumentHook)
        gOpenDocumentHook(url);
    else
        QDesktopServices::openUrl(url);
}

void RegisterHelpForm()
{
    // Made without a parent: whoever calls the factory owns the form.
    RegisterFormClass(QStringLiteral("TF_Help"), [] { return new THelpForm; });
}
