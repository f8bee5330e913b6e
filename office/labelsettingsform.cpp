/*
 * Puts the label settings into the label report and lets the user change them. PreviewGoodsLabels
 * shows the report with the saved settings, while the dialog's template button opens the designer
 * with the values now in its boxes, saved or not. Both go through ApplyLabelSettings, so preview
 * and designer treat the settings alike. The dialog loads the saved settings when shown and writes
 * them back on OK.
 */
#include "office/labelsettingsform.h"

#include "core/prompts.h"
#include "reports/dmreports.h"
#include "reports/frxcomponent.h"
#include "reports/frxreport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const QString kLabelTemplate = QStringLiteral("Label.fr3");
}

void ApplyLabelSettings(TReport &report, const TLabelSettings &s)
{
    // The order is that of the items in cbbNameStyle: 0 left, 1 right, 2 centre. A stored value
    // outside this range is clamped below, so 5 gives centre.
    static const QString aligns[] = {QStringLiteral("haLeft"), QStringLiteral("haRight"), QStringLiteral("haCenter")};
    report.FindObject(QStringLiteral("page1")).SetProperty(QStringLiteral("Columns"), QString::number(s.Col));
    TReportComponent &name = report.FindObject(QStringLiteral("memo3"));
    name.SetProperty(QStringLiteral("HAlign"), aligns[qBound(0, s.NameStyle, 2)]);
    name.SetProperty(QStringLiteral("Font.Size"), QString::number(s.NameSize));
    // memo3 is left out because it has just been given the name's own size. The template must keep
    // these object names, as they are looked up by text.
    for (int k : {1, 2, 4, 5, 6, 7})
        report.FindObject(QStringLiteral("memo%1").arg(k))
            .SetProperty(QStringLiteral("Font.Size"), QString::number(s.OtherSize));
}

void PreviewGoodsLabels(const TQuery &rows)
{
    frxDBDataset1().Bind(rows);
    // The settings are applied after the template is loaded and before it is shown, so the columns
    // and fonts come from them and not from the template.
    TReport &report = LoadReportTemplate(kLabelTemplate);
    ApplyLabelSettings(report, LoadLabelSettings());
    report.ShowReport();
}

TLabelSettingsForm::TLabelSettingsForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_PrintLabel"));
    setWindowTitle(QStringLiteral("标签打印设置"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("标签打印设置"), this);
    auto *form = new QFormLayout(group);
    const auto combo = [&](const QString &name, const QStringList &items, bool digits) {
        auto *box = new QComboBox(group);
        box->setObjectName(name);
        box->addItems(items);
        if (digits) {
            box->setEditable(true);
            // Admits up to three digits and also an empty box, which Chosen reads as 0.
            box->lineEdit()->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), box));
        }
        return box;
    };
    QStringList nameSizes, otherSizes;
    // Offers 12, 14 and so on to 36; the size boxes are editable, so other sizes can be typed.
    for (int n = 12; n <= 36; n += 2)
        nameSizes << QString::number(n);
    for (int n = 9; n <= 14; ++n)
        otherSizes << QString::number(n);
    cbbCol = combo(QStringLiteral("cbbCol"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, false);
    cbbNameStyle = combo(QStringLiteral("cbbNameStyle"),
                         {QStringLiteral("居左"), QStringLiteral("居右"), QStringLiteral("居中")}, false);
    cbbNameSize = combo(QStringLiteral("cbbNameSize"), nameSizes, true);
    cbbOtherSize = combo(QStringLiteral("cbbOtherSize"), otherSizes, true);
    form->addRow(QStringLiteral("每行打印列数"), cbbCol);
    form->addRow(QStringLiteral("名称对齐方式"), cbbNameStyle);
    form->addRow(QStringLiteral("名称字体大小"), cbbNameSize);
    form->addRow(QStringLiteral("其他字体大小"), cbbOtherSize);
    layout->addWidget(group);
    auto *buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnTemplate = new QPushButton(QStringLiteral("模板设置"), this);
    btnTemplate->setObjectName(QStringLiteral("btnTemplate"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnOK, btnTemplate, btnCancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TLabelSettingsForm::btnOKClick);
    connect(btnTemplate, &QPushButton::clicked, this, &TLabelSettingsForm::btnTemplateClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TLabelSettingsForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Loading here and not in the constructor means that choices left by a cancelled showing are
    // replaced by the saved ones.
    const TLabelSettings s = LoadLabelSettings();
    // Columns count from 1 and the items from 0, so 3 columns select item 2; a stored value out of
    // range goes to the nearest item.
    cbbCol->setCurrentIndex(qBound(0, s.Col - 1, 2));
    cbbNameStyle->setCurrentIndex(qBound(0, s.NameStyle, 2));
    // In an editable box this sets the text even when the size is not among the items.
    cbbNameSize->setCurrentText(QString::number(s.NameSize));
    cbbOtherSize->setCurrentText(QString::number(s.OtherSize));
    cbbCol->setFocus();
}

TLabelSettings TLabelSettingsForm::Chosen() const
{
    // The reverse of showEvent, with 1 added back to the column index. The values are given by
    // position, so they must follow the order of the fields in TLabelSettings.
    return {cbbCol->currentIndex() + 1, cbbNameStyle->currentIndex(), cbbNameSize->currentText().toInt(),
            cbbOtherSize->currentText().toInt()};
}

void TLabelSettingsForm::btnOKClick()
{
    try {
        // The dialog closes only if the saving returns true; after false or an exception it stays
        // open with the choices kept.
        if (SaveLabelSettings(Chosen()))
            accept();
    } catch (const std::exception &e) {
        ShowErrorDlg(QString::fromUtf8(e.what()));
    }
}

void TLabelSettingsForm::btnTemplateClick()
{
    // Errors of the template are not this dialog's to report.
    try {
        TReport &report = LoadReportTemplate(kLabelTemplate);
        // Takes the boxes as they stand, so a choice can be tried in the designer before OK.
        ApplyLabelSettings(report, Chosen());
        report.DesignReport();
    } catch (const std::exception &) {
    }
}

void TLabelSettingsForm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *focus = focusWidget();
        // Enter walks through the boxes in this order and ends on OK. With the focus on btnOK the
        // loop finds no next entry, and the key goes on to the base form.
        const QList<QWidget *> order{cbbCol, cbbNameStyle, cbbNameSize, cbbOtherSize, btnOK};
        // The parent is compared too, because the focus may be on a box's inner line edit instead
        // of the box itself.
        for (int i = 0; i + 1 < order.size(); ++i)
            if (focus == order[i] || (focus && focus->parentWidget() == order[i])) {
                order[i + 1]->setFocus();
                event->accept();
                return;
            }
    }
    TBaseForm::FormKeyDown(event);
}
