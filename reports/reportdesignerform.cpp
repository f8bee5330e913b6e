#include "reports/reportdesignerform.h"

#include "core/prompts.h"
#include "reports/frxreport.h"
#include "reports/reportpreviewform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

// The rows the live preview reads when nothing is bound: one row whose fields are the ones
// the template names, all empty, so the layout shows without an error.
class TStandInRows {
public:
    // Searches the attributes of the entire component tree for the source's fields: with a source
    // named Orders, the text [Orders."Amount"] gives a column Amount. A source that has a dataset
    // already is left alone, so real data shows where there is some.
    explicit TStandInRows(TReport &report)
    {
        for (TReportDataSource *source : report.DataSets) {
            if (!source || source->DataSet())
                continue;
            const QRegularExpression field(QRegularExpression::escape(source->UserName)
                                               + QStringLiteral("\\.\"([^\"]+)\""),
                                           QRegularExpression::CaseInsensitiveOption);
            auto table = std::make_unique<TMemTable>();
            QStringList seen;
            const std::function<void(const TReportComponent &)> gather = [&](const TReportComponent &node) {
                for (const auto &[key, value] : node.Attributes)
                    for (auto it = field.globalMatch(value); it.hasNext();) {
                        const QString name = it.next().captured(1);
                        if (!seen.contains(name, Qt::CaseInsensitive)) {
                            seen << name;
                            table->AddField(name, TFieldKind::Text);
                        }
                    }
                for (const auto &child : node.Children)
                    gather(*child);
            };
            gather(report.Root());
            table->Append();
            // The source is bound to the table itself, which stays at its place on the heap when
            // the pointer moves into m_bound.
            source->Bind(*table);
            m_bound.emplace_back(source, std::move(table));
        }
    }
    // Runs before m_bound is destroyed, so the sources are cleared while their tables still exist.
    // Only sources bound here are touched.
    ~TStandInRows()
    {
        for (auto &[source, table] : m_bound)
            source->Clear();
    }

private:
    std::vector<std::pair<TReportDataSource *, std::unique_ptr<TMemTable>>> m_bound;
};

