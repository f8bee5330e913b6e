/*
 * Draws one template page and lets its bands and objects be selected, moved and sized with the
 * mouse and the arrow keys. Relayout stacks the bands into m_places, and painting, hit testing and
 * RectOf work from that list, so it must run again after bands or their heights change. A press
 * picks the kind of drag, moves apply it to the geometry noted at the press, and the release
 * settles the band and emits Changed once. Edits go straight into the components, which the page
 * tree owns and the surface holds by plain pointer.
 */
#include "reports/designsurface.h"

#include "reports/frxcomponent.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kUnitsPerMm = 96.0 / 25.4;
constexpr double kCaption = 16; // the strip above a band with its name
constexpr double kGrip = 6;     // the corner square that sizes the selected object

} // namespace

const std::vector<TBandKind> &BandKinds()
{
    static const std::vector<TBandKind> kinds{
        {"TfrxReportTitle", "报表标题"}, {"TfrxPageHeader", "页眉"},    {"TfrxColumnHeader", "栏头"},
        {"TfrxHeader", "表头"},          {"TfrxGroupHeader", "分组头"}, {"TfrxMasterData", "主数据"},
        {"TfrxGroupFooter", "分组尾"},   {"TfrxFooter", "表尾"},        {"TfrxReportSummary", "报表合计"},
        {"TfrxColumnFooter", "栏尾"},    {"TfrxPageFooter", "页脚"},
    };
    return kinds;
}

QString BandCaption(const QString &cls)
{
    for (const TBandKind &kind : BandKinds())
        if (cls == QLatin1String(kind.cls))
            return QString::fromUtf8(kind.caption);
    return cls;
}

bool IsBand(const TReportComponent &c)
{
    return c.Parent && c.Parent->ClassName == QLatin1String("TfrxReportPage");
}

QString DesignNumber(double value)
{
    // Rounding to hundredths comes first, then 'g' drops the trailing zeros: 12.3456 gives "12.35"
    // and 40.001 gives "40".
    return QString::number(std::round(value * 100) / 100, 'g', 12);
}

QRectF ViewGeometry(const TReportComponent &c)
{
    return QRectF(c.Number(QStringLiteral("Left")), c.Number(QStringLiteral("Top")), c.Number(QStringLiteral("Width")),
                  c.Number(QStringLiteral("Height")));
}

void SetViewGeometry(TReportComponent &c, const QRectF &r)
{
    c.SetProperty(QStringLiteral("Left"), DesignNumber(r.x()));
    c.SetProperty(QStringLiteral("Top"), DesignNumber(r.y()));
    c.SetProperty(QStringLiteral("Width"), DesignNumber(r.width()));
    c.SetProperty(QStringLiteral("Height"), DesignNumber(r.height()));
}

