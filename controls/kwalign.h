#pragma once

// Alignment of a container's children as the forms use it: children aligned top and bottom
// take the full width at the edges, left and right the remaining height, and one child may
// take what is left. A container's client rectangle is its contentsRect(), so each container
// sets its own margins (borders, bound lines, captions) with setContentsMargins.
#include <QLayout>
#include <QList>

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TKWAlignLayout : public QLayout {
    Q_OBJECT
public:
    explicit TKWAlignLayout(QWidget *container);
    ~TKWAlignLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override { return QSize(); }
    QSize minimumSize() const override { return QSize(0, 0); }
    void setGeometry(const QRect &rect) override;

    // Arranges the children again inside the container's client rectangle.
    void Arrange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLayoutItem *> m_items;
    bool m_arranging = false;
};

// Aligns a child inside its parent (alNone takes it out of the arrangement).
void SetAlign(QWidget *control, TAlign align);
TAlign AlignOf(const QWidget *control);
// Arranges the aligned children of a container now.
void Realign(QWidget *container);