// The report stays the caller's and is edited directly, not as a copy, so it must outlive the
// form: the destructor still uses it. The tree and the panel are filled last because both read the
// surface's page and selection.
TReportDesignerForm::TReportDesignerForm(TReport &report, QWidget *parent) : TBaseForm(parent), m_report(report)
{
    setObjectName(QStringLiteral("frxDesignerForm"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1180, 760);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tools);
    const auto action = [&](const char *name, const char *caption, auto slot) {
        QAction *a = tools->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        connect(a, &QAction::triggered, this, slot);
        tools->widgetForAction(a)->setObjectName(QString::fromUtf8(name) + QStringLiteral("Button"));
        return a;
    };
    action("pbSave", "保存", [this] { Save(); });
    tools->addSeparator();
    action("pbAddMemo", "文本", [this] { AddView(QStringLiteral("TfrxMemoView")); });
    action("pbAddLine", "线条", [this] { AddView(QStringLiteral("TfrxLineView")); });
    action("pbAddPicture", "图片", [this] { AddView(QStringLiteral("TfrxPictureView")); });
    QAction *bands = action("pbAddBand", "数据带", [] {});
    auto *bandMenu = new QMenu(this);
    for (const TBandKind &kind : BandKinds()) {
        // a group band needs a condition, which the panel does not edit: templates bring them
        if (QLatin1String(kind.cls).startsWith(QLatin1String("TfrxGroup")))
            continue;
        // A copy for the lambda to keep, since it runs long after `kind` has gone out of scope.
        const QString cls = QString::fromUtf8(kind.cls);
        bandMenu->addAction(QString::fromUtf8(kind.caption), this, [this, cls] { AddBand(cls); })->setObjectName(cls);
    }
    bands->setMenu(bandMenu);
    qobject_cast<QToolButton *>(tools->widgetForAction(bands))->setPopupMode(QToolButton::InstantPopup);
    action("pbDelete", "删除", [this] { DeleteSelected(); });
    tools->addSeparator();
    action("pbClose", "关闭", [this] { reject(); });
    m_pages = new QComboBox(this);
    m_pages->setObjectName(QStringLiteral("pageBox"));
    tools->addWidget(m_pages);

    auto *split = new QSplitter(this);
    layout->addWidget(split, 1);
    m_objects = new QTreeWidget(split);
    m_objects->setObjectName(QStringLiteral("objectTree"));
    m_objects->setHeaderLabel(QStringLiteral("对象"));
    connect(m_objects, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The items carry plain void pointers, so they must be cast back to the type BuildTree()
        // stored. During a rebuild the signal is ignored.
        if (!m_loading && item)
            m_surface->Select(static_cast<TReportComponent *>(item->data(0, Qt::UserRole).value<void *>()));
    });

    m_tabs = new QTabWidget(split);
    m_tabs->setObjectName(QStringLiteral("designTabs"));
    auto *designScroll = new QScrollArea;
    m_surface = new TDesignSurface;
    m_surface->setObjectName(QStringLiteral("designSurface"));
    designScroll->setWidget(m_surface);
    designScroll->setBackgroundRole(QPalette::Dark);
    m_tabs->addTab(designScroll, QStringLiteral("设计"));
    auto *previewPane = new QWidget;
    auto *previewLayout = new QVBoxLayout(previewPane);
    m_previewNote = new QLabel(previewPane);
    m_previewNote->setObjectName(QStringLiteral("previewNote"));
    m_previewNote->setWordWrap(true);
    previewLayout->addWidget(m_previewNote);
    auto *previewScroll = new QScrollArea(previewPane);
    previewScroll->setBackgroundRole(QPalette::Dark);
    m_preview = new TPreviewPageView;
    m_preview->setObjectName(QStringLiteral("previewPage"));
    previewScroll->setWidget(m_preview);
    previewScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    previewLayout->addWidget(previewScroll, 1);
    m_tabs->addTab(previewPane, QStringLiteral("预览"));
    // Showing the preview tab refreshes it, which makes up for edits made on the design tab, where
    // RefreshPreview() returns at once.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { RefreshPreview(); });

    auto *side = new QWidget(split);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->addLayout(BuildPanel(side));
    m_data = new QTreeWidget(side);
    m_data->setObjectName(QStringLiteral("dataTree"));
    m_data->setHeaderLabel(QStringLiteral("数据 (双击插入)"));
    sideLayout->addWidget(m_data, 1);
    connect(m_data, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { InsertData(item); });
    FillDataList();
    split->setStretchFactor(1, 1);
    split->setSizes({200, 700, 280});

    connect(m_surface, &TDesignSurface::SelectionChanged, this, &TReportDesignerForm::SelectionChanged);
    connect(m_surface, &TDesignSurface::Changed, this, [this] {
        LoadProperties();
        Changed();
    });

    for (const auto &child : m_report.Root().Children)
        if (child->ClassName == QLatin1String("TfrxReportPage"))
            m_pages->addItem(child->Name(), QVariant::fromValue(static_cast<void *>(child.get())));
    m_pages->setVisible(m_pages->count() > 1);
    connect(m_pages, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_surface->SetPage(static_cast<TReportComponent *>(m_pages->itemData(index).value<void *>()));
        BuildTree();
        RefreshPreview();
    });
    // The page list was filled before its signal was connected, so the first page has to be set by
    // hand.
    if (m_pages->count() > 0)
        m_surface->SetPage(static_cast<TReportComponent *>(m_pages->itemData(0).value<void *>()));

    BuildTree();
    LoadProperties();
    UpdateTitle();
}

