#pragma once

// The line dialog of every stock document ("…商品__添加" / "…商品__修改"): pick a goods from
// the list, type quantity and price, accept; the line goes straight into the caller's lines.
// The caller prepares it (caption, state, kind marker, lines, depot, which parts show) and
// shows it modally.

#include "core/sqlhelper.h"
#include "foundation/baseform.h"
#include "stock/core/stockdocs.h"

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QWidget;
class THouseGrid;
class TKWButton;
class TKWEdit;
class TKWFloatEdit;

class TStockLineDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TStockLineDialog(QWidget *parent = nullptr);
    ~TStockLineDialog() override;

    THouseGrid *cxGrid1 = nullptr;         // the goods
    TKWEdit *KWEdit1 = nullptr;            // 查找
    QWidget *FilterPanel = nullptr;        // the two check boxes
    QCheckBox *KWDosage = nullptr;         // 只显示配料
    QCheckBox *KWOther = nullptr;          // 只显示单品
    QLabel *lblName = nullptr;             // the picked goods' name
    TKWFloatEdit *KWFGoodsNum = nullptr;   // 数量
    TKWFloatEdit *KWFGoodsPrice = nullptr; // 单价
    QLabel *lblPrice = nullptr;
    TKWButton *KWBOK = nullptr;     // caption set by the caller
    TKWButton *KWBCancel = nullptr; // 取消

    TEditKind LineEdit = TEditKind::Add;
    // A requisition out or a transfer: a changed line closes the dialog.
    bool TakesOutOfDepot = false;
    QList<TStockDocLine> *TargetLines = nullptr;
    int TargetRow = -1; // the caller's focused line (Modify)
    QString DepotId;
    // The goods list of a line changed (the caller's); adding reads the depot's
    // stock goods under the check boxes and shows those the search text finds.
    std::function<void(TQuery &)> ModGoodsQuery;
    // Called after each line accepted (the caller refreshes its grid and sums).
    std::function<void()> LinesChanged;

    // Shows or hides the "当前库存" column.
    void SetStockColumnVisible(bool visible);
    void SetPriceVisible(bool visible);
    // Reads the goods list again (the first goods is picked).
    void OpenGoods();
    // Shows the goods read that the search text finds, without reading again (each keystroke).
    void ShowMatches();
    // The picked goods, quantity and price of a line being modified.
    void StartWith(const TStockDocLine &line);
    // The picked goods' id; empty when none.
    QString PickedGoods() const { return m_goodsId; }
    // Checks and writes the line; true when a line was added or changed.
    bool AcceptLine();

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void TakeCurrentGoods();
    void ResetEntry();
    void CheckFilter(QCheckBox *box);

    TQuery m_goods;                    // the list as last read
    QList<QStringList> m_plain;        // each row's number and name, as the search compares them
    QStringList m_codes;               // each row's quick code
    bool m_searched = false;           // the list read is the one the search text narrows
    std::optional<QList<int>> m_shown; // the rows of m_goods the grid shows

    QString m_goodsId;
    QString m_unit;
    QString m_spec;
    Money m_stock;
};
