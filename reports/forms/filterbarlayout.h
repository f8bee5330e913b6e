#pragma once

// The layout of a report form's filter bar: the controls left to right in rows of at least
// `rowHeight`, a control that no longer fits the bar's width starting the next row, so that on
// a narrow screen every filter and "查询" stay in sight without scrolling. A caption never ends
// a row: it moves on with the control after it. Hidden controls take no room.

#include <QLayout>
#include <QList>

class TFilterBarLayout : public QLayout {
public:
    TFilterBarLayout(QWidget *parent, int rowHeight);
    ~TFilterBarLayout() override;

    // Puts `widget` before the item at `index` (at the end when `index` is negative or past it).
    void insertWidget(int index, QWidget *widget);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `rect` when `place` is set; the height the rows take in it.
    int Arrange(const QRect &rect, bool place) const;
    // The width of the item at `index` and, for a caption, of the shown item after it.
    int UnitWidth(int index) const;
    int NextShown(int index) const;

    QList<QLayoutItem *> m_items;
    int m_rowHeight;
};
