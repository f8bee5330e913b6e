#pragma once

// The page "其它设置" of the front-desk settings: station number, depot, options, the price
// scale with its port test, and the member card reader.

#include "devices/foresetting/foresettingwidgets.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSerialPort;

class TOtherPage : public QWidget {
    Q_OBJECT
public:
    explicit TOtherPage(QWidget *parent = nullptr);

    // The depots of SetDepot, then the options of the station.
    void LoadSettings();
    TStationOptions Options() const;

    QComboBox *cbb_Depot = nullptr;
    QLineEdit *KWCompID = nullptr;
    QCheckBox *cb_AddDish_Hint = nullptr;
    QCheckBox *CheckBox_Jjc = nullptr;
    QComboBox *KWComboBox_Jjc_Dk = nullptr;
    QLineEdit *KWEdit_Jjc_Btl = nullptr;
    QPushButton *Button1 = nullptr;       // 测试
    QLineEdit *KWEdit_Jjc_Test = nullptr; // 显示数据
    QRadioButton *KWUseCard = nullptr;
    QRadioButton *KWUseCardIC = nullptr;
    QRadioButton *KWUseCardID = nullptr;
    QComboBox *KWCardCom = nullptr;
    QComboBox *KWReaderType = nullptr;
    QLineEdit *KWBunds = nullptr;
    QLineEdit *KWReaderPwd = nullptr;
    QCheckBox *cb_ManualIC = nullptr;
    // The hidden group "前台设置".
    QCheckBox *ShowBillQty = nullptr;
    QCheckBox *TableClearChar = nullptr;
    QCheckBox *FastOpenTable = nullptr;
    QCheckBox *ShowHotKey = nullptr;
    // The scale test's port, open from "测试" until the form closes.
    QSerialPort *Comm_Test = nullptr;

private:
    void EnableScale();
    void EnableReader();
    void TestScale();
};
