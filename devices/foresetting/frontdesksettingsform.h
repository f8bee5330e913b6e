#pragma once

// "前台设置": the station's receipt printer and receipt layout per paper width with its
// preview and test page, the kitchen and dish-pass tickets, the station's options, price
// scale and card reader, and the mobile payments.

#include "devices/foresetting/foresettingwidgets.h"
#include "foundation/baseform.h"
#include "core/globals.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class TOtherPage;
class TPayPage;
class TTicketPage;

class TFrontDeskSettingsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TFrontDeskSettingsForm(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet_Pos = nullptr;
    TTicketPage *TabSheet_Hc = nullptr;
    TTicketPage *TabSheet_Cphc = nullptr;
    TOtherPage *TabSheet_Other = nullptr;
    TPayPage *TabSheet_Pay = nullptr;
    QPushButton *bt_OK = nullptr;
    QPushButton *bt_Cancel = nullptr;

    // The receipt page.
    QComboBox *cbb_Pos_PrintStyle = nullptr;
    QComboBox *cbb_PosPrint = nullptr;
    QComboBox *cbb_Pos_PrintWidth = nullptr;
    QStackedWidget *Notebook1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    TSettingWidgets Layout; // the layout controls by name
    QPlainTextEdit *RichEdit1 = nullptr;
    QPushButton *btn_Preview = nullptr; // 预览(F5)
    QPushButton *btn_Zoom = nullptr;    // 放大 / 返回
    QPushButton *btn_PrintTest = nullptr;
    QPushButton *btn_Rule = nullptr; // ？
    QPushButton *btn_Logo = nullptr;
    QLabel *lb_PosFont_Title = nullptr;
    QLabel *lb_PosFont_Bill = nullptr;
    QLabel *lb_PosFont_Foot = nullptr;
    QWidget *CheckBox_Pt_Dyyl = nullptr;
    QComboBox *KWComboBox_Djdyfz = nullptr;

    // Saves as "保存" does.
    void Save();
    // Rebuilds the preview from the controls.
    void Preview();

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    QWidget *MakeReceiptPage();
    QWidget *MakeLayoutPage();
    QWidget *MakeTemplatePage();
    void LoadSettings();
    void LoadLayout();
    void SaveStationPrinter();
    void ChooseLogo();
    void ChooseFont(QLabel *sample, TFontSetting &font);
    int SelectedWidth() const;

    TFontSetting m_titleFont;
    TFontSetting m_billFont;
    TFontSetting m_footFont;
};

// Registers TFrontDeskSettingsForm with the front desk.
void RegisterForeSetting();
