/*
 * Shows the loaded tools as hand-painted rows and turns clicks into program starts. Load fills
 * m_tools and adds one list item per tool in the same order, so a row number doubles as the index
 * into m_tools for painting, double clicks and the link. The delegate only draws the link; the
 * event filter on the viewport finds it again through LinkAt, using the same LinkRight geometry.
 * The list stays blank until Load is called.
 */
#include "dbtool/toolspage.h"

#include "dbtool/dbtooldialogs.h"

#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kEmpty = QStringLiteral("没找到任何工具");
const QString kLink = QStringLiteral("注册Com组件");
constexpr int kRowHeight = 60;

// The link's right edge in a row: 128 as laid out for the 9-point 宋体, further right where the
// font standing in for it draws the link wider.
int LinkRight(const QFont &font)
{
    // 62 is the left edge of the row's texts. A link 60 pixels wide still ends at 62 + 66 = 128,
    // one 80 pixels wide at 142.
    return 62 + std::max(66, QFontMetrics(font).horizontalAdvance(kLink));
}

// The link's area within a row.
bool InLink(const QPoint &inRow, const QFont &font)
{
    // The borders are excluded: with the right edge at 128 the link covers x 63 to 127 and y 43 to
    // 53.
    return inRow.x() > 62 && inRow.x() < LinkRight(font) && inRow.y() > 42 && inRow.y() < 54;
}

// Paints a row as the page lays it out; rows beyond the tools are the empty page's note.
class TToolRowDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the page's own list, which Load assigns in place; a copy would go on
    // painting the old tools.
    TToolRowDelegate(const QList<TTool> &tools, QObject *parent) : QStyledItemDelegate(parent), m_tools(tools) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), kRowHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect row = option.rect;
        p->save();
        p->setFont(option.font);
        // On an empty page Load adds a single note row, so row 0 is already past the end and must
        // not index m_tools.
        if (index.row() >= m_tools.size()) {
            p->fillRect(row, Qt::white);
            p->setPen(Qt::black);
            p->drawText(row, Qt::AlignCenter, kEmpty);
            p->restore();
            return;
        }
        const TTool &tool = m_tools[index.row()];
        const bool selected = option.state & QStyle::State_Selected;
        const QColor text = selected ? Qt::white : Qt::black;
        p->fillRect(row, selected ? option.palette.color(QPalette::Active, QPalette::Highlight) : QColor(Qt::white));
        const QIcon icon(tool.FileIco);
        icon.paint(p, QRect(row.topLeft() + QPoint(15, 1), QSize(32, 32)));

        // Each text stands with its top at the given point of the row.
        const auto write = [&](int x, int y, const QColor &colour, const QFont &font, const QString &s) {
            p->setFont(font);
            p->setPen(colour);
            // drawText wants the baseline, hence the ascent: y 10 with an ascent of 12 puts the
            // baseline 22 pixels below the row's top.
            p->drawText(row.topLeft() + QPoint(x, y + QFontMetrics(font).ascent()), s);
        };
        QFont bold = option.font;
        bold.setBold(true);
        QFont underlined = option.font;
        underlined.setUnderline(true);
        write(62, 10, text, bold, tool.Name);
        write(62, 27, text, option.font, tool.Hint1);
        if (tool.RegEXE.isEmpty()) {
            write(62, 42, Qt::red, option.font, tool.Hint2);
        } else {
            // Keeps 7 pixels clear of the link, so the hint starts at 135 when the link ends at
            // 128.
            write(LinkRight(option.font) + 7, 42, Qt::red, option.font, tool.Hint2);
            write(62, 42, Qt::blue, underlined, kLink);
        }
        p->restore();
    }

private:
    const QList<TTool> &m_tools;
};

} // namespace

TToolsPage::TToolsPage(const TEngineConfig &config, QWidget *parent)
    : QWidget(parent), m_config(config), m_list(new QListWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    m_list->setFont(QFont(QStringLiteral("宋体"), 9));
    m_list->setItemDelegate(new TToolRowDelegate(m_tools, m_list));
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // on hovering over the link.
    m_list->viewport()->setMouseTracking(true);
    // Mouse events are delivered to the viewport, not to the list around it, so the filter has to
    // sit there.
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const int i = m_list->row(item);
        // The note row of an empty page has no tool behind it.
        if (i >= 0 && i < m_tools.size())
            RunTool(m_tools[i]); // a tool that cannot start fails silently
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addAction(QStringLiteral("刷新"), this, &TToolsPage::Load);
        // A scroll area reports this position in viewport coordinates, so the viewport must do the
        // mapping.
        menu.exec(m_list->viewport()->mapToGlobal(at));
    });
}

void TToolsPage::Load()
{
    // Rows and m_tools are rebuilt together; a row left from the old list would stand for another
    // tool.
    m_list->clear();
    m_tools = LoadTools(m_config);
    if (m_tools.isEmpty()) {
        auto *item = new QListWidgetItem(kEmpty, m_list);
        // Without flags the note can be neither selected nor edited.
        item->setFlags(Qt::NoItemFlags);
        return;
    }
    for (const TTool &t : std::as_const(m_tools))
        new QListWidgetItem(t.Name, m_list); // the name for accessibility; the delegate paints the row
}

int TToolsPage::LinkAt(const QPoint &at) const
{
    const QListWidgetItem *item = m_list->itemAt(at);
    const int i = item ? m_list->row(item) : -1;
    if (i < 0 || i >= m_tools.size() || m_tools[i].RegEXE.isEmpty())
        return -1;
    // InLink expects coordinates within the row. In an unscrolled list the third row starts at
    // 120, so a point at y 170 becomes 50, inside the link's height.
    return InLink(at - m_list->visualItemRect(item).topLeft(), m_list->font()) ? i : -1;
}

bool TToolsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            m_list->viewport()->setCursor(LinkAt(mouse->position().toPoint()) >= 0 ? Qt::PointingHandCursor
                                                                                   : Qt::ArrowCursor);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const int i = LinkAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && i >= 0)
                Register(i);
        }
    }
    // The event is passed on, so the list still handles selection and double clicks itself.
    return QWidget::eventFilter(watched, event);
}

void TToolsPage::Register(int index)
{
    // A copy, because the question below is answered while the page lives on; a reference into
    // m_tools would dangle if the list were reloaded meanwhile.
    const TTool tool = m_tools[index];
    // A tool without a hint is registered at once, with no question asked.
    if (tool.RegHint.trimmed().isEmpty()
        || DbToolMessage(this, TPromptKind::Question, QStringLiteral("VSQL"), tool.RegHint))
        RunToolRegistration(tool);
}
