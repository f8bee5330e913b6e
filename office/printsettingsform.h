/*
 * Declares a settings form with three tabs whose controls are public members that start out null.
 * None of them can be used before the tab builders have run, which is why connecting the controls
 * and loading the types and goods come last in the constructor. The two save slots are separate,
 * one for the kitchen tab and one for the receipt tab.
 */
#pragma once

// The settings form "打印设置": kitchen printers per goods, the kitchen ticket layout and the
// member top-up receipt.

#include "foundation/baseform.h"
#include "office/core/settingsdata.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class THouseGrid;
class TKWTreeView;

class TPrintSettingsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TPrintSettingsForm(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    // "商品分类打印设置"
    TKWTreeView *tvType = nullptr;
    THouseGrid *cxGrid1 = nullptr;
    QComboBox *cbPrintKind = nullptr, *cbPrinter = nullptr;
    QPushButton *btnSetPrinter = nullptr;
    // "后厨打印参数设置"
    QComboBox *cbBackWidth = nullptr;
    QPlainTextEdit *mmBackTitle = nullptr;
    QSpinBox *spCopies[7] = {};
    QSpinBox *spBeginLine = nullptr, *spEndLine = nullptr, *spSignCount = nullptr;
    QCheckBox *chkPrintMove = nullptr, *chkCut = nullptr;
    // Both arrays have five slots, so an index that is valid for a label is also valid for a
    // button; change the two sizes together.
    QLabel *lblFont[5] = {};
    QPushButton *btnFont[5] = {};
    QPushButton *btnSaveKitchen = nullptr;
    // "会员充值打印"
    QComboBox *cbPosStyle = nullptr, *cbPosPrinter = nullptr, *cbPosWidth = nullptr, *cbTitleSize = nullptr;
    QStackedWidget *PosPages = nullptr;
    QCheckBox *chkTitle1 = nullptr, *chkTitle2 = nullptr, *chkFoot = nullptr, *chkLogo = nullptr;
    QCheckBox *chkOpenBox = nullptr, *chkCut2 = nullptr, *chkShow = nullptr, *chkPreview = nullptr;
    QPlainTextEdit *mmTitle1 = nullptr, *mmTitle2 = nullptr, *mmFoot = nullptr;
    QLineEdit *edtLogo = nullptr;
    QPushButton *btnLogo = nullptr, *btnDesign = nullptr;
    QSpinBox *spPosCopies = nullptr, *spPosBegin = nullptr, *spPosEnd = nullptr;
    QPushButton *btnSaveReceipt = nullptr;

    void ListGoods();
    void SetPrinterClick();
    void SaveKitchenClick();
    void SaveReceiptClick();
    void LogoClick();

private:
    // The constructor's parts, in the order it runs them.
    void BuildGoodsPrintersTab();
    void BuildKitchenTab();
    void BuildReceiptTab();
    // Both page builders take the receipt by const reference and hand back a finished widget, so
    // neither can alter the settings it shows.
    QWidget *BuildReceiptPrinterPage(const TTopUpReceipt &receipt);
    QWidget *BuildReceiptReportPage(const TTopUpReceipt &receipt);
    void ConnectControls();
    void LoadTypesAndGoods();

    QList<int> SelectedTypes() const;
    void ShowReceiptWidthKeys();
    // Held by value for as long as the form lives, unlike the receipt, which reaches its pages as
    // an argument.
    TKitchenLayout m_layout;
};