// The properties of the selected band or object, each applied as it is changed.
QFormLayout *TReportDesignerForm::BuildPanel(QWidget *side)
{
    auto *props = new QFormLayout;
    m_name = new QLabel(side);
    props->addRow(QStringLiteral("名称"), m_name);
    const auto spin = [&](const char *name, const char *caption, double max) {
        auto *box = new QDoubleSpinBox(side);
        box->setObjectName(QString::fromUtf8(name));
        box->setRange(-max, max);
        box->setDecimals(2);
        // Without tracking the value is reported when the entry is finished, so typing 120 does
        // not apply 1 and 12 on the way.
        box->setKeyboardTracking(false);
        props->addRow(QString::fromUtf8(caption), box);
        connect(box, &QDoubleSpinBox::valueChanged, this,
                [this, name](double value) { ApplyProperty(QString::fromUtf8(name), DesignNumber(value)); });
        return box;
    };
    m_left = spin("Left", "左", 5000);
    m_top = spin("Top", "上", 5000);
    m_width = spin("Width", "宽", 5000);
    m_height = spin("Height", "高", 5000);
    m_text = new QPlainTextEdit(side);
    m_text->setObjectName(QStringLiteral("Text"));
    m_text->setMaximumHeight(90);
    props->addRow(QStringLiteral("文本"), m_text);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        QString text = m_text->toPlainText();
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n")); // stored with Windows line ends
        ApplyProperty(QStringLiteral("Text"), text);
    });
    m_fontName = new QComboBox(side);
    m_fontName->setObjectName(QStringLiteral("Font.Name"));
    m_fontName->setEditable(true);
    m_fontName->addItems({QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"),
                          QStringLiteral("仿宋"), QStringLiteral("微软雅黑"), QStringLiteral("Arial")});
    props->addRow(QStringLiteral("字体"), m_fontName);
    connect(m_fontName, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { ApplyProperty(QStringLiteral("Font.Name"), text); });
    m_fontSize = new QSpinBox(side);
    m_fontSize->setObjectName(QStringLiteral("Font.Size"));
    m_fontSize->setRange(1, 200);
    m_fontSize->setKeyboardTracking(false);
    props->addRow(QStringLiteral("字号"), m_fontSize);
    connect(m_fontSize, &QSpinBox::valueChanged, this,
            [this](int value) { ApplyProperty(QStringLiteral("Font.Size"), QString::number(value)); });
    auto *styleRow = new QHBoxLayout;
    m_bold = new QCheckBox(QStringLiteral("粗体"), side);
    m_bold->setObjectName(QStringLiteral("Bold"));
    m_italic = new QCheckBox(QStringLiteral("斜体"), side);
    m_italic->setObjectName(QStringLiteral("Italic"));
    styleRow->addWidget(m_bold);
    styleRow->addWidget(m_italic);
    props->addRow(QStringLiteral("字形"), styleRow);
    const auto fontStyle = [this] {
        // Bits 1 and 2 of Font.Style are bold and italic; the rest is kept. A style of 5 with
        // italic switched on keeps 4 and becomes 4 | 1 | 2 = 7.
        const int kept =
            static_cast<int>(m_surface->Selected() ? m_surface->Selected()->Number(QStringLiteral("Font.Style")) : 0)
            & ~3;
        ApplyProperty(QStringLiteral("Font.Style"),
                      QString::number(kept | (m_bold->isChecked() ? 1 : 0) | (m_italic->isChecked() ? 2 : 0)));
    };
    connect(m_bold, &QCheckBox::toggled, this, fontStyle);
    connect(m_italic, &QCheckBox::toggled, this, fontStyle);
    m_hAlign = new QComboBox(side);
    m_hAlign->setObjectName(QStringLiteral("HAlign"));
    m_hAlign->addItems(
        {QStringLiteral("居左"), QStringLiteral("居中"), QStringLiteral("居右"), QStringLiteral("两端对齐")});
    props->addRow(QStringLiteral("水平对齐"), m_hAlign);
    // `activated` comes only from the user and not from setCurrentIndex(), so loading a component
    // does not fire it. The words must stay in the order of the items above, and LoadProperties()
    // must use the same indexes.
    connect(m_hAlign, &QComboBox::activated, this, [this](int index) {
        static const char *words[] = {"haLeft", "haCenter", "haRight", "haBlock"};
        ApplyProperty(QStringLiteral("HAlign"), QString::fromLatin1(words[index]));
    });
    m_vAlign = new QComboBox(side);
    m_vAlign->setObjectName(QStringLiteral("VAlign"));
    m_vAlign->addItems({QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    props->addRow(QStringLiteral("垂直对齐"), m_vAlign);
    // Here too the index picks the word, so items and words must keep the same order.
    connect(m_vAlign, &QComboBox::activated, this, [this](int index) {
        static const char *words[] = {"vaTop", "vaCenter", "vaBottom"};
        ApplyProperty(QStringLiteral("VAlign"), QString::fromLatin1(words[index]));
    });
    auto *frameRow = new QHBoxLayout;
    const char *frameNames[] = {"左", "右", "上", "下"};
    for (int k = 0; k < 4; ++k) {
        m_frame[k] = new QCheckBox(QString::fromUtf8(frameNames[k]), side);
        m_frame[k]->setObjectName(QStringLiteral("Frame%1").arg(k));
        frameRow->addWidget(m_frame[k]);
        // A toggle recomputes the whole mask from all four boxes: left 1, right 2, top 4, bottom
        // 8, so left and bottom give 9.
        connect(m_frame[k], &QCheckBox::toggled, this, [this] {
            int lines = 0;
            for (int j = 0; j < 4; ++j)
                lines |= m_frame[j]->isChecked() ? 1 << j : 0;
            ApplyProperty(QStringLiteral("Frame.Typ"), QString::number(lines));
        });
    }
    props->addRow(QStringLiteral("边框"), frameRow);
    m_frameWidth = new QDoubleSpinBox(side);
    m_frameWidth->setObjectName(QStringLiteral("Frame.Width"));
    m_frameWidth->setRange(0, 20);
    m_frameWidth->setKeyboardTracking(false);
    props->addRow(QStringLiteral("线宽"), m_frameWidth);
    connect(m_frameWidth, &QDoubleSpinBox::valueChanged, this,
            [this](double value) { ApplyProperty(QStringLiteral("Frame.Width"), DesignNumber(value)); });
    m_fileLink = new QLineEdit(side);
    m_fileLink->setObjectName(QStringLiteral("FileLink"));
    props->addRow(QStringLiteral("图片文件"), m_fileLink);
    connect(m_fileLink, &QLineEdit::editingFinished, this,
            [this] { ApplyProperty(QStringLiteral("FileLink"), m_fileLink->text()); });

    return props;
}

// The fields of the bound rows and the variables, to insert with a double click.
void TReportDesignerForm::FillDataList()
{
    for (TReportDataSource *source : m_report.DataSets) {
        if (!source)
            continue;
        auto *top = new QTreeWidgetItem(m_data, {source->UserName});
        QStringList names;
        if (TReportDataset *rows = source->DataSet())
            for (int k = 0; k < rows->FieldCount(); ++k)
                names << rows->FieldName(k);
        for (const QString &name : names) {
            auto *item = new QTreeWidgetItem(top, {name});
            // The text InsertData() puts into a memo, [Orders."Amount"] for instance. The heading
            // items carry none, so a double click on them inserts nothing.
            item->setData(0, Qt::UserRole, QStringLiteral("[%1.\"%2\"]").arg(source->UserName, name));
        }
        top->setExpanded(true);
    }
    auto *vars = new QTreeWidgetItem(m_data, {QStringLiteral("变量")});
    QStringList variables = m_report.VariableNames();
    for (const QString &name : {QStringLiteral("BeginDate"), QStringLiteral("EndDate")})
        if (!variables.contains(name, Qt::CaseInsensitive))
            variables << name;
    for (const QString &name : variables) {
        auto *item = new QTreeWidgetItem(vars, {name});
        item->setData(0, Qt::UserRole, QStringLiteral("[%1]").arg(name));
        // The second role marks a variable that InsertData() may have to declare; Date, Time and
        // the page numbers below go without it.
        item->setData(0, Qt::UserRole + 1, name);
    }
    for (const char *name : {"Date", "Time", "Page#", "TotalPages#"}) {
        auto *item = new QTreeWidgetItem(vars, {QString::fromLatin1(name)});
        item->setData(0, Qt::UserRole, QStringLiteral("[%1]").arg(QString::fromLatin1(name)));
    }
    vars->setExpanded(true);
}

void TReportDesignerForm::UpdateTitle()
{
    // Both texts go into one arg() call, so a percent sign with a digit in the path is not taken
    // for a place to fill.
    setWindowTitle(
        QStringLiteral("报表设计 - %1%2")
            .arg(QDir::toNativeSeparators(m_report.FileName()), m_changed ? QStringLiteral(" *") : QString()));
}

void TReportDesignerForm::BuildTree()
{
    // Clearing the tree and setting its current item can both emit currentItemChanged; without the
    // flag that would select components on the surface in the middle of the rebuild. The items
    // hold raw component pointers, so the tree must be built again after a component is added or
    // removed.
    m_loading = true;
    m_objects->clear();
    for (TReportComponent *band : m_surface->Bands()) {
        auto *item =
            new QTreeWidgetItem(m_objects, {QStringLiteral("%1 (%2)").arg(band->Name(), BandCaption(band->ClassName))});
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(band)));
        for (const auto &child : band->Children) {
            auto *sub = new QTreeWidgetItem(item, {child->Name()});
            sub->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(child.get())));
            if (child.get() == m_surface->Selected())
                m_objects->setCurrentItem(sub);
        }
        if (band == m_surface->Selected())
            m_objects->setCurrentItem(item);
        item->setExpanded(true);
    }
    m_loading = false;
}

