#pragma once

// The timed-promotion list "商品限时促销设置" (filter bar, promotions above, the current one's
// goods below; audit, switch on and off) and its dialog "商品限时促销添加" / "商品限时促销修改".

#include "foundation/listpage.h"
#include "office/core/promotions.h"

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QRadioButton;
class QTimeEdit;
class QVBoxLayout;
class TGoodsPicker;
class TGoodsSelection;
class TKWButton;
class TKWComboBox;
class TKWDateEdit;
class TKWEdit;
class TKWFloatEdit;
class TKWIntEdit;
class TQuickRangeButton;

class TPromotionDialog : public TBaseForm {
    Q_OBJECT
public:
    // Adds a promotion, or changes `promotion` (its number stays).
    TPromotionDialog(TEditKind mode, const TPromotion &promotion = TPromotion(), QWidget *parent = nullptr);

    TEditKind Mode = TEditKind::Add;
    TKWDateEdit *KWDateEdit1 = nullptr, *KWDateEdit2 = nullptr;
    QTimeEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr; // 按周, 按月
    QCheckBox *KWCheckBox[7] = {};                                 // 周一 .. 周日
    TKWIntEdit *KWIntEdit1 = nullptr;                              // 每月 .. 日
    TKWComboBox *KWComboBox1 = nullptr;                            // 执行餐厅
    TKWIntEdit *KWIntEdit2 = nullptr;                              // 优先级
    TGoodsPicker *Picker = nullptr;
    TKWButton *btnAdd = nullptr, *btnRemove = nullptr;
    TGoodsSelection *Selected = nullptr;
    TKWFloatEdit *KWFloatEdit3 = nullptr, *KWFloatEdit1 = nullptr, *KWFloatEdit2 = nullptr;
    TKWButton *btnSetRate = nullptr, *btnSetTotal = nullptr, *btnSetPerBill = nullptr;
    TKWButton *btnSave = nullptr, *btnCancel = nullptr;

    // The promotion as the dialog shows it.
    TPromotion Promotion() const;
    QString SavedId() const { return m_id; }
    void AddGoods();
    void SaveClick();

private:
    // The constructor's parts, in the order it runs them.
    QGroupBox *BuildRulesBox();
    QHBoxLayout *BuildWeekRow(QGroupBox *box);
    QHBoxLayout *BuildGoodsChoice();
    QGroupBox *BuildSelectionBox();
    void BuildButtons(QVBoxLayout *layout);
    void ConnectControls();
    void LoadRooms();
    void ShowPromotion(TEditKind mode, const TPromotion &promotion);

    void RuleChanged();
    QString m_id;
};

class TPromotionsForm : public TListPage {
    Q_OBJECT
public:
    explicit TPromotionsForm(QWidget *parent = nullptr);

    TKWDateEdit *KWDateEdit1 = nullptr, *KWDateEdit2 = nullptr;
    TQuickRangeButton *SpeedButton1 = nullptr;
    TKWComboBox *KWComboBox1 = nullptr; // 状态
    TKWEdit *KWEdit1 = nullptr;         // 限时促销单编号查询
    TKWButton *BitBtn1 = nullptr;       // 查询
    // The toolbar, by name: KWPNGButton6 添加, 5 修改, 4 删除, 3 审核, 2 启用, 1 停止, 8 关闭.
    TKWPNGButton *AuditButton = nullptr, *SwitchOnButton = nullptr, *SwitchOffButton = nullptr;
    THouseGrid *cxGrid2 = nullptr;

    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void AuditClick();
    void SwitchClick();

protected:
    void OpenRows(TQuery &query) override;

private:
    void CurrentChanged();
    void Requery(const QString &locate);
    QAction *m_switchAction = nullptr;
};
