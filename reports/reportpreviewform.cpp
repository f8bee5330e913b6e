/*
 * Shows the prepared pages of a report one at a time, with toolbar, find bar, outline, zoom,
 * printing, PDF export and a small page setup dialog. The ways of moving between pages shown here
 * meet in ShowPage, which fetches the page from the report, hands it to the view and brings the
 * page box, outline and status line into step. The view keeps only a pointer into the report's
 * preparation, so code that prepares the report again must first take the page away from the view.
 * Page setup and editing both end in Restart, which does this, runs the report anew and then
 * refreshes the page list. Positions and the found mark are kept in unzoomed page units and
 * multiplied by the zoom at drawing or scrolling.
 */
#include "reports/reportpreviewform.h"

#include "core/prompts.h"
#include "reports/frxreport.h"
#include "reports/reportui.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double kUnitsPerMm = 96.0 / 25.4;
// 10% to 800%; FitZoom and SetZoom both clamp to these limits.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8;
const QString kPdfFilter = QStringLiteral("PDF文件 (*.pdf)");

// The page size before zoom, in the same units that SetPage scales and FitZoom divides by.
QSizeF PageUnits(const TPreparedPage &page)
{
    return page.sizeMm * kUnitsPerMm;
}

// The template's paper and margins, edited for this preview (the file is not changed).
class TPageSetupForm : public TBaseForm {
public:
    // Each number box carries the name of a page property as its object name: the name reads the
    // starting value here and tells Apply where to write it back. Nothing reaches the page until
    // OK is pressed.
    TPageSetupForm(TReportComponent &page, QWidget *parent) : TBaseForm(parent), m_page(page)
    {
        setWindowTitle(QStringLiteral("页面设置"));
        setObjectName(QStringLiteral("PageSetup"));
        auto *form = new QFormLayout(this);
        const auto number = [&](const QString &name, const QString &caption, double fallback) {
            auto *box = new QDoubleSpinBox(this);
            box->setObjectName(name);
            // The range comes before the value, since a spin box stops at 99.99 by default and
            // would cut a width of 210 down to it.
            box->setRange(0, 2000);
            // One decimal is kept, so a margin of 12.34 is shown, and written back by Apply, as
            // 12.3.
            box->setDecimals(1);
            box->setValue(page.Number(name, fallback));
            form->addRow(caption, box);
            m_boxes.push_back(box);
        };
        number(QStringLiteral("PaperWidth"), QStringLiteral("纸张宽度(毫米)"), 210);
        number(QStringLiteral("PaperHeight"), QStringLiteral("纸张高度(毫米)"), 297);
        number(QStringLiteral("LeftMargin"), QStringLiteral("左边距"), 10);
        number(QStringLiteral("RightMargin"), QStringLiteral("右边距"), 10);
        number(QStringLiteral("TopMargin"), QStringLiteral("上边距"), 10);
        number(QStringLiteral("BottomMargin"), QStringLiteral("下边距"), 10);
        m_orientation = new QComboBox(this);
        m_orientation->setObjectName(QStringLiteral("Orientation"));
        m_orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
        // The comparison gives 0 or 1, which is the order of the two items above; any value other
        // than poLandscape shows as portrait.
        m_orientation->setCurrentIndex(page.Property(QStringLiteral("Orientation")) == QLatin1String("poLandscape"));
        form->addRow(QStringLiteral("方向"), m_orientation);
        auto *buttons = new QDialogButtonBox(this);
        auto *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
        ok->setDefault(true);
        buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
        connect(buttons, &QDialogButtonBox::accepted, this, &TPageSetupForm::Apply);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        form->addRow(buttons);
    }

private:
    // Writes all six sizes and the orientation, changed or not, then closes with Accepted, which
    // is what makes PageSetup run the report again. A change of orientation does not swap width
    // and height here.
    void Apply()
    {
        // QString::number writes a point as the decimal sign whatever the locale, so the stored
        // property text does not depend on the user's settings.
        for (QDoubleSpinBox *box : m_boxes)
            m_page.SetProperty(box->objectName(), QString::number(box->value()));
        m_page.SetProperty(QStringLiteral("Orientation"), m_orientation->currentIndex() ? QStringLiteral("poLandscape")
                                                                                        : QStringLiteral("poPortrait"));
        accept();
    }

