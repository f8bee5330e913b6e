#pragma once

// "参数设置": HallQuick's station settings. The receipt printer and its layout (kept per paper
// width), the card reader, depot and station number, the rounding of the amount due, and the
// merchant settings of the scan-code payments. Everything is kept in the program folder's
// settings files; nothing in the database.

#include "devices/foresetting/foresettingwidgets.h"
#include "touch/touchform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class TKWIntEdit;
class TKWTouchButton;
class TPayPage;

// True when a logo picture of `size` pixels may be printed (width × height ≤ 250000).
bool LogoPictureFits(const QSize &size);

class TQuickSettingsForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TQuickSettingsForm(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    // "小票打印设置"
    QComboBox *cbb_Pos_PrintStyle = nullptr;
    QStackedWidget *pnl_Style = nullptr;
    QComboBox *cbb_PosPrint = nullptr;
    QComboBox *cbb_Pos_PrintWidth = nullptr;
    QCheckBox *CheckBox_Pt_Dyyl = nullptr;
    QComboBox *KWComboBox1 = nullptr; // "结账保留到"
    TSettingWidgets Layout;           // the per-width controls by name
    QPushButton *btn_Logo = nullptr;
    QPushButton *btn_Report = nullptr; // "自定义报表"
    // "其它设置"
    QRadioButton *rb_IcCard = nullptr, *rb_IdCard = nullptr, *rb_Stripe = nullptr;
    QComboBox *KWCardCom = nullptr, *KWReaderType = nullptr, *KWBunds = nullptr;
    QLineEdit *KWReaderPwd = nullptr;
    QCheckBox *cb_ManualIC = nullptr;
    QComboBox *cbb_Depot = nullptr;
    QLineEdit *KWCompID = nullptr;
    // "在线支付设置"
    TPayPage *TabSheet_Pay = nullptr;
    TKWTouchButton *btn_Save = nullptr;
    TKWTouchButton *btn_Exit = nullptr;

    // "保存": false when the payment settings were refused (the rest is written then).
    bool Save();
    // Chooses the logo picture `path`: refused with a message when it is too large.
    void ChooseLogo(const QString &path);

private:
    QWidget *makeReceiptPage();
    QWidget *makeOtherPage();
    void loadSettings();
    void enableReader();
    QWidget *layoutWidget(const char *name, const QString &caption, QWidget *parent);
};