void TReportDesignerForm::SelectionChanged(TReportComponent *component)
{
    // The flag keeps the tree from selecting back what the surface has just selected. A component
    // that is not in the tree yet, as during AddView(), matches nothing; BuildTree() marks it
    // afterwards.
    m_loading = true;
    for (QTreeWidgetItemIterator it(m_objects); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).value<void *>() == component)
            m_objects->setCurrentItem(*it);
    m_loading = false;
    LoadProperties();
}

// Shows the selected component and enables only the editors that fit it: for a band the height
// alone, text, font, alignment and frame sides only for a memo, the file only for a picture. With
// m_loading set, no value goes back to the template, not even one that a box has rounded, such as
// 18.89765 shown as 18.90.
void TReportDesignerForm::LoadProperties()
{
    TReportComponent *c = m_surface->Selected();
    m_loading = true;
    const bool band = c && IsBand(*c);
    const bool memo = c && !band && c->ClassName.contains(QLatin1String("Memo"));
    const bool picture = c && c->ClassName == QLatin1String("TfrxPictureView");
    m_name->setText(c ? QStringLiteral("%1 (%2)").arg(c->Name(), band ? BandCaption(c->ClassName) : c->ClassName)
                      : QString());
    for (QDoubleSpinBox *box : {m_left, m_top, m_width})
        box->setEnabled(c && !band);
    m_height->setEnabled(c);
    for (QWidget *w : std::initializer_list<QWidget *>{m_text, m_fontName, m_fontSize, m_bold, m_italic, m_hAlign,
                                                       m_vAlign, m_frame[0], m_frame[1], m_frame[2], m_frame[3]})
        w->setEnabled(memo);
    m_frameWidth->setEnabled(c && !band && !picture);
    m_fileLink->setEnabled(picture);
    if (c) {
        m_left->setValue(c->Number(QStringLiteral("Left")));
        m_top->setValue(c->Number(QStringLiteral("Top")));
        m_width->setValue(c->Number(QStringLiteral("Width")));
        m_height->setValue(c->Number(QStringLiteral("Height")));
        m_frameWidth->setValue(c->Number(QStringLiteral("Frame.Width"), 1));
        m_fileLink->setText(c->Property(QStringLiteral("FileLink")));
    }
    if (memo) {
        // setPlainText() would put the cursor back to the start and drop the undo history, so an
        // unchanged text is left alone.
        if (m_text->toPlainText() != MemoText(*c))
            m_text->setPlainText(MemoText(*c));
        m_fontName->setCurrentText(c->Property(QStringLiteral("Font.Name"), QStringLiteral("宋体")));
        // Font.Height is in pixels at 96 dpi and its sign is dropped: for the default of -13, 13 *
        // 72 / 96 = 9.75, shown as 10 points.
        m_fontSize->setValue(
            static_cast<int>(std::lround(std::abs(c->Number(QStringLiteral("Font.Height"), -13)) * 72.0 / 96.0)));
        const int style = static_cast<int>(c->Number(QStringLiteral("Font.Style")));
        // The style boxes are set one after the other, and the first toggle already calls
        // ApplyProperty() while the second box may still show the previous memo; m_loading stops
        // that mixed value.
        m_bold->setChecked(style & 1);
        m_italic->setChecked(style & 2);
        const QString h = c->Property(QStringLiteral("HAlign"), QStringLiteral("haLeft"));
        m_hAlign->setCurrentIndex(h == QLatin1String("haCenter")  ? 1
                                  : h == QLatin1String("haRight") ? 2
                                  : h == QLatin1String("haBlock") ? 3
                                                                  : 0);
        const QString v = c->Property(QStringLiteral("VAlign"), QStringLiteral("vaTop"));
        m_vAlign->setCurrentIndex(v == QLatin1String("vaCenter") ? 1 : v == QLatin1String("vaBottom") ? 2 : 0);
        const QString typ = c->Property(QStringLiteral("Frame.Typ"));
        bool numeric = false;
        int lines = typ.toInt(&numeric);
        // Frame.Typ is either a number or a list of names: [ftLeft,ftBottom] gives 1 | 8 = 9, the
        // same bits as the boxes. An empty value is not a number and gives no lines.
        if (!numeric)
            lines = (typ.contains(QLatin1String("ftLeft")) ? 1 : 0) | (typ.contains(QLatin1String("ftRight")) ? 2 : 0)
                    | (typ.contains(QLatin1String("ftTop")) ? 4 : 0)
                    | (typ.contains(QLatin1String("ftBottom")) ? 8 : 0);
        for (int k = 0; k < 4; ++k)
            m_frame[k]->setChecked(lines & (1 << k));
    } else {
        m_text->clear();
    }
    m_loading = false;
}