QString MemoText(const TReportComponent &c)
{
    QString text = c.Property(QStringLiteral("Text"), c.Property(QStringLiteral("Memo.UTF8W")));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

TDesignSurface::TDesignSurface(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

// The old selection may belong to the former page, so it is dropped; SelectionChanged is not
// emitted for this.
void TDesignSurface::SetPage(TReportComponent *page)
{
    m_page = page;
    m_selected = nullptr;
    Relayout();
}

std::vector<TReportComponent *> TDesignSurface::Bands() const
{
    std::vector<TReportComponent *> bands;
    if (!m_page)
        return bands;
    // Objects lying directly on the page, whose class ends in View, are not bands and get no
    // place.
    for (auto &child : m_page->Children)
        if (child->ClassName.startsWith(QLatin1String("Tfrx")) && !child->ClassName.endsWith(QLatin1String("View")))
            bands.push_back(child.get());
    // Stable, so bands with the same Top keep their order among the page's children.
    std::stable_sort(bands.begin(), bands.end(), [](const TReportComponent *a, const TReportComponent *b) {
        return a->Number(QStringLiteral("Top")) < b->Number(QStringLiteral("Top"));
    });
    return bands;
}

void TDesignSurface::Relayout()
{
    m_places.clear();
    if (!m_page) {
        update();
        return;
    }
    double widthMm = m_page->Number(QStringLiteral("PaperWidth"), 210);
    double heightMm = m_page->Number(QStringLiteral("PaperHeight"), 297);
    // Only a portrait size is turned: 210 × 297 becomes 297 × 210, while a size already stored
    // wide stays as it is.
    if (m_page->Property(QStringLiteral("Orientation")) == QLatin1String("poLandscape") && widthMm < heightMm)
        std::swap(widthMm, heightMm);
    m_left = m_page->Number(QStringLiteral("LeftMargin"), 10) * kUnitsPerMm;
    m_top = m_page->Number(QStringLiteral("TopMargin"), 10) * kUnitsPerMm;
    m_width = widthMm * kUnitsPerMm;
    const double usable = m_width - m_left - m_page->Number(QStringLiteral("RightMargin"), 10) * kUnitsPerMm;
    double y = m_top;
    // The stored Top gives only the order; the drawn place comes from the heights. With a 10 mm
    // top margin (37.8 units) and a first band 20 high, its strip starts at 37.8, its rect at
    // 53.8, and the next rect at 73.8 + 16 = 89.8.
    for (TReportComponent *band : Bands()) {
        y += kCaption;
        const double height = band->Number(QStringLiteral("Height"));
        m_places.push_back({band, QRectF(m_left, y, usable, height)});
        y += height;
    }
    m_height = std::max(heightMm * kUnitsPerMm, y + 40);
    setFixedSize(qRound(m_width) + 1, qRound(m_height) + 1);
    update();
}

// The result points into m_places and is good only until the next Relayout. A null band finds
// nothing.
const TDesignSurface::TBandPlace *TDesignSurface::PlaceOf(const TReportComponent *band) const
{
    for (const TBandPlace &place : m_places)
        if (place.band == band)
            return &place;
    return nullptr;
}

QRectF TDesignSurface::RectOf(const TReportComponent *component) const
{
    if (!component)
        return QRectF();
    if (const TBandPlace *place = PlaceOf(component))
        return place->rect;
    // An object's Left and Top count from its band's corner: (10, 5) in a band drawn at (37.8,
    // 53.8) appears at (47.8, 58.8). A component that is not directly in a placed band gets an
    // empty rect.
    if (const TBandPlace *place = PlaceOf(component->Parent))
        return ViewGeometry(*component).translated(place->rect.topLeft());
    return QRectF();
}

TReportComponent *TDesignSurface::BandAt(const QPointF &point) const
{
    // The strip belongs to its band, so even a band of height 0 can be picked.
    for (const TBandPlace &place : m_places)
        if (place.rect.adjusted(0, -kCaption, 0, 0).contains(point))
            return place.band;
    return nullptr;
}

TReportComponent *TDesignSurface::ObjectAt(const QPointF &point) const
{
    // Backwards, because later children are painted over earlier ones and the topmost is the one
    // to pick.
    for (auto place = m_places.rbegin(); place != m_places.rend(); ++place)
        for (auto child = place->band->Children.rbegin(); child != place->band->Children.rend(); ++child) {
            // a line has no area: it is picked within a few pixels
            const QRectF r = RectOf(child->get()).normalized().adjusted(-3, -3, 3, 3);
            if (r.contains(point))
                return child->get();
        }
    return nullptr;
}

void TDesignSurface::Select(TReportComponent *component)
{
    if (component == m_selected)
        return;
    m_selected = component;
    update();
    emit SelectionChanged(component);
}

void TDesignSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().dark());
    p.fillRect(QRectF(0, 0, m_width, m_height), Qt::white);
    QFont small = font();
    small.setPixelSize(11);
    for (const TBandPlace &place : m_places) {
        const QRectF strip(0, place.rect.top() - kCaption, m_width, kCaption);
        p.fillRect(strip, place.band == m_selected ? QColor(255, 214, 140) : QColor(222, 228, 240));
        // Set anew for each band, as the objects of the band before may leave their own font
        // behind.
        p.setFont(small);
        p.setPen(QColor(60, 60, 90));
        p.drawText(strip.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("%1: %2").arg(BandCaption(place.band->ClassName), place.band->Name()));
        p.setPen(QPen(QColor(190, 190, 210), 1, Qt::DashLine));
        p.drawRect(place.rect);
        for (const auto &child : place.band->Children) {
            const QRectF r = RectOf(child.get());
            const QString &cls = child->ClassName;
            if (cls == QLatin1String("TfrxLineView")) {
                p.setPen(QPen(Qt::black, std::max(1.0, child->Number(QStringLiteral("Frame.Width"), 1))));
                p.drawLine(r.topLeft(), r.bottomRight());
            } else if (cls == QLatin1String("TfrxPictureView")) {
                p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
                p.drawRect(r);
                p.drawText(r, Qt::AlignCenter, QStringLiteral("图片"));
            } else {
                QFont f(child->Property(QStringLiteral("Font.Name"), QStringLiteral("宋体")));
                // The sign of Font.Height is ignored and a zero is raised to 1, since setPixelSize
                // needs a positive size; the default -13 gives 13 pixels.
                f.setPixelSize(
                    std::max(1, static_cast<int>(std::abs(child->Number(QStringLiteral("Font.Height"), -13)))));
                const int style = static_cast<int>(child->Number(QStringLiteral("Font.Style")));
                f.setBold(style & 1);
                f.setItalic(style & 2);
                p.setFont(f);
                p.setPen(Qt::black);
                const QString h = child->Property(QStringLiteral("HAlign"));
                const QString v = child->Property(QStringLiteral("VAlign"));
                const int flags = (h == QLatin1String("haRight")    ? Qt::AlignRight
                                   : h == QLatin1String("haCenter") ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft)
                                  | (v == QLatin1String("vaCenter")   ? Qt::AlignVCenter
                                     : v == QLatin1String("vaBottom") ? Qt::AlignBottom
                                                                      : Qt::AlignTop);
                // The clip must not outlive this text, or the objects drawn next would be cut off
                // by it.
                p.save();
                p.setClipRect(r);
                p.drawText(r.adjusted(2, 1, -2, -1), flags | Qt::TextWordWrap, MemoText(*child));
                p.restore();
                p.setPen(QPen(QColor(170, 170, 170), 1, Qt::DotLine));
                p.drawRect(r);
            }
        }
    }
    // Drawn last so that no object covers the marker; a selected band shows by the colour of its
    // strip instead.
    if (m_selected && !IsBand(*m_selected)) {
        const QRectF r = RectOf(m_selected).normalized();
        p.setPen(QPen(QColor(0, 90, 220), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(-1, -1, 1, 1));
        p.fillRect(QRectF(r.right() - kGrip / 2, r.bottom() - kGrip / 2, kGrip, kGrip), QColor(0, 90, 220));
    }
}

void TDesignSurface::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    m_drag = TDrag::None;
    m_dragged = false;
    m_pressAt = at;
    if (m_selected && !IsBand(*m_selected)) {
        const QRectF r = RectOf(m_selected).normalized();
        // The grip reacts 6 units to each side of the corner, twice as far as its drawn square. It
        // is tested first, so it still works where another object overlaps the corner.
        if (QRectF(r.right() - kGrip, r.bottom() - kGrip, 2 * kGrip, 2 * kGrip).contains(at)) {
            m_drag = TDrag::Resize;
            m_startGeometry = ViewGeometry(*m_selected);
            return;
        }
    }
    // A band's lower edge is caught within 3 units either way, so the top of the next strip counts
    // as this edge too; an object at that point goes first.
    for (const TBandPlace &place : m_places)
        if (std::abs(at.y() - place.rect.bottom()) <= 3 && at.x() >= place.rect.left() && at.x() <= place.rect.right()
            && !ObjectAt(at)) {
            Select(place.band);
            m_drag = TDrag::BandHeight;
            // Only the height is noted, so this rect must not be written back as a whole.
            m_startGeometry = QRectF(0, 0, 0, place.band->Number(QStringLiteral("Height")));
            return;
        }
    if (TReportComponent *object = ObjectAt(at)) {
        Select(object);
        m_drag = TDrag::Move;
        m_startGeometry = ViewGeometry(*object);
        return;
    }
    Select(BandAt(at));
}

