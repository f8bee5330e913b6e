#pragma once

// A book of pages of which at most one shows: the one at PageIndex. Forms switch button rows
// and panels with it; it has no tabs of its own.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class TKWPage : public QWidget {
    Q_OBJECT
public:
    explicit TKWPage(const QString &caption, QWidget *notebook);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }

private:
    QString m_caption;
};

class TKWNotebook : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color)
public:
    // A new notebook has one page, "Page0", showing.
    explicit TKWNotebook(QWidget *parent = nullptr);

    int PageIndex() const { return m_pageIndex; }
    // Shows page `index`; an index out of range or the current one changes nothing.
    void SetPageIndex(int index);
    QString ActivePage() const;
    void SetActivePage(const QString &caption);
    TKWPage *Page(int index) const { return m_pages.value(index); }
    QColor Color() const;

    // The pages as strings, by their captions. Adding or inserting selects the new page,
    // deleting selects page 0, moving selects the target place.
    int PageCount() const { return int(m_pages.size()); }
    QStringList Pages() const;
    void SetPageCaption(int index, const QString &caption);
    TKWPage *AddPage(const QString &caption);
    TKWPage *InsertPage(int index, const QString &caption);
    void DeletePage(int index);
    void ClearPages();
    void MovePage(int from, int to);

    // Builds the pages as a stored form describes them: the stored index shows its page, or
    // no page shows (PageIndex -1) when it is out of range.
    void ReadPages(const QStringList &captions, int pageIndex);

signals:
    void OnPageChanged();

private:
    void showPage(int index);

    QList<TKWPage *> m_pages;
    int m_pageIndex = -1;
};
