#pragma once

// "发票查询": the settlements with their invoice, and the dialog that records one
// (RecordInvoice, service/invoice.h).

#include "reports/forms/reportform.h"

class QLabel;
class TKWButton;
class TKWFloatEdit;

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

void RegisterInvoiceQuery();
// The statement that prints, for the shipped templates.
QList<TReportView> InvoiceQueryPrints();