    // A reference into the report's own component tree, so the component must outlive the dialog.
    TReportComponent &m_page;
    // Kept only for Apply to walk through; the boxes belong to the form as their Qt parent.
    std::vector<QDoubleSpinBox *> m_boxes;
    QComboBox *m_orientation = nullptr;
};

} // namespace

TPreviewPageView::TPreviewPageView(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself, even
    // when there is no page.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Keeps the pointer without copying the page: it must stay valid until the next SetPage, and null
// lets go of it. The mark is dropped too, so a caller that wants one must set it after this call.
void TPreviewPageView::SetPage(const TPreparedPage *page, double zoom)
{
    m_page = page;
    m_zoom = zoom;
    m_mark = QRectF();
    const QSizeF units = page ? PageUnits(*page) : QSizeF(0, 0);
    // A4 at zoom 0.5 becomes 397 x 561 pixels. Without a page the size is 0 x 0, which is raised
    // to 1 x 1.
    setFixedSize(std::max(1, qRound(units.width() * zoom)), std::max(1, qRound(units.height() * zoom)));
    update();
}

void TPreviewPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Comes before the null check, because an opaque widget that returned unpainted would show
    // leftover pixels.
    painter.fillRect(rect(), Qt::white);
    if (!m_page)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintPage(painter, *m_page, m_zoom);
    // PaintPage gets the zoom as an argument and the painter itself is not scaled, so the mark is
    // scaled by hand. It is drawn last and half transparent, which leaves the found text readable
    // beneath it.
    if (!m_mark.isNull()) {
        const QRectF r(m_mark.x() * m_zoom, m_mark.y() * m_zoom, m_mark.width() * m_zoom, m_mark.height() * m_zoom);
        painter.fillRect(r, QColor(255, 220, 0, 110));
        painter.setPen(QPen(QColor(220, 120, 0), 1));
        painter.drawRect(r);
    }
}

// Leaves 24 pixels of the view free in each direction. For A4 in a view of 818 x 600 the width
// gives 794 / 793.7, about 1.0, and the height 576 / 1122.5, about 0.51; the whole page takes the
// smaller. A view under 24 pixels gives a negative ratio, which the clamp turns into 0.1.
double FitZoom(const QSizeF &pageUnits, const QSize &view, bool wholePage)
{
    // A page with no width or height would mean dividing by zero.
    if (pageUnits.isEmpty())
        return 1;
    const double byWidth = (view.width() - 24) / pageUnits.width();
    const double byHeight = (view.height() - 24) / pageUnits.height();
    return std::clamp(wholePage ? std::min(byWidth, byHeight) : byWidth, kMinZoom, kMaxZoom);
}

