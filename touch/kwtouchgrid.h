#pragma once

// The paged list grid of the touch terminal: a banded title bar with column captions above
// rows of equal height, one page of rows at a time, a selected row, owner-draw events.
#include "controls/kwcommon.h"
#include "touchcontrols/kwtouchcommon.h"
#include "touchcontrols/kwtouchview.h" // TUpDownInterval

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class TKWTouchGrid;

// The six colours of a banded cell: outer frame, inner frame, upper band start and end,
// lower band start and end. A frame colour clNone draws no frame.
struct TBandColors {
    TColor outerFrame, innerFrame, upperStart, upperEnd, lowerStart, lowerEnd;
};

// Scoped: the button view's TButtonFocusStyle has members of the same names.
enum class TFocusStyle { bfFrame, bfColor, bfFrameColor };
enum TTitleStyle { tsBlue, tsGreen, tsBlack };

const TBandColors &TitleBandColors(TTitleStyle style);

// The red, green and blue bytes of a colour value (a system colour by today's palette).
void ColorToRGBBytes(TColor color, quint8 &red, quint8 &green, quint8 &blue);
// A smooth two-colour fill: startColor on the first row (column), endColor on the last, each
// channel linear in between; top to bottom when `vertical`, else left to right.
void GradientFillRect(QPainter &canvas, const QRect &rect, QColor startColor, bool vertical, QColor endColor);
// The outer and inner frames, then the upper half and the lower half as vertical fills.
void DrawBandedCell(QPainter &canvas, const QRect &rect, const TBandColors &colors);

class TKWListColumn {
public:
    explicit TKWListColumn(TKWTouchGrid *grid) : m_grid(grid) {}
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    int Width() const { return m_width; }
    void SetWidth(int width);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    // Kept, not drawn.
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index) { m_imageIndex = index; }

private:
    friend class TKWListColumns;
    TKWTouchGrid *m_grid;
    QString m_caption;
    int m_width = 50;
    TAlignment m_alignment = taLeftJustify;
    int m_imageIndex = -1;
};

class TKWListColumns {
public:
    explicit TKWListColumns(TKWTouchGrid *grid) : m_grid(grid) {}
    TKWListColumn *Add();
    void Clear();
    int Count() const { return int(m_columns.size()); }
    TKWListColumn *GetItem(int index) const { return m_columns.at(index).get(); }
    TKWListColumn *operator[](int index) const { return GetItem(index); }
    // Copies the captions, widths, alignments and images of `other`.
    void Assign(const TKWListColumns &other);

private:
    TKWTouchGrid *m_grid;
    std::vector<std::unique_ptr<TKWListColumn>> m_columns;
};

// One row: the text of column k is line k of SubItems; Data belongs to the owning screen.
class TKWGridItem {
public:
    TKWGridItem(TKWTouchGrid *grid, int index) : m_grid(grid), m_index(index) {}
    int Index() const { return m_index; }
    void *Data() const { return m_data; }
    void SetData(void *data) { m_data = data; }
    const QStringList &SubItems() const { return m_subItems; }
    void SetSubItems(const QStringList &texts);
    bool Selected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    // Copies Data, SubItems and Selected.
    void Assign(const TKWGridItem &other);

private:
    friend class TKWGridItems;
    TKWTouchGrid *m_grid;
    int m_index;
    void *m_data = nullptr;
    QStringList m_subItems;
    bool m_selected = false;
};

class TKWGridItems {
public:
    explicit TKWGridItems(TKWTouchGrid *grid) : m_grid(grid) {}
    TKWGridItem *Add();
    void Delete(int index);
    void Clear();
    void BeginUpdate() { m_updating = true; }
    void EndUpdate();
    bool Updating() const { return m_updating; }
    int GetCount() const { return int(m_rows.size()); }
    int Count() const { return GetCount(); }
    TKWGridItem *GetItem(int index) const { return m_rows.at(index).get(); }
    TKWGridItem *operator[](int index) const { return GetItem(index); }

private:
    TKWTouchGrid *m_grid;
    std::vector<std::unique_ptr<TKWGridItem>> m_rows;
    bool m_updating = false;
};

