#pragma once

// A ticket page of the front-desk settings ("后厨打印设置" or "划菜打印设置"): the mode, the
// common printer's settings of mode 1 and, for mode 2, the goods types with their own printer
// settings, saved one type at a time.

#include "devices/foresetting/foresettingwidgets.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

class TTicketPage : public QWidget {
    Q_OBJECT
public:
    // `kind` "Hc" (kitchen) or "Cphc" (dish pass).
    TTicketPage(const QString &kind, QWidget *parent = nullptr);

    void LoadSettings(const QStringList &printers);
    // False after "请选择打印机" (the printer list focused) when mode 1 has no printer.
    bool CheckSettings();
    // Saves the page's keys; false, writing nothing, when CheckSettings fails.
    bool SaveSettings();
    // The goods types of GType into the grid.
    void LoadGoodsTypes();

    QComboBox *Mode = nullptr;          // KWComboBox_Hc / KWComboBox_Cphc
    QStackedWidget *Notebook = nullptr; // Notebook2 / Notebook3
    QTableWidget *TypeGrid = nullptr;
    QLabel *TypeName = nullptr;
    QLabel *TypeCount = nullptr;
    QPushButton *SaveTypeButton = nullptr;
    TSettingWidgets Common; // the mode-1 keys
    TSettingWidgets Group;  // the mode-2 group, by GType column

private:
    QVariantMap Values() const;
    void ShowType(int row);
    void SaveType();
    QWidget *MakeCommonPage();
    QWidget *MakeTypesPage();

    QString m_kind;
    QList<QVariantMap> m_rows; // the GType rows of the grid
};