// Only the widgets are built here; the report is not run, so the form opens on whatever pages it
// already holds. The report is kept by reference and must outlive the form.
TReportPreviewForm::TReportPreviewForm(TReport &report, QWidget *parent) : TBaseForm(parent), m_report(report)
{
    setObjectName(QStringLiteral("frxPreviewForm"));
    setWindowTitle(QStringLiteral("打印预览 - %1").arg(DocumentName()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    resize(900, 700);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_tools = new QToolBar(this);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_tools);
    AddAction(QStringLiteral("pbPrint"), QStringLiteral("打印"), &TReportPreviewForm::Print);
    QAction *load = AddAction(QStringLiteral("pbLoad"), QStringLiteral("打开"), nullptr);
    // A prepared report is kept as a PDF here, which a PDF reader opens: nothing to load back.
    load->setEnabled(false);
    load->setToolTip(QStringLiteral("预览的报表保存为PDF文件,用PDF阅读器打开"));
    AddAction(QStringLiteral("pbSave"), QStringLiteral("保存"), &TReportPreviewForm::Export)
        ->setToolTip(QStringLiteral("把预览的报表保存为PDF文件"));
    AddAction(QStringLiteral("pbExport"), QStringLiteral("导出"), &TReportPreviewForm::Export);
    AddAction(QStringLiteral("pbExportQuick"), QStringLiteral("快速导出"), &TReportPreviewForm::QuickExport);
    m_tools->addSeparator();
    AddAction(QStringLiteral("pbZoomOut"), QStringLiteral("缩小"), &TReportPreviewForm::ZoomOut);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("pbZoom"));
    m_zoomBox->addItems({QStringLiteral("页宽"), QStringLiteral("整页"), QStringLiteral("50%"), QStringLiteral("75%"),
                         QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    // Item 4 is 100%. The activated signal answers only to the user's choice, so setting the index
    // does not run ZoomChosen.
    m_zoomBox->setCurrentIndex(4);
    m_zoomBox->setEditable(true); // shows the zoom reached with the buttons; a typed one is taken
    // Typed values must not join the list, as ZoomChosen relies on the positions of the items.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    connect(m_zoomBox, &QComboBox::activated, this, &TReportPreviewForm::ZoomChosen);
    // "125%" and "125" both give a zoom of 1.25; text that is no number, zero or negative leaves
    // the zoom as it was.
    connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        QString text = m_zoomBox->currentText().trimmed();
        if (text.endsWith(QLatin1Char('%')))
            text.chop(1);
        bool ok = false;
        const double percent = text.toDouble(&ok);
        if (ok && percent > 0)
            SetZoom(percent / 100);
    });
    m_tools->addWidget(m_zoomBox);
    AddAction(QStringLiteral("pbZoomIn"), QStringLiteral("放大"), &TReportPreviewForm::ZoomIn);
    m_tools->addSeparator();
    AddAction(QStringLiteral("pbFind"), QStringLiteral("查找"), &TReportPreviewForm::ToggleFind);
    AddAction(QStringLiteral("pbOutline"), QStringLiteral("大纲"), &TReportPreviewForm::ToggleOutline);
    AddAction(QStringLiteral("pbPageSetup"), QStringLiteral("页面设置"), &TReportPreviewForm::PageSetup);
    QAction *tools = AddAction(QStringLiteral("pbTools"), QStringLiteral("工具"), nullptr);
    auto *toolsMenu = new QMenu(this);
    toolsMenu->addAction(QStringLiteral("全屏显示"), this, &TReportPreviewForm::ToggleFullScreen);
    // 0 and 1 are the first two items of the zoom box, page width and whole page.
    toolsMenu->addAction(QStringLiteral("页宽显示"), this, [this] { ZoomChosen(0); });
    toolsMenu->addAction(QStringLiteral("整页显示"), this, [this] { ZoomChosen(1); });
    tools->setMenu(toolsMenu);
    if (auto *button = qobject_cast<QToolButton *>(m_tools->widgetForAction(tools)))
        button->setPopupMode(QToolButton::InstantPopup);
    AddAction(QStringLiteral("pbEdit"), QStringLiteral("编辑"), &TReportPreviewForm::Edit);
    m_tools->addSeparator();
    AddAction(QStringLiteral("pbFirst"), QStringLiteral("首页"), &TReportPreviewForm::First);
    AddAction(QStringLiteral("pbPrior"), QStringLiteral("上一页"), &TReportPreviewForm::Prior);
    m_pageEdit = new QSpinBox(this);
    m_pageEdit->setObjectName(QStringLiteral("pageEdit"));
    // The value is reported only when typing is finished; otherwise typing 12 would show page 1 on
    // the way.
    m_pageEdit->setKeyboardTracking(false);
    // The box counts pages from 1, ShowPage from 0.
    connect(m_pageEdit, &QSpinBox::valueChanged, this, [this](int value) { ShowPage(value - 1); });
    m_tools->addWidget(m_pageEdit);
    AddAction(QStringLiteral("pbNext"), QStringLiteral("下一页"), &TReportPreviewForm::Next);
    AddAction(QStringLiteral("pbLast"), QStringLiteral("末页"), &TReportPreviewForm::Last);
    m_tools->addSeparator();
    AddAction(QStringLiteral("pbClose"), QStringLiteral("关闭"), nullptr);
    connect(m_tools->findChild<QAction *>(QStringLiteral("pbClose")), &QAction::triggered, this, &QDialog::reject);

    m_findBar = new QWidget(this);
    auto *findLayout = new QHBoxLayout(m_findBar);
    findLayout->setContentsMargins(6, 3, 6, 3);
    findLayout->addWidget(new QLabel(QStringLiteral("查找:"), m_findBar));
    m_findEdit = new QLineEdit(m_findBar);
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    findLayout->addWidget(m_findEdit, 1);
    auto *findNext = new QPushButton(QStringLiteral("查找下一个"), m_findBar);
    findNext->setObjectName(QStringLiteral("findNext"));
    // Enter in the find box already searches through returnPressed; as an auto-default button of
    // the dialog this one could be clicked by the same key and search a second time.
    findNext->setAutoDefault(false);
    connect(findNext, &QPushButton::clicked, this, &TReportPreviewForm::FindFromBar);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &TReportPreviewForm::FindFromBar);
    findLayout->addWidget(findNext);
    m_findBar->hide();
    layout->addWidget(m_findBar);

    auto *split = new QSplitter(this);
    m_outline = new QListWidget(split);
    m_outline->setObjectName(QStringLiteral("outline"));
    m_outline->hide();
    // Row k of the list stands for page k; -1 means that no row is current.
    connect(m_outline, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ShowPage(row);
    });
    m_scroll = new QScrollArea(split);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new TPreviewPageView;
    m_view->setObjectName(QStringLiteral("pageView"));
    // The scroll area takes ownership of the view, which was made without a parent.
    m_scroll->setWidget(m_view);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_status);
    // Has to come last, as it fills the page box, outline, view and status line made above.
    Refresh();
}

