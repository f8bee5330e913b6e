#pragma once

// The designer's drawing of a template page, and the few rules of how the designer reads and
// writes a band or an object's place.

#include <QPoint>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

class TReportComponent;

// The bands a template page may hold, in the order the designer offers them.
struct TBandKind {
    const char *cls;
    const char *caption;
};
const std::vector<TBandKind> &BandKinds();
QString BandCaption(const QString &cls);
bool IsBand(const TReportComponent &c);
// A number as the designer stores it: at most two decimals, no trailing zeros.
QString DesignNumber(double value);
// Left, Top, Width and Height of a band or object.
QRectF ViewGeometry(const TReportComponent &c);
void SetViewGeometry(TReportComponent &c, const QRectF &r);
// A memo's text with the stored Windows line ends turned.
QString MemoText(const TReportComponent &c);

// A page of the template as the designer draws it: bands stacked in their order, each under
// a caption strip, objects placed in their band. Units are template units (pixels at 96 dpi).
class TDesignSurface : public QWidget {
    Q_OBJECT
public:
    explicit TDesignSurface(QWidget *parent = nullptr);
    void SetPage(TReportComponent *page);
    TReportComponent *Page() const { return m_page; }
    TReportComponent *Selected() const { return m_selected; }
    void Select(TReportComponent *component);
    // Where a band or an object is drawn, in this widget's coordinates.
    QRectF RectOf(const TReportComponent *component) const;
    // Bands in the order they are drawn.
    std::vector<TReportComponent *> Bands() const;
    void Relayout();

signals:
    void SelectionChanged(TReportComponent *component);
    void Changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class TDrag { None, Move, Resize, BandHeight };
    struct TBandPlace {
        TReportComponent *band;
        QRectF rect;
    };
    TReportComponent *BandAt(const QPointF &point) const;
    TReportComponent *ObjectAt(const QPointF &point) const;
    const TBandPlace *PlaceOf(const TReportComponent *band) const;

    TReportComponent *m_page = nullptr;
    TReportComponent *m_selected = nullptr;
    std::vector<TBandPlace> m_places;
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    TDrag m_drag = TDrag::None;
    QPointF m_pressAt;
    QRectF m_startGeometry; // Left, Top, Width, Height when the drag began
    bool m_dragged = false;
};
