#pragma once

// The paged button view of the touch screens: a grid of equal item buttons with its own
// paging items, its item list and items.
#include "controls/kwcommon.h"
#include "core/money.h"
#include "touchcontrols/kwtouchcommon.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QObject>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <vector>

class TKWTouchView;

// The click of an item, posted by a view to itself: the click runs after the release returns.
constexpr int WM_TOUCHITEMCLICK = QEvent::User + 810;

class TTouchItemClickEvent : public QEvent {
public:
    explicit TTouchItemClickEvent(int index) : QEvent(QEvent::Type(WM_TOUCHITEMCLICK)), wParam(index) {}
    int wParam; // an item index, -2 prior page, -3 next page
};

enum TUpDownInterval { udOne, udPage };
enum TUpDownStyle { usLeftRight, usUpDown };
enum TUpDownButtonStyle { ubBar, ubTwoButton, ubOneButton };
enum TButtonFocusStyle { bfFrame, bfColor };
enum TIconArrange { iaTop, iaLeft };

// Pictures of one size for the items' icons.
class TImageList : public QObject {
    Q_OBJECT
public:
    TImageList(int width, int height, QObject *parent = nullptr);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Count() const { return int(m_pictures.size()); }
    void Add(const QPixmap &picture);
    void Draw(QPainter &canvas, int x, int y, int index) const;

signals:
    void OnChange();

private:
    int m_width;
    int m_height;
    std::vector<QPixmap> m_pictures;
};

// One cell of a view.
class TTouchItem {
public:
    explicit TTouchItem(TKWTouchView *view, int index);

    // Its place in the list; -2 the prior-page item, -3 the next-page item.
    int Index() const { return m_index; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    QColor Color() const { return m_color; }
    void SetColor(QColor color);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    int DownImageIndex() const { return m_downImageIndex; }
    void SetDownImageIndex(int index) { m_downImageIndex = index; }

    QFont Font;
    QColor FontColor;
    bool Enabled = true;
    bool Selected = false;
    bool Down = false;
    bool Tracking = false;

    // The owning screen's data; the view never reads them and never frees what Data points to.
    void *Data = nullptr;
    QString ID, GoodsName, Spec;
    Money Price;
    int State = 0;

private:
    friend class TTouchItems;
    friend class TKWTouchView;
    void redraw();

    TKWTouchView *m_view;
    int m_index;
    QString m_caption;
    QColor m_color;
    int m_imageIndex = -1;
    int m_downImageIndex = -1;
};

class TTouchItems {
public:
    explicit TTouchItems(TKWTouchView *view) : m_view(view) {}

    TTouchItem *Add(const QString &caption);
    void Delete(int index);
    void Clear();
    TTouchItem *GetItem(int position) const { return m_items.at(position).get(); }
    TTouchItem *operator[](int position) const { return GetItem(position); }
    int GetCount() const { return int(m_items.size()); }
    int Count() const { return GetCount(); }
    TTouchItems *BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_updating; }

private:
    TKWTouchView *m_view;
    std::vector<std::unique_ptr<TTouchItem>> m_items;
    bool m_updating = false;
};

class TKWTouchView : public QWidget {
    Q_OBJECT
public:
    explicit TKWTouchView(QWidget *parent = nullptr);
    ~TKWTouchView() override;

