#pragma once

// The report designer: a template's bands and objects edited on a drawn page (drag to move,
// drag the corner to size), their properties in a panel, the data's fields and the report's
// variables to insert, a live preview, and saving back to the ".fr3" file.

#include "foundation/baseform.h"

#include <QPoint>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TPreviewPageView;
class TfrxComponent;
class TfrxReport;
class TStandInRows;

// A page of the template as the designer draws it: bands stacked in their order, each under
// a caption strip, objects placed in their band. Units are template units (pixels at 96 dpi).
class TDesignSurface : public QWidget {
    Q_OBJECT
public:
    explicit TDesignSurface(QWidget *parent = nullptr);
    void SetPage(TfrxComponent *page);
    TfrxComponent *Page() const { return m_page; }
    TfrxComponent *Selected() const { return m_selected; }
    void Select(TfrxComponent *component);
    // Where a band or an object is drawn, in this widget's coordinates.
    QRectF RectOf(const TfrxComponent *component) const;
    // Bands in the order they are drawn.
    std::vector<TfrxComponent *> Bands() const;
    void Relayout();

signals:
    void SelectionChanged(TfrxComponent *component);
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
        TfrxComponent *band;
        QRectF rect;
    };
    TfrxComponent *BandAt(const QPointF &point) const;
    TfrxComponent *ObjectAt(const QPointF &point) const;
    const TBandPlace *PlaceOf(const TfrxComponent *band) const;

    TfrxComponent *m_page = nullptr;
    TfrxComponent *m_selected = nullptr;
    std::vector<TBandPlace> m_places;
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    TDrag m_drag = TDrag::None;
    QPointF m_pressAt;
    QRectF m_startGeometry; // Left, Top, Width, Height when the drag began
    bool m_dragged = false;
};

class TfrxDesignerForm : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TfrxDesignerForm(TfrxReport &report, QWidget *parent = nullptr);
    ~TfrxDesignerForm() override;

    TDesignSurface *Surface() const { return m_surface; }
    // Saves the template to its file; false (the person told why) when it could not be saved.
    bool Save();
    void done(int result) override;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void BuildTree();
    void SelectionChanged(TfrxComponent *component);
    void LoadProperties();
    void ApplyProperty(const QString &name, const QString &value);
    void Changed();
    void AddView(const QString &className);
    void AddBand(const QString &className);
    void DeleteSelected();
    void InsertData(QTreeWidgetItem *item);
    void RefreshPreview();
    void UpdateTitle();
    TfrxComponent *TargetBand() const;
    QString UniqueName(const QString &stem) const;

    TfrxReport &m_report;
    TDesignSurface *m_surface = nullptr;
    QTreeWidget *m_objects = nullptr;
    QTreeWidget *m_data = nullptr;
    QTabWidget *m_tabs = nullptr;
    TPreviewPageView *m_preview = nullptr;
    QLabel *m_previewNote = nullptr;
    QComboBox *m_pages = nullptr;
    // property panel
    QLabel *m_name = nullptr;
    QDoubleSpinBox *m_left = nullptr, *m_top = nullptr, *m_width = nullptr, *m_height = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QComboBox *m_fontName = nullptr;
    QSpinBox *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr, *m_italic = nullptr;
    QComboBox *m_hAlign = nullptr, *m_vAlign = nullptr;
    QCheckBox *m_frame[4] = {};
    QDoubleSpinBox *m_frameWidth = nullptr;
    QLineEdit *m_fileLink = nullptr;
    std::unique_ptr<TStandInRows> m_standIn; // rows the live preview reads when none are bound
    bool m_loading = false;
    bool m_changed = false; // edited since opened or last saved
};
