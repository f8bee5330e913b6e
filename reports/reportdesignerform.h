#pragma once

// The report designer: a template's bands and objects edited on a drawn page (drag to move,
// drag the corner to size), their properties in a panel, the data's fields and the report's
// variables to insert, a live preview, and saving back to the ".fr3" file.

#include "foundation/baseform.h"
#include "reports/designsurface.h"

#include <QPoint>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TPreviewPageView;
class TReportComponent;
class TReport;
class TStandInRows;

class TReportDesignerForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TReportDesignerForm(TReport &report, QWidget *parent = nullptr);
    ~TReportDesignerForm() override;

    TDesignSurface *Surface() const { return m_surface; }
    // Saves the template to its file; false (the person told why) when it could not be saved.
    bool Save();
    void done(int result) override;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    QFormLayout *BuildPanel(QWidget *side);
    void FillDataList();
    void BuildTree();
    void SelectionChanged(TReportComponent *component);
    void LoadProperties();
    void ApplyProperty(const QString &name, const QString &value);
    void Changed();
    void AddView(const QString &className);
    void AddBand(const QString &className);
    void DeleteSelected();
    void InsertData(QTreeWidgetItem *item);
    void RefreshPreview();
    void UpdateTitle();
    TReportComponent *TargetBand() const;
    QString UniqueName(const QString &stem) const;

    TReport &m_report;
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
