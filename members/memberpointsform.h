#pragma once

// The member points view `TMemberPointsForm` and the exchange dialog `TPointsExchangeDialog`
// that only it opens.

#include "members/memberqueryform.h"
#include "service/pointsexchange.h"
#include "foundation/listpage.h"

class QLabel;
class TKWComboBox;
class TKWDateEdit;
class TKWIntEdit;
class TKWMemo;

class TPointsExchangeDialog : public TEditDialog {
    Q_OBJECT
public:
    // The goods on offer (at least one).
    explicit TPointsExchangeDialog(const QList<TExchangeGoods> &goods, QWidget *parent = nullptr);

    QLabel *lblCardNo = nullptr;        // 会员编号：
    QLabel *lblName = nullptr;          // 会员姓名：
    QLabel *lblPointsLeft = nullptr;    // 剩余积分：
    QLabel *lblPointsUsed = nullptr;    // 已用积分：
    TKWComboBox *KWComboBox1 = nullptr; // 兑换物品
    TKWIntEdit *KWIntEdit1 = nullptr;   // 抵扣积分
    TKWDateEdit *KWDateEdit1 = nullptr; // 兑换日期
    TKWMemo *KWMemo1 = nullptr;         // 备注

protected:
    bool Save() override;
};

// The member points view: a frame form whose one action of its own is the exchange.
class TMemberPointsForm : public TMemberQueryForm {
    Q_OBJECT
public:
    explicit TMemberPointsForm(QWidget *parent = nullptr);

    TKWIntEdit *KWIntEdit1 = nullptr; // 积分范围
    TKWIntEdit *KWIntEdit2 = nullptr; // 到
    QLabel *Label1 = nullptr;         // above the exchanges
    TReportGrid *cxGrid2 = nullptr;   // 相关会员兑换信息
    TKWPNGButton *btnExchange = nullptr;

    void ExchangeClick();

protected:
    void RunMemberQuery() override;
    // The members are listed when the view first shows.
    void FirstShown() override;

private:
    // The label over the current member's exchanges.
    void ShowMember();
};
