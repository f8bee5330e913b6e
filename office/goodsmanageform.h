#pragma once

// The goods manager "商品管理": the type tree on the left (add beside, add below, rename,
// delete, search by name) and the goods grid on the right (add, edit, delete, search, the
// sellable filters, export, the workbook import). A tab of the back office.

#include "foundation/baseform.h"
#include "core/latestread.h"

#include "office/core/goods.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidgetItem;
class THouseGrid;
class TKWTreeView;

class TGoodsManageForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TGoodsManageForm(QWidget *parent = nullptr);

    QPushButton *btnTypeAdd = nullptr, *btnTypeEdit = nullptr, *btnTypeDelete = nullptr;
    QLineEdit *edtTypeSearch = nullptr;
    TKWTreeView *tvType = nullptr;
    QMenu *pmType = nullptr;
    QPushButton *btnAdd = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnDosage = nullptr;
    QPushButton *btnLabel = nullptr, *btnImport = nullptr, *btnClose = nullptr, *btnQuery = nullptr;
    QLineEdit *edtSearch = nullptr;
    QCheckBox *chkNotSell = nullptr, *chkSell = nullptr;
    THouseGrid *grdGoods = nullptr;
    QMenu *pmGoods = nullptr;

    // Reloads the tree from GType and expands it; the root is selected.
    void LoadTypes();
    // Lists the goods of the selected node (all for the root).
    void ListByTree();
    void Search();
    void AddType(bool below);
    void EditType();
    void DeleteType();
    void AddGoods();
    void EditGoods();
    void DeleteGoods();
    void ImportGoods();
    // "配料设置" of the current goods.
    void EditDosage();
    // The label preview over the goods the grid lists, and the label settings.
    void PreviewLabels();
    void LabelSettings();
    // The goods number of the grid's current row; "" when the grid is empty.
    QString CurrentGoodsId() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Down in the type search moves into the tree.
    void FormKeyDown(QKeyEvent *event) override;

private:
    int SelectedTypeId() const;
    void ShowGoods(const TGoodsFilter &filter, const QString &positionOn = QString());
    void RunGoodsDialog(bool adding);
    void TypeSearchChanged(const QString &text);
    void TypeEdited(QTreeWidgetItem *node);

    bool m_loading = false;
    TGoodsFilter m_filter;
    TLatestRead m_list; // the goods listed, read aside
};

void RegisterGoodsForms();
