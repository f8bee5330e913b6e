/*
 * Shows kitchen dishes as cards of one fixed size that wrap into rows. The view owns a model,
 * which holds the list of dishes, and a delegate, which takes the whole dish straight from that
 * model and paints it. New data comes in through SetDishes as a full reset. CardRows decides which
 * rows a card has, while CardSize is computed from the constants alone, so the two have to be
 * changed together.
 */
#include "desk/kitchen/cookcardview.h"

#include "core/textutil.h"

#include <QPainter>

namespace {

constexpr int kCardWidth = 300;
constexpr int kCaptionWidth = 72;
constexpr int kRowHeight = 22;
constexpr int kLargeRowHeight = 34;
constexpr int kMargin = 6;
// Must match CardRows: ten rows, three of them large (name, quantity and hurries). A row added
// there alone would run into the place box.
constexpr int kRowCount = 10;
constexpr int kLargeRows = 3;
// The place box: 50 by 30, 10 pixels inside the lower right corner.
constexpr QSize kPlaceBox(50, 30);
constexpr int kPlaceInset = 10;

const QColor kTeal(0x4F, 0xAF, 0xAD);      // $ADAF4F
const QColor kLightBlue(0x29, 0xBA, 0xFB); // $FBBA29

QFont LargeFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(16);
    return font;
}

} // namespace

// The reset makes the view drop its current card, so the caller has to choose one again.
void TCookCardModel::SetDishes(QList<TKitchenDish> dishes)
{
    beginResetModel();
    m_dishes = std::move(dishes);
    endResetModel();
}

int TCookCardModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: an item has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(m_dishes.size());
}

QVariant TCookCardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_dishes.size())
        return QVariant();
    // Painting does not use these roles. The tooltip gives the full name when the card has to
    // shorten it.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_dishes[index.row()].GoodsName;
    return QVariant();
}

QSize TCookCardDelegate::CardSize()
{
    // Works out to 300 by 308: margins 12, seven rows of 22 make 154, three of 34 make 102, and
    // the place box with its inset adds 40.
    return QSize(kCardWidth, 2 * kMargin + (kRowCount - kLargeRows) * kRowHeight + kLargeRows * kLargeRowHeight
                                 + kPlaceBox.height() + kPlaceInset);
}

QList<TCookCardDelegate::TCardRow> TCookCardDelegate::CardRows(const TKitchenDish &dish)
{
    return {
        {QStringLiteral("点菜时间"), dish.BeginTime},
        {QStringLiteral("所在餐厅"), dish.RoomId},
        {QStringLiteral("点餐餐台"), dish.TableId},
        {QStringLiteral("菜品名称"), dish.GoodsName, true},
        {QStringLiteral("点菜数量"), PlainNumberText(dish.Quantity), true},
        {QStringLiteral("催菜次数"), QString::number(dish.Hurries), true},
        {QStringLiteral("菜品单位"), dish.Unit},
        {QStringLiteral("制作要求"), dish.Memo},
        {QStringLiteral("出品状态"),
         KitchenStateText(dish.State) + (dish.Unconfirmed ? QLatin1Char(' ') + UnconfirmedDishMark() : QString())},
        {QStringLiteral("点菜状态"), ServingModeText(dish.Serving)},
    };
}

void TCookCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast holds only while the view is set directly on a TCookCardModel; a proxy model in
    // between would break it.
    const auto *model = static_cast<const TCookCardModel *>(index.model());
    const TKitchenDish &dish = model->Dishes().at(index.row());
    // drawRect paints one pixel beyond the given width and height, so the smaller rectangle keeps
    // the frame inside the item.
    const QRect card = option.rect.adjusted(0, 0, -1, -1);
    const bool current = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(card, Qt::white);
    painter->setPen(current ? QPen(option.palette.color(QPalette::Highlight), 3) : QPen(QColor(0xB0, 0xB0, 0xB0)));
    painter->drawRect(card);

    const QColor band = dish.State == ksDone ? kLightBlue : kTeal;
    int y = card.top() + kMargin;
    for (const TCardRow &row : CardRows(dish)) {
        const int height = row.Large ? kLargeRowHeight : kRowHeight;
        const QRect line(card.left() + kMargin, y, card.width() - 2 * kMargin, height);
        const QRect caption(line.left(), y, kCaptionWidth, height);
        // In a card 300 pixels wide the caption covers pixels 6 to 77 and the text 85 to 291,
        // which leaves it 207 pixels.
        const QRect text(caption.right() + 8, y, line.right() - caption.right() - 8, height);
        // Set again for each row because a large row leaves the large font behind; captions stay
        // in the normal font.
        painter->setFont(option.font);
        if (row.Large) {
            painter->fillRect(line, band);
            painter->setPen(Qt::white);
        } else {
            painter->setPen(Qt::black);
        }
        painter->drawText(caption, Qt::AlignRight | Qt::AlignVCenter, row.Caption + QStringLiteral("："));
        if (row.Large)
            painter->setFont(LargeFont());
        // The text is shortened by the metrics of the font now set, so the font has to be chosen
        // before this call.
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(row.Text, Qt::ElideRight, text.width()));
        y += height;
    }

    // QRect::right() is the last pixel inside, hence the + 1: with a right edge of 298 the box
    // covers 239 to 288 and leaves 10 pixels free.
    const QRect place(QPoint(card.right() - kPlaceInset - kPlaceBox.width() + 1,
                             card.bottom() - kPlaceInset - kPlaceBox.height() + 1),
                      kPlaceBox);
    painter->fillRect(place, Qt::white);
    painter->setPen(kTeal);
    painter->drawRect(place.adjusted(0, 0, -1, -1));
    painter->setFont(LargeFont());
    painter->drawText(place, Qt::AlignCenter, QString::number(index.row() + 1));
    painter->restore();
}

QSize TCookCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return CardSize();
}

TCookCardView::TCookCardView(QWidget *parent) : QListView(parent), m_model(new TCookCardModel(this))
{
    setModel(m_model);
    setItemDelegate(new TCookCardDelegate(this));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSpacing(6);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each cell is 312 by 320, which leaves 12 pixels between cards.
    setGridSize(TCookCardDelegate::CardSize() + QSize(12, 12));
    setContextMenuPolicy(Qt::CustomContextMenu);
}

int TCookCardView::CurrentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TCookCardView::SetCurrentRow(int row)
{
    // A row outside the list is ignored, so asking for row 0 of an empty list does nothing.
    if (row >= 0 && row < m_model->rowCount())
        setCurrentIndex(m_model->index(row));
}
