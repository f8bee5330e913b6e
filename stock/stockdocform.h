#pragma once

// The frame of every stock document form: the entry page (number, date, depot, keeper,
// supplier, memo, the line list with its footer, the buttons) and the query page. The frame
// does what all five kinds share from their entry in StockDocKinds(): the number, the line
// dialog, the save and the close request; a form adds its own head controls (FillHead,
// FieldControl) and whatever else it needs.

#include "foundation/baseform.h"
#include "foundation/housegrid.h"
#include "stock/core/stockdocs.h"

#include <functional>

class QGridLayout;
class QLabel;
class QTabWidget;
class TStockLineDialog;
class TStockDocQuery;
class TKWButton;
class TKWButtonEdit;
class TKWComboBox;
class TKWDateEdit;
class TKWEdit;
class TKWFloatEdit;

// The line list as a grid model: goods id, name, unit, size (gSpec), price, quantity, amount.
class TStockLineModel : public TDataSetModel {
    Q_OBJECT
public:
    explicit TStockLineModel(QObject *parent = nullptr);
    void SetLines(const QList<TStockDocLine> &lines);
};

class TStockDocForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TStockDocForm(TStockDocKind kind, QWidget *parent = nullptr);
    ~TStockDocForm() override;

    const TStockDocKindInfo &Kind() const { return m_kind; }

    QTabWidget *KWPageControl1 = nullptr; // " 单据录入 ", " 单据查询 "
    QWidget *TabSheet1 = nullptr;
    QLabel *KWLID = nullptr;            // 单号：
    TKWDateEdit *KWDate = nullptr;      // 日期：
    TKWComboBox *KWCDepot = nullptr;    // 仓库：
    TKWComboBox *KWCperson = nullptr;   // 仓管员：
    TKWButtonEdit *KWProvide = nullptr; // 供货商：
    TKWEdit *KWMemo = nullptr;          // 备注：
    TKWFloatEdit *KWFMoney1 = nullptr;  // 金额： (the transfer's sum of the lines)
    TKWFloatEdit *KWFMoney2 = nullptr;  // hidden by every form
    // The kind's own head controls; null where the kind has none.
    TKWComboBox *KWCPurchase = nullptr; // 采购员 (purchases)
    TKWComboBox *KWCShopMan = nullptr;  // 店长： (requisitions)
    TKWComboBox *KWCDepotIn = nullptr;  // 调入仓库： (transfer)
    TKWComboBox *KWCPersonIn = nullptr; // 调入仓管员： (transfer)
    TKWButton *KWStockUp = nullptr;     // 导入备货商品 (purchase-in)
    QGridLayout *HeadLayout = nullptr;  // where a form adds its own head controls
    THouseGrid *cxGrid1 = nullptr;      // the lines
    TKWButton *KWBMod = nullptr;
    TKWButton *KWBAdd = nullptr;
    TKWButton *KWBDel = nullptr;
    TKWButton *KWBCancel = nullptr;
    TKWButton *KWBOk = nullptr;
    TStockDocQuery *QueryPage = nullptr; // " 单据查询 "

    // The line list (dxMemGoods).
    QList<TStockDocLine> Lines;
    // The supplier last picked ('' when none).
    QString SupplierId;

    // True when a depot and a keeper are chosen; else the message and the focus.
    bool ValidateDocumentHead();
    // The document's date: the one the date edit shows once it reads as a whole date.
    QDate DocumentDate() const;
    // The next free number of the date in KWDate into KWLID; the memo and the supplier cleared.
    void NewDocumentNumber();
    // Saves through the kind's save; true when saved (the list emptied, the next number drawn).
    bool SaveDocument();
    // Shows the list again after a change (grid, footer).
    void RefreshLines();

    void KWBAddClick();
    void KWBModClick();
    void KWBDelClick();
    virtual void KWBOkClick();
    // "关闭": closes the form (through the close request).
    virtual void KWBCancelClick();
    // The supplier picker: the chosen supplier's name shown, its id kept.
    void KWProvideBtnClick();
    // The depot picked: remembered, and the lines' stock figures read for it.
    void KWCDepotChange();
    // The lines' stock figures as the chosen depot holds them now.
    void RefreshStockFigures();
    // The index of the focused line; -1 when none.
    int CurrentLine() const;

protected:
    // The head as the controls hold it; a form adds its own persons and depots.
    virtual void FillHead(TStockDocHead &head) const;
    // The control a refusal focuses; a form maps its own.
    virtual QWidget *FieldControl(TStockDocField field) const;
    // Prepares the line dialog of the kind, adding (`add`) or modifying.
    virtual void PrepareLineDialog(TStockLineDialog &dialog, bool add);
    // The question before a line is removed.
    virtual QString DeleteQuestion(const TStockDocLine &line) const;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // `action` as a slot: whatever it throws is shown, never let out of the slot.
    static void Act(const std::function<void()> &action);

private:
    void PlaceHead();
    void RestoreHeadChoices();
    // Lists the staff in service in the four people combos again, keeping each choice that is
    // still listed: one deleted or stopped on another station is no longer offered.
    void FillPeople();
    void Remember(TKWComboBox *box);

    TStockDocKindInfo m_kind;
    TStockLineModel *m_lines = nullptr;
    QDate m_numberDate; // the date the number shown was drawn for
};
