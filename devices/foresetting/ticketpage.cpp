/*
 * Shows and saves the ticket printing of one kind, chosen in the constructor, where the mode picks
 * one of three stacked pages: blank, one common printer, or a printer for each goods type. The
 * common settings travel as a map of keys through LoadSettings and SaveSettings. The goods types
 * take a separate path: LoadGoodsTypes copies the table into m_rows, ShowType puts the selected
 * row into the group, and SaveType writes it and reloads. Captions, controls and columns are
 * matched by position, so their lists must keep the same order.
 */
#include "devices/foresetting/ticketpage.h"

#include "core/prompts.h"
#include "core/sqlhelper.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Captions of the thirteen settings, in their order; the whole and split captions name the
// kitchen or the dish pass.
QStringList TicketCaptions(const QString &kind)
{
    // Any kind other than "Hc" gets the dish pass wording.
    const QString where = kind == QLatin1String("Hc") ? QStringLiteral("后厨") : QStringLiteral("划菜");
    // The first caption is empty because the mode box gets its label in the constructor. It still
    // holds its place, so that caption 1 belongs to control 1, the printer.
    return {QString(),
            QStringLiteral("选择打印机"),
            QStringLiteral("打印宽度"),
            QStringLiteral("打印机别名"),
            QStringLiteral("打印到%1总单，并用连续打印").arg(where),
            QStringLiteral("份数"),
            QStringLiteral("字体"),
            QStringLiteral("打印到%1分单，并用连续打印").arg(where),
            QStringLiteral("份数"),
            QStringLiteral("字体"),
            QStringLiteral("启用切纸功能"),
            QStringLiteral("小票结束空(行)"),
            QStringLiteral("打印机品牌")};
}

// The mode-2 group's control names, in the order of the GType columns.
QStringList GroupControlNames(const QString &kind)
{
    QStringList names = {
        QStringLiteral("CheckBox_Hc_Print"),      QStringLiteral("KWComboBox_Hc_Fl_dyj"),
        QStringLiteral("KWComboBox_Hc_Fl_Kd"),    QStringLiteral("KWEdit_Hc_Fl_Name"),
        QStringLiteral("CheckBox_Hc_Fl_zd"),      QStringLiteral("KWIntEdit_Hc_Fl_fs1"),
        QStringLiteral("KWComboBox_hc_fl_zt1"),   QStringLiteral("CheckBox_Hc_Fl_fd"),
        QStringLiteral("KWIntEdit_Hc_Fl_fs2"),    QStringLiteral("KWComboBox_hc_fl_zt2"),
        QStringLiteral("CheckBox_hc_fl_qz"),      QStringLiteral("KWIntEdit_hc_fl_kx"),
        QStringLiteral("KWComboBox_Hc_Fl_Dyjlx"),
    };
    if (kind == QLatin1String("Hc"))
        return names;
    for (QString &name : names)
        name = TicketKey(kind, name).replace(QStringLiteral("_hc_"), QLatin1Char('_') + kind + QLatin1Char('_'));
    return names;
}

// Lays the thirteen controls (after the first, which the caller places) out in a form.
void AddTicketRows(QFormLayout *form, const QList<QWidget *> &widgets, const QStringList &captions)
{
    // Starting at 1 also matters for the common page, whose entry 0 is a null pointer.
    for (int i = 1; i < widgets.size(); ++i) {
        // Check boxes carry their own text and take a whole row; the other controls need the
        // caption beside them.
        if (qobject_cast<QAbstractButton *>(widgets[i]))
            form->addRow(widgets[i]);
        else
            form->addRow(captions[i], widgets[i]);
    }
}

} // namespace

TTicketPage::TTicketPage(const QString &kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    const QList<TSettingControl> &controls = TicketControls(kind);
    // The first control must be a combo box, or the cast gives null. It stays out of Common, so
    // Values and LoadSettings handle it separately.
    Mode = qobject_cast<QComboBox *>(MakeSettingWidget(controls.first(), QString(), this));
    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(kind == QLatin1String("Hc") ? QStringLiteral("Notebook2") : QStringLiteral("Notebook3"));
    // The page index equals the mode: 0 is this blank page, 1 the common printer, 2 the goods
    // types. The connection below passes the mode on unchanged, so the pages must be added in this
    // order.
    Notebook->addWidget(new QWidget(Notebook));
    Notebook->addWidget(MakeCommonPage());
    Notebook->addWidget(MakeTypesPage());

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("打印方式"), this));
    top->addWidget(Mode, 1);
    layout->addLayout(top);
    layout->addWidget(Notebook, 1);
    connect(Mode, &QComboBox::currentIndexChanged, Notebook, &QStackedWidget::setCurrentIndex);
}