class TKWTouchGrid : public QWidget {
    Q_OBJECT
public:
    explicit TKWTouchGrid(QWidget *parent = nullptr);

    TKWListColumns &Columns() { return m_columns; }
    void SetColumns(const TKWListColumns &columns);
    TKWGridItems &Items() { return m_items; }
    const TKWGridItems &Items() const { return m_items; }

    const QFont &TitleFont() const { return m_titleFont; }
    void SetTitleFont(const QFont &font);
    QColor TitleFontColor() const { return m_titleFontColor; }
    void SetTitleFontColor(QColor color);
    int TitleHeight() const { return m_titleHeight; }
    void SetTitleHeight(int height);
    bool ShowTitle() const { return m_showTitle; }
    void SetShowTitle(bool show);
    TTitleStyle TitleStyle() const { return m_titleStyle; }
    // Also sets BorderColor to the style's outer frame colour.
    void SetTitleStyle(TTitleStyle style);
    const QFont &ItemFont() const { return m_itemFont; }
    void SetItemFont(const QFont &font);
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    QColor BorderColor() const { return m_borderColor; }
    void SetBorderColor(QColor color);
    QColor FocusColor() const { return m_focusColor; }
    void SetFocusColor(QColor color);
    TFocusStyle FocusStyle() const { return m_focusStyle; }
    void SetFocusStyle(TFocusStyle style);
    // The background: the parent's colour until one is set.
    QColor Color() const;
    void SetColor(QColor color);
    TUpDownInterval UpDownInterval() const { return m_upDownInterval; }
    void SetUpDownInterval(TUpDownInterval interval) { m_upDownInterval = interval; }

    int TopIndex() const { return m_topIndex; }
    void SetTopIndex(int index);
    void SelectItem(int index);
    int GetSelectedIndex() const;
    TKWGridItem *GetSelectedItem() const;
    int GetPageCount() const;
    int GetPageIndex() const;
    void SetPageIndex(int page);
    void NextPage();
    void PriorPage();
    int RowAt(int x, int y) const;

    // The rows' area: inside the border, below the title.
    QRect ClientRect() const;
    int RowsPerPage() const;
    QRect RowRect(int index) const;
    QRect CellRect(int index, int column) const;
    int LastShownRow() const;

    QSize sizeHint() const override { return QSize(400, 350); }

signals:
    void OnDrawTitleItem(TKWTouchGrid *sender, QPainter *canvas, QRect rect, TKWListColumn *column, bool &defaultDraw);
    void OnDrawItem(TKWTouchGrid *sender, QPainter *canvas, QRect rect, TKWGridItem *item, bool &defaultDraw);
    void OnDrawSubItem(TKWTouchGrid *sender, QPainter *canvas, QRect rect, TKWGridItem *item, int column,
                       bool &defaultDraw);
    void OnSelectItem(TKWTouchGrid *sender, TKWGridItem *item);
    void OnDblClick(TKWTouchGrid *sender, TKWGridItem *item);
    void OnPageChange(TKWTouchGrid *sender);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;

private:
    friend class TKWGridItems;
    friend class TKWGridItem;
    friend class TKWListColumn;
    friend class TKWListColumns;
    int borderWidth() const { return m_borderStyle == bsSingle ? 1 : 0; }
    int columnLeft(int column) const;
    int columnRight(int column) const;
    bool shown(int index) const { return index >= m_topIndex && index <= LastShownRow(); }
    void rowDeleted(int index, bool wasShown);
    void changed();

    TKWListColumns m_columns;
    TKWGridItems m_items;
    QFont m_titleFont;
    QColor m_titleFontColor;
    int m_titleHeight = 24;
    bool m_showTitle = true;
    TTitleStyle m_titleStyle = tsBlue;
    QFont m_itemFont;
    QColor m_itemFontColor;
    int m_itemHeight = 20;
    TBorderStyle m_borderStyle = bsSingle;
    QColor m_borderColor;
    QColor m_focusColor;
    TFocusStyle m_focusStyle = TFocusStyle::bfFrame;
    QColor m_color;
    TUpDownInterval m_upDownInterval = udPage;
    int m_topIndex = 0;
};