// The way from the panel into the template. Nothing happens while the panel is being filled,
// without a selection, or when the value is the one already there, so merely passing through a
// field does not mark the template as changed.
void TReportDesignerForm::ApplyProperty(const QString &name, const QString &value)
{
    TReportComponent *c = m_surface->Selected();
    if (m_loading || !c)
        return;
    // The size is compared through Font.Height, with the same rounding as the panel shows; the
    // text is looked up under Text first and Memo.UTF8W second.
    const QString current =
        name == QLatin1String("Font.Size")
            ? QString::number(std::lround(std::abs(c->Number(QStringLiteral("Font.Height"), -13)) * 72.0 / 96.0))
        : name == QLatin1String("Text") ? c->Property(QStringLiteral("Text"), c->Property(QStringLiteral("Memo.UTF8W")))
                                        : c->Property(name);
    if (current == value)
        return;
    if (name == QLatin1String("Text") && !c->HasProperty(QStringLiteral("Text"))
        && c->HasProperty(QStringLiteral("Memo.UTF8W")))
        c->SetProperty(QStringLiteral("Memo.UTF8W"), value); // an older layout keeps its own attribute
    else
        c->SetProperty(name, value);
    // Bands are stacked, so a new height moves those below it; a repaint alone would leave them at
    // their old places.
    if (name == QLatin1String("Height") && IsBand(*c))
        m_surface->Relayout();
    m_surface->update();
    Changed();
}

