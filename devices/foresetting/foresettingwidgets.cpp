/*
 * Creates the input widgets for a list of settings and moves values between them and a map. The
 * name of a setting decides which items its combo box offers and whether a text gets one line or
 * several. Reading and writing go by the widget's class, and for combo boxes by whether they are
 * editable: printer lists are editable and carry a name, the others carry an index. A printer list
 * has to be filled before a name is selected in it, because filling empties it.
 */
#include "devices/foresetting/foresettingwidgets.h"

#include "controls/kwnumericedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

// Chooses by the form of the name, the first match winning: "KWComboBox_Hc_Dyjlx" gets the printer
// kinds and "KWComboBox_Hc_Kd" the widths. The value of such a combo box is the item's index, 2
// being "80mm", so reordering items or inserting one in the middle changes the meaning of values
// already stored.
QStringList SettingComboItems(const QString &name)
{
    if (name.endsWith(QLatin1String("Dyjlx"), Qt::CaseInsensitive))
        return PrinterKindItems();
    if (name.endsWith(QLatin1String("Dyfz")))
        return DetailModeItems();
    if (name.endsWith(QLatin1String("_Kd"), Qt::CaseInsensitive))
        return {QStringLiteral("58mm"), QStringLiteral("76mm"), QStringLiteral("80mm"), QStringLiteral("100mm"),
                QStringLiteral("120mm")};
    // Compared as a whole name, so that "KWComboBox_Hc_Zt1" passes on to the sizes at the end.
    if (name == QLatin1String("KWComboBox_Hc"))
        return {QStringLiteral("不使用后厨打印功能"), QStringLiteral("使用后厨打印，所有菜品打印到同一打印机"),
                QStringLiteral("使用后厨打印，按菜品分类打印到不同打印机")};
    if (name == QLatin1String("KWComboBox_Cphc"))
        return {QStringLiteral("不使用划菜打印功能"), QStringLiteral("使用划菜打印，所有菜品打印到同一打印机"),
                QStringLiteral("使用划菜打印，按菜品分类打印到不同打印机")};
    return TitleSizeItems(); // the sizes: "_Font", "_Zt1", "_Zt2"
}

QWidget *MakeSettingWidget(const TSettingControl &control, const QString &caption, QWidget *parent)
{
    // Each kind needs a case that creates a widget, since the pointer is used without a check
    // after the switch. The caption is shown by check boxes alone; for the other kinds it is
    // ignored here.
    QWidget *widget = nullptr;
    switch (control.Kind) {
    case TSettingKind::Check: widget = new QCheckBox(caption, parent); break;
    case TSettingKind::Text:
        if (control.Name.startsWith(QLatin1String("mm_")) || control.Name.startsWith(QLatin1String("KWMemo"))) {
            auto *memo = new QPlainTextEdit(parent);
            memo->setFixedHeight(44);
            widget = memo;
        } else {
            widget = new QLineEdit(parent);
        }
        break;
    case TSettingKind::Int: {
        auto *edit = new TKWIntEdit(parent);
        edit->SetMinValue(control.Min);
        edit->SetMaxValue(control.Max);
        edit->setFixedWidth(44);
        widget = edit;
        break;
    }
    case TSettingKind::Combo: {
        auto *combo = new QComboBox(parent);
        combo->addItems(SettingComboItems(control.Name));
        widget = combo;
        break;
    }
    case TSettingKind::Printer: {
        auto *combo = new QComboBox(parent);
        // Being editable does more than allow typing: the value functions below rely on it to tell
        // a printer list from a combo box with fixed items.
        combo->setEditable(true);
        widget = combo;
        break;
    }
    }
    widget->setObjectName(control.Name);
    return widget;
}

QVariant SettingWidgetValue(const QWidget *widget)
{
    if (auto *check = qobject_cast<const QCheckBox *>(widget))
        return check->isChecked();
    // Tested ahead of QLineEdit so that an integer field yields its number; if its class derives
    // from QLineEdit, the opposite order would yield text.
    if (auto *edit = qobject_cast<const TKWIntEdit *>(widget))
        return edit->Value();
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->text();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(widget))
        return memo->toPlainText();
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable() ? QVariant(combo->currentText()) : QVariant(combo->currentIndex());
    // A null pointer or a widget of another class gives an invalid QVariant.
    return {};
}

void SetSettingWidgetValue(QWidget *widget, const QVariant &value)
{
    if (auto *check = qobject_cast<QCheckBox *>(widget))
        check->setChecked(value.toBool());
    else if (auto *edit = qobject_cast<TKWIntEdit *>(widget))
        edit->SetValue(value.toInt());
    else if (auto *line = qobject_cast<QLineEdit *>(widget))
        line->setText(value.toString());
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
        memo->setPlainText(value.toString());
    else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // A printer is selected by name. For fixed items, an index outside the list falls back to
        // the first item: with five widths, both 7 and -1 select item 0.
        if (combo->isEditable())
            SelectPrinter(combo, value.toString());
        else
            combo->setCurrentIndex(value.toInt() >= 0 && value.toInt() < combo->count() ? value.toInt() : 0);
    }
}

void FillPrinterList(QWidget *list, const QStringList &printers)
{
    auto *combo = qobject_cast<QComboBox *>(list);
    combo->clear();
    combo->addItems(printers);
    // Qt selects the first item added to an empty combo box; -1 undoes that, so no printer looks
    // chosen until SelectPrinter is called. Clearing also drops any name that SelectPrinter had
    // added.
    combo->setCurrentIndex(-1);
}

void SelectPrinter(QWidget *list, const QString &name, int fallback)
{
    auto *combo = qobject_cast<QComboBox *>(list);
    // The search wants the exact text, including case. In an editable list of two printers, an
    // unknown name is appended as index 2 and selected; an empty or unknown name that is not
    // appended leads to the fallback index.
    int index = combo->findText(name);
    // A printer typed in (a network printer's address) is not among the listed ones; it is
    // shown as saved, not as a blank field.
    if (index < 0 && combo->isEditable() && !name.isEmpty()) {
        combo->addItem(name);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index >= 0 ? index : fallback);
}

QVariantMap SettingWidgetValues(const TSettingWidgets &widgets)
{
    QVariantMap values;
    for (auto it = widgets.cbegin(); it != widgets.cend(); ++it)
        values.insert(it.key(), SettingWidgetValue(it.value()));
    return values;
}

void SetSettingWidgetValues(const TSettingWidgets &widgets, const QVariantMap &values)
{
    for (auto it = widgets.cbegin(); it != widgets.cend(); ++it)
        if (values.contains(it.key()))
            SetSettingWidgetValue(it.value(), values.value(it.key()));
}
