#pragma once

// "发票查询" (the settlements with their invoice, and the one write of the report forms: an
// invoice recorded on a settlement), "赠券查询" (the vouchers given at settlement) and
// "交班查询" (the cashiers' shift hand-overs).

#include "core/money.h"
#include "reports/forms/reportform.h"

class QLabel;
class TKWButton;
class TKWFloatEdit;

// The name of the program that handed over, for the HandOver row's `column` (bZt): 前台,
// 触摸屏点菜 or 快餐.
QString HandOverProgramSql(const QString &column);

// The text shown when a settlement already has its invoice.
extern const QString kAlreadyInvoicedText;

// Records `amount` as the invoice of settlement `docNo`, only while it has none: two stations
// invoicing one bill keep the first amount. False when the bill had one already (or is gone).
bool RecordInvoice(const QString &docNo, Money amount);

// "开发票": the amount of the invoice of one settlement.
class TInvoiceDialog : public TBaseForm {
    Q_OBJECT
public:
    TInvoiceDialog(const QString &docNo, const QString &consume, QWidget *parent = nullptr);

    QLabel *Label2 = nullptr; // the bill number
    QLabel *Label4 = nullptr; // the consumption
    TKWFloatEdit *KWFloatEdit1 = nullptr;
    TKWButton *KWButton1 = nullptr; // "保存"
    TKWButton *KWButton2 = nullptr; // "取消 Esc"
    // Set when another station recorded the bill's invoice first.
    bool Refused = false;

    void SaveClick();

private:
    QString m_docNo;
};

class TInvoiceQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TInvoiceQuery(QWidget *parent = nullptr);

    TKWPNGButton *KWPNGButton1 = nullptr; // "开发票"
    // Opens the invoice dialog for the current row.
    void KWPNGButton1Click();
};

class TVoucherQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TVoucherQuery(QWidget *parent = nullptr);
};

class THandOverQuery : public TReportForm {
    Q_OBJECT
public:
    explicit THandOverQuery(QWidget *parent = nullptr);

protected:
    void RunQuery() override;
};

void RegisterInvoiceForms();
// The statements that print, for the shipped templates.
QList<TReportView> InvoicePrints();