QWidget *TTicketPage::MakeCommonPage()
{
    auto *page = new QWidget(Notebook);
    auto *form = new QFormLayout(page);
    const QList<TSettingControl> &controls = TicketControls(m_kind);
    // The null entry stands for the mode, so widgets.size() is the caption index of the next
    // control: 1 for the first one made in the loop.
    QList<QWidget *> widgets{nullptr};
    for (const TSettingControl &control : controls.mid(1)) {
        QWidget *widget = MakeSettingWidget(control, TicketCaptions(m_kind).at(widgets.size()), page);
        Common.insert(control.Name, widget);
        widgets << widget;
    }
    AddTicketRows(form, widgets, TicketCaptions(m_kind));
    return page;
}

QWidget *TTicketPage::MakeTypesPage()
{
    auto *page = new QWidget(Notebook);
    TypeGrid = new QTableWidget(0, 1, page);
    TypeGrid->setHorizontalHeaderLabels({QStringLiteral("类别名称")});
    TypeGrid->horizontalHeader()->setStretchLastSection(true);
    TypeGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    TypeGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    TypeGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TypeCount = new QLabel(page);

    auto *group = new QGroupBox(page);
    auto *form = new QFormLayout(group);
    TypeName = new QLabel(group);
    form->addRow(QStringLiteral("类别名称："), TypeName);
    const QStringList names = GroupControlNames(m_kind);
    const QStringList columns = GoodsTypePrintColumns(m_kind);
    QStringList captions = TicketCaptions(m_kind);
    QList<QWidget *> widgets;
    for (int i = 0; i < names.size(); ++i) {
        // A copy, since the name and, for the first one, the kind are changed for the group while
        // the common page keeps the original description.
        TSettingControl control = TicketControls(m_kind).at(i);
        control.Name = names[i];
        // In the common settings this position holds the mode list; for a goods type it is just an
        // on/off switch.
        if (i == 0)
            control.Kind = TSettingKind::Check;
        QWidget *widget =
            MakeSettingWidget(control, i == 0 ? QStringLiteral("启用该类别后厨打印功能") : captions[i], group);
        // Keyed by column and not by control name, so that ShowType can look up a row's values and
        // SaveType can pass the map on as it is.
        Group.insert(columns[i], widget);
        widgets << widget;
    }
    // AddTicketRows skips the first control, so the switch is placed here, above the rest.
    form->addRow(widgets.first());
    AddTicketRows(form, widgets, captions);
    SaveTypeButton = new QPushButton(QStringLiteral("保存"), group);
    form->addRow(SaveTypeButton);

    auto *left = new QVBoxLayout;
    left->addWidget(TypeGrid, 1);
    left->addWidget(TypeCount);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addWidget(group, 1);

    // The signal carries four numbers; the lambda takes only the new row. A click within the
    // current row emits nothing.
    connect(TypeGrid, &QTableWidget::currentCellChanged, this, [this](int row) { ShowType(row); });
    connect(SaveTypeButton, &QPushButton::clicked, this, &TTicketPage::SaveType);
    return page;
}

void TTicketPage::LoadSettings(const QStringList &printers)
{
    // Position 1 is the printer in both lists. The choices are filled in before the stored values
    // are set; the group gets its values later, from ShowType.
    FillPrinterList(Common.value(TicketControls(m_kind).at(1).Name), printers);
    FillPrinterList(Group.value(GoodsTypePrintColumns(m_kind).at(1)), printers);
    const QVariantMap values = ReadTicketSettings(m_kind);
    SetSettingWidgetValues(Common, values);
    // A missing mode reads as 0, which shows the blank page.
    Mode->setCurrentIndex(values.value(Mode->objectName()).toInt());
    // The combo box emits no signal when its index stays the same, so the page is also set
    // directly.
    Notebook->setCurrentIndex(Mode->currentIndex());
}