void TDesignSurface::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == TDrag::None || !m_selected || !(event->buttons() & Qt::LeftButton))
        return;
    // Measured from the press and added to the start geometry, so the rounding does not build up
    // over many moves.
    const QPointF delta = event->position() - m_pressAt;
    const double dx = std::round(delta.x());
    const double dy = std::round(delta.y());
    QRectF g = m_startGeometry;
    switch (m_drag) {
    // Left stops at 0, but the top may go negative, which lets an object be carried up to a band
    // above.
    case TDrag::Move: g.moveTo(std::max(0.0, g.x() + dx), g.y() + dy); break;
    case TDrag::Resize:
        // A box 50 wide dragged 60 to the left stops at 4. A line may shrink to 0, so it can be
        // exactly horizontal or vertical.
        g.setWidth(std::max(m_selected->ClassName == QLatin1String("TfrxLineView") ? 0.0 : 4.0, g.width() + dx));
        g.setHeight(std::max(m_selected->ClassName == QLatin1String("TfrxLineView") ? 0.0 : 4.0, g.height() + dy));
        break;
    case TDrag::BandHeight:
        // A new height shifts the bands below, hence the full Relayout. The return then skips
        // SetViewGeometry, which would set the band's Left, Top and Width to 0.
        m_selected->SetProperty(QStringLiteral("Height"), DesignNumber(std::max(0.0, g.height() + dy)));
        m_dragged = true;
        Relayout();
        return;
    case TDrag::None: return;
    }
    SetViewGeometry(*m_selected, g);
    m_dragged = true;
    update();
}

void TDesignSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drag == TDrag::Move && m_dragged && m_selected) {
        // dropped on another band: the object moves into it, keeping its place on the page
        TReportComponent *band = BandAt(event->position());
        TReportComponent *from = m_selected->Parent;
        const TBandPlace *target = PlaceOf(band);
        if (band && band != from && target) {
            // Taken while Parent is still the old band, because RectOf finds the place through it.
            const QRectF onPage = RectOf(m_selected);
            auto it = std::find_if(from->Children.begin(), from->Children.end(),
                                   [this](const auto &c) { return c.get() == m_selected; });
            // Ownership passes from one band's list to the other's. The component itself stays
            // where it is in memory, so m_selected remains valid.
            std::unique_ptr<TReportComponent> moved = std::move(*it);
            from->Children.erase(it);
            moved->Parent = band;
            QRectF g = ViewGeometry(*moved);
            // Top is recounted from the new band: 95 on the page over a band at 89.8 gives 5.2,
            // and an object starting above the band's rect gets 0. Left needs no change, as the
            // bands share one left edge.
            g.moveTop(std::max(0.0, onPage.top() - target->rect.top()));
            SetViewGeometry(*moved, g);
            band->Children.push_back(std::move(moved));
        }
    }
    // The drag state is cleared before the signal, so a slot of Changed meets a surface at rest. A
    // press without a move emits nothing.
    const bool changed = m_dragged;
    m_drag = TDrag::None;
    m_dragged = false;
    if (changed) {
        Relayout();
        emit Changed();
    }
}

void TDesignSurface::keyPressEvent(QKeyEvent *event)
{
    if (!m_selected || IsBand(*m_selected)) {
        QWidget::keyPressEvent(event);
        return;
    }
    QRectF g = ViewGeometry(*m_selected);
    const bool size = event->modifiers() & Qt::ShiftModifier;
    const double dx = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    const double dy = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (dx == 0 && dy == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Shift sizes and a plain arrow moves, one unit a press. Unlike a drag, a move here neither
    // stops at 0 nor changes the band, and each press emits its own Changed.
    if (size)
        g.setSize(QSizeF(std::max(0.0, g.width() + dx), std::max(0.0, g.height() + dy)));
    else
        g.translate(dx, dy);
    SetViewGeometry(*m_selected, g);
    update();
    emit Changed();
}