    TTouchItems &Items() { return m_items; }
    const TTouchItems &Items() const { return m_items; }

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    QColor Color() const { return m_color; }
    void SetColor(QColor color);
    // The items' Enabled; the view itself keeps taking input (disabled items cannot be pressed).
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    TImageList *Images() const { return m_images; }
    void SetImages(TImageList *images);
    TIconArrange IconArrange() const { return m_iconArrange; }
    void SetIconArrange(TIconArrange arrange);
    int MinLength() const { return m_minLength; }
    void SetMinLength(int length);
    int ColCount() const { return m_colCount; }
    void SetColCount(int count);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int count);
    int ButtonBorder() const { return m_buttonBorder; }
    void SetButtonBorder(int border);
    int TopIndex() const { return m_topIndex; }
    void SetTopIndex(int index);
    QColor UpDownColor() const { return m_upDownColor; }
    void SetUpDownColor(QColor color);
    int ControlButtonHeight() const { return m_controlButtonHeight; }
    void SetControlButtonHeight(int height);
    TUpDownInterval UpDownInterval() const { return m_upDownInterval; }
    void SetUpDownInterval(TUpDownInterval interval) { m_upDownInterval = interval; }
    TUpDownStyle UpDownStyle() const { return m_upDownStyle; }
    void SetUpDownStyle(TUpDownStyle style);
    TUpDownButtonStyle UpDownButtonStyle() const { return m_upDownButtonStyle; }
    void SetUpDownButtonStyle(TUpDownButtonStyle style);
    TButtonFocusStyle ButtonFocusStyle() const { return m_buttonFocusStyle; }
    void SetButtonFocusStyle(TButtonFocusStyle style);
    QColor ButtonFocusColor() const { return m_buttonFocusColor; }
    void SetButtonFocusColor(QColor color);
    int HorizonMargin() const { return m_horizonMargin; }
    void SetHorizonMargin(int margin);
    int VerticalMargin() const { return m_verticalMargin; }
    void SetVerticalMargin(int margin);
    int HorizonButtonSpace() const { return m_horizonButtonSpace; }
    void SetHorizonButtonSpace(int space);
    int VerticalButtonSpace() const { return m_verticalButtonSpace; }
    void SetVerticalButtonSpace(int space);
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool tabStop);

    int GetItemIndex() const;
    void SetItemIndex(int index);
    TTouchItem *GetSelectedItem() const;
    int GetPageCount() const;
    int GetPageIndex() const;
    void SetPageIndex(int page);
    void PriorPage();
    void NextPage();
    TTouchItems *BeginUpdate() { return m_items.BeginUpdate(); }
    void EndUpdate() { m_items.EndUpdate(); }
    void Clear() { m_items.Clear(); }

    // Where item `index` (or -2, -3 for the paging items) is drawn; an empty rectangle when it
    // is not shown.
    QRect ItemRect(int index) const;
    // The index of the last item shown (TopIndex - 1 when none is).
    int LastShownIndex() const;
    bool PriorShown() const;
    bool NextShown() const;

    QSize sizeHint() const override { return QSize(300, 200); }

signals:
    void OnItemClick(TKWTouchView *sender, int index, TTouchItem *item);
    void OnPageChange(TKWTouchView *sender);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool event(QEvent *e) override;

private:
    friend class TTouchItem;
    friend class TTouchItems;

    struct Geometry {
        int b = 0;
        int w = 0, h = 0;      // cell size
        int left = 0, top = 0; // the first cell's corner
        bool priorBar = false, nextBar = false;
    };
    Geometry geometry() const;
    int cellWidth() const;
    int cellHeight() const;
    int itemsPerPage() const;
    bool barsPlaceable() const;
    void fitColumns();
    void fitRows();
    // Items shown and then the paging items shown, in the order the pointer tests them.
    std::vector<TTouchItem *> shownItems() const;
    void drawItem(QPainter &canvas, TTouchItem &item, const QRect &cell) const;
    void redrawItem(TTouchItem &item);
    void setPagingPictures();
    void itemAdded(int index);
    void itemDeleted(bool wasShown);
    void cleared();
    void itemClick(int index);
    void imagesDestroyed();
    void press(QPoint at);
    void changed();

    TTouchItems m_items;
    std::unique_ptr<TTouchItem> m_prior;
    std::unique_ptr<TTouchItem> m_next;
    TAlignment m_alignment = taCenter;
    TBorderStyle m_borderStyle = bsSingle;
    QColor m_color;
    bool m_enabled = true;
    TImageList *m_images = nullptr;
    QMetaObject::Connection m_imagesChanged, m_imagesGone;
    TIconArrange m_iconArrange = iaLeft;
    int m_minLength = 50;
    int m_rowCount = 1;
    int m_colCount = 1;
    int m_buttonBorder = 2;
    int m_topIndex = 0;
    QColor m_upDownColor;
    int m_controlButtonHeight = 32;
    TUpDownInterval m_upDownInterval = udPage;
    TUpDownStyle m_upDownStyle = usUpDown;
    TUpDownButtonStyle m_upDownButtonStyle = ubBar;
    TButtonFocusStyle m_buttonFocusStyle = bfFrame;
    QColor m_buttonFocusColor;
    int m_horizonMargin = 0;
    int m_verticalMargin = 0;
    int m_horizonButtonSpace = 0;
    int m_verticalButtonSpace = 0;
    bool m_tabStop = false;
    bool m_mouseHeld = false;
};

// The display lines of an item's caption in a text area `width` × `height`: the caption split at
// its line breaks (empty lines dropped), each line cut into the longest prefixes narrower than
// the area, cut between whole characters as code page 936 counts bytes (WholeCharactersIn);
// when not even one character fits, an empty line and the rest of that line is dropped. Lines
// are taken while they fit below each other; `complete` is false when one did not.
QStringList WrapTouchCaption(const QString &caption, const QFontMetrics &metrics, int width, int height,
                             bool &complete);

// The built-in 32 × 32 arrow pictures, -2 "UPARROW" to -9 "RIGHTARROWNEG" (the NEG pictures
// are the pressed looks); an empty picture for any other index.
const QPixmap &TouchArrowPicture(int index);