void TReportDesignerForm::Changed()
{
    m_changed = true;
    UpdateTitle();
    RefreshPreview();
}

void TReportDesignerForm::RefreshPreview()
{
    // Index 1 is the preview tab, the second one added by the constructor. The work of preparing
    // the report is put off until that tab is shown.
    if (m_tabs->currentIndex() != 1)
        return;
    // the report reads the rows as the preview pages: a stand-in lives until the next refresh
    m_preview->SetPage(nullptr, 1.0);
    // The view had to let go of its page first, because it points into the prepared pages cleared
    // here.
    m_report.ClearPrepared();
    m_standIn.reset();
    m_standIn = std::make_unique<TStandInRows>(m_report);
    try {
        m_report.StartReport();
        const int pages = m_report.PageCount();
        m_preview->SetPage(pages > 0 ? &m_report.PreparedPage(0) : nullptr, 1.0);
        m_previewNote->setText(QStringLiteral("第 1 页 共 %1 页").arg(pages));
    } catch (const EReportError &e) {
        // A template may fail to prepare in the middle of an edit: the note then shows the
        // report's message and the view stays empty.
        m_preview->SetPage(nullptr, 1.0);
        m_previewNote->setText(e.Text());
    }
}

// Prepared pages are dropped here while m_standIn still lives, since members are destroyed after
// this body; the report itself goes on after the form.
TReportDesignerForm::~TReportDesignerForm()
{
    m_report.ClearPrepared();
}

