#pragma once

// The preview window of a prepared report: one page at a time, filled as the person pages,
// with printing, PDF export, zoom, find, a page list and the designer a button away.

#include "foundation/baseform.h"

#include <QRectF>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QSpinBox;
class QToolBar;
class TReport;
struct TPreparedPage;

// One prepared page drawn at a zoom (1: a template unit to a pixel), a found text marked.
class TPreviewPageView : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewPageView(QWidget *parent = nullptr);
    void SetPage(const TPreparedPage *page, double zoom);
    void SetMark(const QRectF &rect)
    {
        m_mark = rect;
        update();
    }
    QRectF Mark() const { return m_mark; }
    double Zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TPreparedPage *m_page = nullptr;
    double m_zoom = 1;
    QRectF m_mark;
};

// The zoom that fits `pageUnits` into `view` by width ("页宽") or whole ("整页").
double FitZoom(const QSizeF &pageUnits, const QSize &view, bool wholePage);

class TReportPreviewForm : public TBaseForm {
    Q_OBJECT
public:
    // `report` is prepared (at least its first page); later pages are filled as shown.
    explicit TReportPreviewForm(TReport &report, QWidget *parent = nullptr);

    int CurrentPage() const { return m_page; } // from 0
    double Zoom() const { return m_zoom; }
    TPreviewPageView *PageView() const { return m_view; }

    void ShowPage(int index);
    void SetZoom(double zoom);
    // Finds `text` in the pages' texts after the last place found; false when it is nowhere.
    bool FindNext(const QString &text);

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    QAction *AddAction(const QString &name, const QString &caption, void (TReportPreviewForm::*slot)());
    void Print();
    void Export();
    void QuickExport();
    void ToggleFind();
    void FindFromBar();
    void ToggleOutline();
    void PageSetup();
    void Edit();
    void First() { ShowPage(0); }
    void Prior() { ShowPage(m_page - 1); }
    void Next() { ShowPage(m_page + 1); }
    void Last();
    void ZoomIn() { SetZoom(m_zoom * 1.25); }
    void ZoomOut() { SetZoom(m_zoom / 1.25); }
    void ZoomChosen(int index);
    void ToggleFullScreen();
    // Prepares the report again (after the template changed) and shows the page it can.
    void Restart();
    void Refresh();
    void ExportTo(const QString &path);
    QString DocumentName() const;

    TReport &m_report;
    int m_page = 0;
    double m_zoom = 1;
    QToolBar *m_tools = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QSpinBox *m_pageEdit = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_findBar = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QListWidget *m_outline = nullptr;
    QScrollArea *m_scroll = nullptr;
    TPreviewPageView *m_view = nullptr;
    // where the last text was found: page and object, to go on after it
    int m_foundPage = -1;
    int m_foundObject = -1;
    QString m_lastExportFolder;
};
