#pragma once

// The controls of the front-desk settings pages made from their setting descriptions, and
// their values read and set whatever their kind.

#include "devices/core/frontsettings.h"

#include <QMap>

class QGridLayout;
class QWidget;

// A control named after the setting: a check box (captioned), a line edit or a memo (names
// starting "mm_" or "KWMemo"), an integer edit, a combo box with its items, or an editable
// printer list (a typed printer name is taken as it stands).
QWidget *MakeSettingWidget(const TSettingControl &control, const QString &caption, QWidget *parent);
QStringList SettingComboItems(const QString &name);

QVariant SettingWidgetValue(const QWidget *widget);
void SetSettingWidgetValue(QWidget *widget, const QVariant &value);

// A printer list's entries, and its choice by name: a name not in the list leaves no
// selection (or selects `fallback` when it is not -1).
void FillPrinterList(QWidget *list, const QStringList &printers);
void SelectPrinter(QWidget *list, const QString &name, int fallback = -1);

// `widget` under the name a test or a caller finds it by.
template <typename T>
T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Controls by name, as made for a page.
using TSettingWidgets = QMap<QString, QWidget *>;
QVariantMap SettingWidgetValues(const TSettingWidgets &widgets);
void SetSettingWidgetValues(const TSettingWidgets &widgets, const QVariantMap &values);