// The band a new object goes into: the selected band or the one holding the selected object,
// otherwise the first master data band, otherwise the first band drawn. Null when nothing is
// selected and the page has no band.
TReportComponent *TReportDesignerForm::TargetBand() const
{
    TReportComponent *c = m_surface->Selected();
    if (c)
        return IsBand(*c) ? c : c->Parent;
    const auto bands = m_surface->Bands();
    for (TReportComponent *band : bands)
        if (band->ClassName == QLatin1String("TfrxMasterData"))
            return band;
    return bands.empty() ? nullptr : bands.front();
}

// Takes the lowest free number, looking through the whole report and not only this page: with
// Memo1 and Memo3 in use, the answer is Memo2.
QString TReportDesignerForm::UniqueName(const QString &stem) const
{
    for (int k = 1;; ++k) {
        const QString name = stem + QString::number(k);
        if (!m_report.Root().Find(name))
            return name;
    }
}

void TReportDesignerForm::AddView(const QString &className)
{
    TReportComponent *band = TargetBand();
    if (!band) {
        ShowErrorDlg(QStringLiteral("请先添加一个数据带"));
        return;
    }
    QString link;
    // The picture is asked for before anything is added, so cancelling leaves the template as it
    // was.
    if (className == QLatin1String("TfrxPictureView")) {
        const QString folder = QFileInfo(m_report.FileName()).absolutePath();
        link = Prompts().FileName(TPromptKind::OpenFile, QStringLiteral("选择图片"), folder,
                                  QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
        if (link.isEmpty())
            return;
        // A picture in or below the template's folder is linked relative to that folder, as
        // img/logo.png. For one elsewhere the relative path would start with "..", so it keeps its
        // full path.
        const QString relative = QDir(folder).relativeFilePath(link);
        if (!relative.startsWith(QLatin1String("..")))
            link = relative;
    }
    const bool memo = className == QLatin1String("TfrxMemoView");
    const bool line = className == QLatin1String("TfrxLineView");
    TReportComponent &view = band->Add(className);
    const QString stem = memo ? QStringLiteral("Memo") : line ? QStringLiteral("Line") : QStringLiteral("Picture");
    view.SetProperty(QStringLiteral("Name"), UniqueName(stem));
    SetViewGeometry(view, QRectF(8, 2, memo ? 120 : line ? 150 : 64, memo ? 18 : line ? 0 : 64));
    if (memo) {
        view.SetProperty(QStringLiteral("Font.Charset"), QStringLiteral("134"));
        view.SetProperty(QStringLiteral("Font.Color"), QStringLiteral("0"));
        view.SetProperty(QStringLiteral("Font.Height"), QStringLiteral("-13"));
        view.SetProperty(QStringLiteral("Font.Name"), QStringLiteral("宋体"));
        view.SetProperty(QStringLiteral("Font.Style"), QStringLiteral("0"));
        view.SetProperty(QStringLiteral("ParentFont"), QStringLiteral("False"));
        view.SetProperty(QStringLiteral("Text"), QString());
    } else if (line) {
        view.SetProperty(QStringLiteral("Diagonal"), QStringLiteral("True"));
        view.SetProperty(QStringLiteral("Frame.Width"), QStringLiteral("1"));
    } else {
        view.SetProperty(QStringLiteral("FileLink"), link);
    }
    // The page is laid out before the new view is selected, and the tree is built after that, so
    // that it finds the view as the selection and marks it.
    m_surface->Relayout();
    m_surface->Select(&view);
    BuildTree();
    Changed();
}

void TReportDesignerForm::AddBand(const QString &className)
{
    TReportComponent *page = m_surface->Page();
    if (!page)
        return;
    // The new band goes 20 below the lowest end of the bands already there: with ends at 60 and
    // 102 its Top is 122.
    double bottom = 0;
    for (TReportComponent *band : m_surface->Bands())
        bottom = std::max(bottom, band->Number(QStringLiteral("Top")) + band->Number(QStringLiteral("Height")));
    TReportComponent &band = page->Add(className);
    band.SetProperty(QStringLiteral("Name"), UniqueName(className.mid(4)));
    band.SetProperty(QStringLiteral("Height"), QStringLiteral("22"));
    band.SetProperty(QStringLiteral("Left"), QStringLiteral("0"));
    band.SetProperty(QStringLiteral("Top"), DesignNumber(bottom + 20));
    // The width is taken from the band drawn first, unless that is the new band itself, as on a
    // page that was empty.
    if (const auto bands = m_surface->Bands(); !bands.empty() && bands.front() != &band)
        band.SetProperty(QStringLiteral("Width"), bands.front()->Property(QStringLiteral("Width")));
    if (className == QLatin1String("TfrxMasterData") && !m_report.DataSets.empty() && m_report.DataSets.front()) {
        band.SetProperty(QStringLiteral("DataSet"), m_report.DataSets.front()->UserName);
        band.SetProperty(QStringLiteral("DataSetName"), m_report.DataSets.front()->UserName);
    }
    m_surface->Relayout();
    m_surface->Select(&band);
    BuildTree();
    Changed();
}

void TReportDesignerForm::DeleteSelected()
{
    TReportComponent *c = m_surface->Selected();
    if (!c || !c->Parent)
        return;
    // The selection is dropped before the component is removed, so that neither the surface nor
    // the panel goes on working with a pointer to it.
    m_surface->Select(nullptr);
    c->Parent->Remove(c);
    m_surface->Relayout();
    BuildTree();
    LoadProperties();
    Changed();
}

// Inserts at the cursor of the selected memo's text; with another kind of component selected, or
// none, a new memo is added first and its text used.
void TReportDesignerForm::InsertData(QTreeWidgetItem *item)
{
    const QString text = item->data(0, Qt::UserRole).toString();
    if (text.isEmpty())
        return;
    // a variable the forms set at run time is declared in the template, so the preview knows it
    const QString variable = item->data(0, Qt::UserRole + 1).toString();
    // Declared before the text changes, because that change can run the preview at once.
    if (!variable.isEmpty() && !m_report.VariableNames().contains(variable, Qt::CaseInsensitive))
        m_report.SetVariable(variable, QString());
    TReportComponent *c = m_surface->Selected();
    if (!c || IsBand(*c) || !c->ClassName.contains(QLatin1String("Memo"))) {
        AddView(QStringLiteral("TfrxMemoView"));
        c = m_surface->Selected();
        if (!c)
            return;
    }
    m_text->insertPlainText(text); // applied through the text's own change
}

// A failed write leaves m_changed set, so an edited template keeps the asterisk in its title and
// done() asks again.
bool TReportDesignerForm::Save()
{
    try {
        m_report.SaveToFile(m_report.FileName());
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
        return false;
    }
    m_changed = false;
    UpdateTitle();
    return true;
}

// Cancel, or Yes with a failed save, returns without calling the base, which leaves the window
// open with its edits; No closes without writing the file.
void TReportDesignerForm::done(int result)
{
    if (m_changed) {
        const int answer = Prompts().Message(TPromptKind::YesNoCancel, QStringLiteral("模板已修改,是否保存?"),
                                             QStringLiteral("报表设计"));
        if (answer == prCancel || (answer == prYes && !Save()))
            return;
    }
    TBaseForm::done(result);
}

void TReportDesignerForm::FormKeyDown(QKeyEvent *event)
{
    QWidget *focus = focusWidget();
    // While the person types, Delete must erase a character and not the component. An editable
    // combo box or a spin box may have the focus in the line edit inside it, hence the looks at
    // ancestor and parent.
    const bool typing =
        focus
        && (focus == m_text || focus == m_fileLink || m_fontName->isAncestorOf(focus) || focus == m_fontName
            || qobject_cast<QAbstractSpinBox *>(focus) || qobject_cast<QAbstractSpinBox *>(focus->parentWidget()));
    if (event->key() == Qt::Key_S && (event->modifiers() & Qt::ControlModifier)) {
        Save();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && !typing) {
        DeleteSelected();
        event->accept();
        return;
    }
    TBaseForm::FormKeyDown(event);
}
