#pragma once

// "库存查询": the stock per depot and goods with its value, filtered by goods type, depot and a
// goods text; a double-click opens "库存变动明细", every movement of that goods in a range from
// the movement ledger (StockLedger and the counts, losses and overflows). Both read only.

#include "reports/forms/reportform.h"
#include "stock/core/stockviews.h"

class QKeyEvent;
class QLabel;
class QMenu;
class QWidget;
class TKWPopupEdit;
class TKWTreeView;

class TStockLevelsQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TStockLevelsQuery(QWidget *parent = nullptr);

    TKWPopupEdit *KWType = nullptr; // 类别：
    TKWTreeView *TypeTree = nullptr;
    QPushButton *TypeOk = nullptr;     // 确定
    QPushButton *TypeCancel = nullptr; // 取消
    TKWComboBox *KWCDepot = nullptr;   // 仓库：
    TKWEdit *KWEGoods = nullptr;       // 商品信息：
    TReportGrid *cxGrid1 = nullptr;

    // The type ids the list is narrowed to; empty: every type.
    QStringList TypeFilter() const { return m_types; }
    // Takes the tree's selected node as the type ("确定", a double-click in the tree).
    void ChooseType();
    // Opens the ledger of the current row modally.
    void OpenLedger();

protected:
    void FirstShown() override;
    void RunQuery() override;

private:
    QStringList m_types;
};

class TStockMovesQuery : public TReportForm {
    Q_OBJECT
public:
    explicit TStockMovesQuery(QWidget *parent = nullptr);

    QLabel *lblGoodsId = nullptr;    // hidden
    QLabel *lblGoodsName = nullptr;  // hidden
    TKWComboBox *KWCDepot = nullptr; // 仓库：
    TKWPNGButton *btnSource = nullptr;
    QMenu *SourceMenu = nullptr; // one entry per source
    TReportGrid *cxGrid1 = nullptr;

    // The goods, and the depot list copied from the stock query with `depotText` chosen.
    void Prepare(const QString &goodsId, const QString &goodsName, const TKWComboBox *depots, const QString &depotText);
    // The ledger of one source (All: the whole ledger).
    void QuerySource(TLedgerSource source);

protected:
    void FirstShown() override;
    void RunQuery() override;

private:
    TLedgerSource m_source = TLedgerSource::All;
};
