/*
 * Keeps a stack of page widgets of which at most one is shown. m_pageIndex names it, or is -1 for
 * none, and the methods that reorder m_pages correct it before switching. SetPageIndex checks the
 * index, moves the focus and raises OnPageChanged; showPage does the bare switch and trusts its
 * caller for the range.
 */
#include "controls/kwnotebook.h"

#include "controls/kwalign.h"
#include "controls/kwcommon.h"

#include <QApplication>

#include <algorithm>

TKWPage::TKWPage(const QString &caption, QWidget *notebook) : QWidget(notebook), m_caption(caption)
{
    // An explicit hide keeps the page hidden when the notebook itself is shown.
    hide();
    SetAlign(this, alClient);
}

TKWNotebook::TKWNotebook(QWidget *parent) : QWidget(parent)
{
    resize(150, 150);
    new TKWAlignLayout(this);
    AddPage(QStringLiteral("Page0"));
}

QColor TKWNotebook::Color() const
{
    return ParentColorOf(this, palette().color(QPalette::Window));
}

void TKWNotebook::SetPageIndex(int index)
{
    // An index out of range, or the current one, changes no page and raises no signal.
    if (index != m_pageIndex && index >= 0 && index < m_pages.size()) {
        QWidget *focused = QApplication::focusWidget();
        const bool focusInside = focused && isAncestorOf(focused);
        // Parks the focus on the notebook before the old page is hidden; it stays there if the new
        // page has no control to take it.
        if (focusInside)
            setFocus(Qt::OtherFocusReason);
        showPage(index);
        if (focusInside) {
            // The new page's first control takes the focus, as Tab would give it.
            TKWPage *page = m_pages[index];
            for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
                if (page->isAncestorOf(w) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                    w->setFocus(Qt::TabFocusReason);
                    break;
                }
        }
        emit OnPageChanged();
    }
    update();
}

void TKWNotebook::showPage(int index)
{
    // value gives null for -1, so a first page has no predecessor to hide.
    TKWPage *previous = m_pages.value(m_pageIndex);
    TKWPage *page = m_pages[index];
    page->raise();
    page->show();
    if (previous && previous != page)
        previous->hide();
    m_pageIndex = index;
    Realign(this);
}

QString TKWNotebook::ActivePage() const
{
    const TKWPage *page = m_pages.value(m_pageIndex);
    return page ? page->Caption() : QString();
}

void TKWNotebook::SetActivePage(const QString &caption)
{
    // Of pages with the same caption the first is found; an unknown caption changes nothing.
    const int index = Pages().indexOf(caption);
    if (index >= 0)
        SetPageIndex(index);
}

QStringList TKWNotebook::Pages() const
{
    QStringList captions;
    for (const TKWPage *page : m_pages)
        captions.append(page->Caption());
    return captions;
}

void TKWNotebook::SetPageCaption(int index, const QString &caption)
{
    if (TKWPage *page = m_pages.value(index))
        page->SetCaption(caption);
}

TKWPage *TKWNotebook::AddPage(const QString &caption)
{
    return InsertPage(int(m_pages.size()), caption);
}

TKWPage *TKWNotebook::InsertPage(int index, const QString &caption)
{
    auto *page = new TKWPage(caption, this);
    index = std::clamp(index, 0, int(m_pages.size()));
    m_pages.insert(index, page);
    // Keeps the index on the same page. With page 0 active, an insert at 0 makes it 1; otherwise
    // SetPageIndex(0) would see no change and leave the new page hidden.
    if (m_pageIndex >= index)
        ++m_pageIndex;
    SetPageIndex(index);
    return page;
}

void TKWNotebook::DeletePage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    delete m_pages.takeAt(index);
    // -1 makes the call below a real change, so page 0 is shown even when it moved into the
    // deleted place.
    if (m_pageIndex == index)
        m_pageIndex = -1;
    else if (m_pageIndex > index)
        --m_pageIndex;
    // Goes to the first page whichever was active; with no pages left it only repaints.
    SetPageIndex(0);
}

void TKWNotebook::ClearPages()
{
    qDeleteAll(m_pages);
    m_pages.clear();
    m_pageIndex = -1;
    update();
}

void TKWNotebook::MovePage(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_pages.size() || to >= m_pages.size())
        return;
    // The two pages trade places, the rest stay: moving 0 to 2 turns A, B, C into C, B, A.
    m_pages.swapItemsAt(from, to);
    if (m_pageIndex == from)
        m_pageIndex = to;
    else if (m_pageIndex == to)
        m_pageIndex = from;
    // The moved page ends up active; if it already was, no OnPageChanged is raised.
    SetPageIndex(to);
}

void TKWNotebook::ReadPages(const QStringList &captions, int pageIndex)
{
    ClearPages();
    // Pages are added directly, without InsertPage, so none is shown on the way and no
    // OnPageChanged is raised.
    for (const QString &caption : captions)
        m_pages.append(new TKWPage(caption, this));
    if (pageIndex >= 0 && pageIndex < m_pages.size())
        showPage(pageIndex);
    else
        m_pageIndex = -1;
    update();
}