QVariantMap TTicketPage::Values() const
{
    // The common settings are included in every mode; the goods type group never is, as SaveType
    // writes it.
    QVariantMap values = SettingWidgetValues(Common);
    values.insert(Mode->objectName(), Mode->currentIndex());
    return values;
}

bool TTicketPage::CheckSettings()
{
    if (TicketSettingsComplete(m_kind, Values()))
        return true;
    ShowInfoDlg(QStringLiteral("请选择打印机"));
    Common.value(TicketControls(m_kind).at(1).Name)->setFocus();
    return false;
}

bool TTicketPage::SaveSettings()
{
    // The check comes first and stops the write when it fails. Edits in the goods type group are
    // not covered by this save.
    return CheckSettings() && WriteTicketSettings(m_kind, Values());
}

void TTicketPage::LoadGoodsTypes()
{
    TQuery query;
    query.SQL << QStringLiteral("select * from GType order by tID");
    query.Open();
    m_rows.clear();
    for (query.First(); !query.Eof(); query.Next()) {
        QVariantMap row;
        for (int i = 0; i < query.FieldCount(); ++i)
            row.insert(query.FieldName(i).toLower(), query.Fields(i).Value());
        m_rows << row;
    }
    {
        // Refilling can move the current cell; with signals blocked, ShowType does not run on a
        // half-filled grid. The block ends before the first row is selected, so that selection
        // does reach ShowType.
        const QSignalBlocker block(TypeGrid);
        TypeGrid->setRowCount(int(m_rows.size()));
        for (int i = 0; i < m_rows.size(); ++i)
            TypeGrid->setItem(i, 0, new QTableWidgetItem(m_rows[i].value(QStringLiteral("tname")).toString()));
    }
    TypeCount->setText(QStringLiteral("共有%1条记录").arg(m_rows.size()));
    // The grid stands on its first type, as the group shows.
    if (!m_rows.isEmpty() && TypeGrid->currentRow() < 0)
        TypeGrid->setCurrentCell(0, 0);
}

// Fills the group from the copy in m_rows without a query; edits not yet saved for the previous
// type are dropped. Grid row and m_rows index are the same number.
void TTicketPage::ShowType(int row)
{
    // Covers -1, the grid's row when nothing is selected. Apart from the name and one switch, the
    // controls keep their contents.
    if (row < 0 || row >= m_rows.size()) {
        TypeName->clear();
        SetSettingWidgetValue(Group.first(), false);
        return;
    }
    TypeName->setText(m_rows[row].value(QStringLiteral("tname")).toString());
    for (auto it = Group.cbegin(); it != Group.cend(); ++it)
        SetSettingWidgetValue(it.value(), m_rows[row].value(it.key().toLower()));
}

void TTicketPage::SaveType()
{
    const int row = TypeGrid->currentRow();
    if (m_rows.isEmpty() || row < 0)
        return;
    const QStringList columns = GoodsTypePrintColumns(m_kind);
    const QVariantMap values = SettingWidgetValues(Group);
    // A printer is demanded only when the type is switched on; a type switched off may be saved
    // without one.
    if (values.value(columns.first()).toBool() && values.value(columns.at(1)).toString().isEmpty()) {
        ShowInfoDlg(QStringLiteral("请选择打印机！"));
        Group.value(columns.at(1))->setFocus();
        return;
    }
    // Taken before the reload, which replaces m_rows and may put the type on another row.
    const int typeId = m_rows[row].value(QStringLiteral("tid")).toInt();
    try {
        SaveGoodsTypePrint(typeId, values);
    } catch (const EHallError &e) {
        ShowErrorDlg(QStringLiteral("保存时发生错误!原因:") + e.Text());
        // Nothing is reloaded after an error, so the entries stay in the group for another try.
        return;
    }
    LoadGoodsTypes();
    // The type is found again by its id, because types added or deleted meanwhile shift the rows.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].value(QStringLiteral("tid")).toInt() == typeId)
            TypeGrid->setCurrentCell(i, 0);
    // Selecting the cell that is already current emits no signal, so the group is refreshed from
    // the reloaded row by hand.
    ShowType(TypeGrid->currentRow());
    ShowInfoDlg(QStringLiteral("保存成功！"));
}