// The action gets the bare name and its toolbar button the name with "Button" added, so that the
// two can be looked up apart. A null slot leaves the action unconnected, for the caller to
// disable, give a menu or connect itself.
QAction *TReportPreviewForm::AddAction(const QString &name, const QString &caption, void (TReportPreviewForm::*slot)())
{
    QAction *action = m_tools->addAction(caption);
    action->setObjectName(name);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    m_tools->widgetForAction(action)->setObjectName(name + QStringLiteral("Button"));
    return action;
}

QString TReportPreviewForm::DocumentName() const
{
    // Only the last suffix is cut: "sales.2.fr3" becomes "sales.2". A report without a file name
    // falls back to a fixed word, so the export path is never just ".pdf".
    const QString name = QFileInfo(m_report.FileName()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("报表") : name;
}

// After the report was prepared anew: the page list, the navigator's range and the page.
void TReportPreviewForm::Refresh()
{
    const int count = m_report.PageCount();
    // A new range can move the value, which would call ShowPage while the list is still half
    // rebuilt.
    m_pageEdit->blockSignals(true);
    m_pageEdit->setRange(count > 0 ? 1 : 0, std::max(count, 0));
    m_pageEdit->setSuffix(QStringLiteral(" / %1").arg(count));
    m_pageEdit->blockSignals(false);
    m_outline->blockSignals(true);
    m_outline->clear();
    for (int k = 0; k < count; ++k)
        m_outline->addItem(QStringLiteral("第 %1 页").arg(k + 1));
    m_outline->blockSignals(false);
    // The last hit is a page and object number of the old preparation and means nothing in the new
    // one.
    m_foundPage = m_foundObject = -1;
    // No page has this number, so ShowPage takes page 0 as a move and scrolls to the top.
    m_page = -1;
    ShowPage(0);
}

// Takes any index and clamps it, so callers may step past either end: with 5 pages, 7 shows index
// 4 and -1 shows index 0. With no pages the view is emptied and the status line says so.
void TReportPreviewForm::ShowPage(int index)
{
    const int count = m_report.PageCount();
    // The inner max keeps the upper bound at 0 for an empty report; clamp needs it no lower than
    // the lower bound.
    index = std::clamp(index, 0, std::max(0, count - 1));
    const TPreparedPage *page = nullptr;
    if (count > 0) {
        try {
            // On a fault the function leaves before m_page and the view are touched, so the former
            // page stays on display.
            page = &m_report.PreparedPage(index);
        } catch (const EReportError &e) {
            ShowErrorDlg(e.Text());
            return;
        }
    }
    // Showing the same page again, as SetZoom does, keeps the scroll position; only a real move
    // goes back to the top.
    const bool moved = index != m_page;
    m_page = index;
    m_view->SetPage(page, m_zoom);
    if (moved)
        m_scroll->verticalScrollBar()->setValue(0);
    // The box and the outline both call ShowPage when they change, so their signals are held back
    // while they follow the page. With no pages the box's range of 0 to 0 turns the 1 into 0.
    m_pageEdit->blockSignals(true);
    m_pageEdit->setValue(index + 1);
    m_pageEdit->blockSignals(false);
    m_outline->blockSignals(true);
    m_outline->setCurrentRow(index);
    m_outline->blockSignals(false);
    m_status->setText(count > 0 ? QStringLiteral("第 %1 页 共 %2 页").arg(index + 1).arg(count)
                                : QStringLiteral("没有页"));
}

void TReportPreviewForm::Last()
{
    // An empty report passes -1 here, which ShowPage clamps to 0.
    ShowPage(m_report.PageCount() - 1);
}

// Draws the current page again at the new zoom. ShowPage clears the mark by way of SetPage, so it
// is saved before and put back after; being in unzoomed units, it needs no conversion.
void TReportPreviewForm::SetZoom(double zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    const QRectF mark = m_view->Mark();
    ShowPage(m_page);
    m_view->SetMark(mark);
    // Shows the clamped zoom in whole percent: a typed 2000 comes back as 800%. Only the text
    // changes, so no item is chosen by it.
    m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
}

// Items 0 and 1 are worked out from the current page and viewport; the others are read from their
// own text, "75%" giving 0.75. The text is taken by index, not from the edit field, which may hold
// another zoom.
void TReportPreviewForm::ZoomChosen(int index)
{
    if (index <= 1) {
        if (m_report.PageCount() == 0)
            return;
        const QSizeF units = PageUnits(m_report.PreparedPage(m_page));
        SetZoom(FitZoom(units, m_scroll->viewport()->size(), index == 1));
        return;
    }
    QString text = m_zoomBox->itemText(index);
    text.chop(1);
    SetZoom(text.toDouble() / 100);
}

// Goes on from the object after the last hit, or from the start of the shown page when there is
// none. After a hit on page 2, object 5, the next call begins at object 6 of that page, even if
// the user has since turned the page or typed another text. Case is ignored, and an object counts
// once however often it holds the text.
bool TReportPreviewForm::FindNext(const QString &text)
{
    if (text.isEmpty())
        return false;
    int page = m_foundPage >= 0 ? m_foundPage : m_page;
    int object = m_foundPage >= 0 ? m_foundObject + 1 : 0;
    const int count = m_report.PageCount();
    try {
        // The object number goes back to 0 with each further page, so only the first page is
        // entered midway.
        for (; page < count; ++page, object = 0) {
            const TPreparedPage &p = m_report.PreparedPage(page);
            for (; object < static_cast<int>(p.objects.size()); ++object) {
                const TPreparedObject &o = p.objects[static_cast<size_t>(object)];
                if (!o.text.contains(text, Qt::CaseInsensitive))
                    continue;
                m_foundPage = page;
                m_foundObject = object;
                // The page must be shown first: that clears the old mark, sets the view's size and
                // may scroll to the top, all of which would undo the two steps below.
                ShowPage(page);
                m_view->SetMark(o.rect);
                // The scroll area works in view pixels, so the centre of the object is multiplied
                // by the zoom.
                m_scroll->ensureVisible(qRound(o.rect.center().x() * m_zoom), qRound(o.rect.center().y() * m_zoom), 40,
                                        80);
                return true;
            }
        }
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
        return false;
    }
    // the next search starts over from the page shown
    m_foundPage = m_foundObject = -1;
    m_view->SetMark(QRectF());
    return false;
}

void TReportPreviewForm::ToggleFind()
{
    // Hides the bar only if it is open and has the focus; if it is open while the focus is
    // elsewhere, the same key brings the user back to it.
    m_findBar->setVisible(!m_findBar->isVisible() || focusWidget() != m_findEdit);
    if (m_findBar->isVisible()) {
        m_findEdit->setFocus();
        m_findEdit->selectAll();
    }
}

void TReportPreviewForm::FindFromBar()
{
    // The text is read even while the bar is hidden, so F3 repeats the last search.
    const QString text = m_findEdit->text();
    if (!text.isEmpty() && !FindNext(text))
        ShowInfoDlg(QStringLiteral("没有找到\"%1\"").arg(text));
}

void TReportPreviewForm::ToggleOutline()
{
    m_outline->setVisible(!m_outline->isVisible());
}

void TReportPreviewForm::ToggleFullScreen()
{
    // Flips the full-screen bit alone, so a maximized window is maximized again afterwards.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void TReportPreviewForm::Print()
{
    // always through the print dialog, the template's printer chosen in it
    const bool dialog = m_report.PrintOptions.ShowDialog;
    // The option belongs to the report, so its former value is put back below, also after a
    // reported print error.
    m_report.PrintOptions.ShowDialog = true;
    try {
        m_report.Print();
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
    }
    m_report.PrintOptions.ShowDialog = dialog;
}

void TReportPreviewForm::ExportTo(const QString &path)
{
    try {
        m_report.ExportToPdf(path);
        // Reached only if the export did not throw, so a folder that failed is not offered next
        // time.
        m_lastExportFolder = QFileInfo(path).absolutePath();
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
    }
}

void TReportPreviewForm::Export()
{
    const QString folder = m_lastExportFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : m_lastExportFolder;
    QString path = Prompts().FileName(TPromptKind::SaveFile, QStringLiteral("导出为PDF文件"),
                                      QDir(folder).filePath(DocumentName() + QStringLiteral(".pdf")), kPdfFilter);
    // An empty path ends the export before anything is written.
    if (path.isEmpty())
        return;
    // "monthly" becomes "monthly.pdf", while "monthly.PDF" is left alone.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    ExportTo(path);
}

// The PDF goes to the folder of the last export (else the documents folder) under the
// report's name, without a question; the person is told where.
void TReportPreviewForm::QuickExport()
{
    QString folder = m_lastExportFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The remembered folder may have been removed since, and the documents folder may be unknown
    // or absent; the home folder stands in for either.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString path = QDir(folder).filePath(DocumentName() + QStringLiteral(".pdf"));
    try {
        // Calls the report directly instead of ExportTo, which swallows the error and would not
        // tell whether the message of success may be shown.
        m_report.ExportToPdf(path);
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    m_lastExportFolder = folder;
    ShowInfoDlg(QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path)));
}

void TReportPreviewForm::PageSetup()
{
    TReportComponent *page = nullptr;
    // Takes the first report page among the root's children; further ones keep their own paper and
    // margins.
    for (const auto &child : m_report.Root().Children)
        if (!page && child->ClassName == QLatin1String("TfrxReportPage"))
            page = child.get();
    if (!page)
        return;
    TPageSetupForm form(*page, this);
    // Cancel leaves the properties untouched, so the present pages still hold.
    if (form.exec() == QDialog::Accepted)
        Restart();
}

void TReportPreviewForm::Edit()
{
    // Must come before the designer opens, as the view could otherwise repaint from a page that is
    // gone.
    m_view->SetPage(nullptr, m_zoom); // the designer prepares the report its own way
    ReportUi().Design(m_report);
    Restart();
}

// Runs the report again and returns to the page shown before. ShowPage clamps the number: from
// index 6 with only 3 pages left, it ends at index 2.
void TReportPreviewForm::Restart()
{
    // Saved first, because Refresh resets m_page and goes to the first page.
    const int page = m_page;
    m_view->SetPage(nullptr, m_zoom); // its page goes with the old preparation
    try {
        m_report.StartReport();
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
    }
    // Runs after an error too, so that the page list matches whatever the report holds then.
    Refresh();
    ShowPage(page);
}

// The order of the tests matters: Ctrl+F and F3 work everywhere, then the input fields get their
// turn, and only after them come the paging and zoom keys. With these first, Ctrl+Home in the find
// box would turn the page instead of moving the cursor.
void TReportPreviewForm::FormKeyDown(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    if (key == Qt::Key_F && ctrl) {
        ToggleFind();
    } else if (key == Qt::Key_F3) {
        FindFromBar();
    } else if (QWidget *focus = focusWidget();
               focus
               && (focus == m_findEdit || focus == m_pageEdit || focus == m_zoomBox || m_pageEdit->isAncestorOf(focus)
                   || m_zoomBox->isAncestorOf(focus))) {
        TBaseForm::FormKeyDown(event); // typing: only Esc is the form's
        return;
    } else if (key == Qt::Key_PageDown) {
        Next();
    } else if (key == Qt::Key_PageUp) {
        Prior();
    } else if (key == Qt::Key_Home && ctrl) {
        First();
    } else if (key == Qt::Key_End && ctrl) {
        Last();
    } else if ((key == Qt::Key_Plus || key == Qt::Key_Equal) && ctrl) {
        // On many keyboards plus is the shifted equals key, so Ctrl with either one zooms in.
        ZoomIn();
    } else if (key == Qt::Key_Minus && ctrl) {
        ZoomOut();
    } else if (key == Qt::Key_P && ctrl) {
        Print();
    } else {
        TBaseForm::FormKeyDown(event);
        return;
    }
    // Reached only by keys handled here; the two branches that pass the key to TBaseForm return
    // before it.
    event->accept();
}
