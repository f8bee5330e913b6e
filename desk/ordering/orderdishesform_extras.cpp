// The ordering form's returns, gifts, custom dishes, cooking notes and set meals: each opens
// its dialog and hands the answer to the work without a window; an error is shown for the one
// action and the form stays open.
#include "desk/ordering/orderdishesform.h"
#include "desk/ordering/customdishform.h"
#include "desk/ordering/disposedishdialog.h"
#include "desk/ordering/dishnotesform.h"
#include "desk/ordering/setmealitemsform.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/rights.h"
#include "foundation/telling.h"

#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>

// The lists are read again after a failed return too, since Guarded shows the EHallError and
// swallows it. A log entry that could not be written is told through TellFailure and does not
// count as a failed return.
void TOrderDishesForm::ReturnDish(const TOrderLine &line)
{
    TDisposeDishDialog dialog(this);
    dialog.Setup(TDishDisposalKind::Return, line);
    // An accepted dialog with a quantity of zero or less is treated like a cancelled one: nothing
    // is written or reread.
    if (dialog.exec() != QDialog::Accepted || dialog.Disposal().Quantity <= Money())
        return;
    Guarded([&] { TellFailure(ReturnLine(m_bill.BillId, line, dialog.Disposal()).LogFailure); });
    RefreshBillLines();
    RefreshReturnedLines();
    SearchGoodsList();
}

// Works both ways on the current line: state 2 asks for a confirmation and takes the gift back,
// another state opens the disposal dialog. The right is checked before the split, so both
// directions need it.
void TOrderDishesForm::GiftDish()
{
    TOrderLine line;
    // A disabled button sends no clicks, so this test matters for callers that do not come through
    // the button.
    if (!bt_Gift->isEnabled() || !CurrentLine(line))
        return;
    if (!HasFrontRight(FrontRight::GiftDish)) {
        ShowTipBox(kRightsRefusedText);
        return;
    }
    if (line.State == 2) {
        if (ShowConfirmDlg(QStringLiteral("确认将 [") + line.GoodsId + QStringLiteral("]") + line.GoodsName
                           + QStringLiteral(" [退赠] 吗?"))
            != 1)
            return;
        Guarded([&] { TellFailure(TakeGiftBack(m_bill.BillId, line).LogFailure); });
    } else {
        TDisposeDishDialog dialog(this);
        dialog.Setup(TDishDisposalKind::Gift, line);
        if (dialog.exec() != QDialog::Accepted)
            return;
        Guarded([&] { TellFailure(GiftLine(m_bill.BillId, line, dialog.Disposal()).LogFailure); });
    }
    RefreshBillLines();
}

void TOrderDishesForm::AddCustomDish()
{
    // Starts false so that a lookup that throws also ends here, without opening the dialog.
    bool available = false;
    Guarded([&] { available = HasCustomGoods(); });
    if (!available) {
        ShowInfoDlg(QStringLiteral("没有找到[可自定义名称和价格]的菜品,该功能不能使用!"));
        return;
    }
    TCustomDishForm dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Guarded([&] { AddCustomLine(m_bill.BillId, m_bill.Waiter, dialog.Dish()); });
    RefreshBillLines();
}

void TOrderDishesForm::EditLineNote()
{
    TOrderLine line;
    if (!bt_Memo->isEnabled() || !CurrentLine(line))
        return;
    TDishNotesForm dialog(this);
    dialog.Setup(m_bill.BillId, line.GoodsName, SplitLineNote(line.Memo));
    // Accepting with no entries leaves the stored note untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.Entries().isEmpty())
        return;
    Guarded([&] {
        TellFailure(
            SetLineNote(m_bill.BillId, line.Id, line.GoodsName, JoinLineNote(dialog.Entries()), dialog.TickedNames()));
    });
    RefreshBillLines();
}

// The dialog writes the meal to the bill itself, so its result is not examined and the lines are
// simply read again afterwards.
void TOrderDishesForm::OrderSetMeal()
{
    const QModelIndex index = grd_Meal->View()->currentIndex();
    if (!index.isValid())
        return;
    // The grid shows m_meals through a proxy, so the view's row must be mapped back before it can
    // index the query.
    const int row = grd_Meal->Proxy()->mapToSource(index).row();
    const auto value = [&](const char *field) {
        return m_meals.Value(row, m_meals.FieldIndex(QString::fromUtf8(field)));
    };
    TSetMealOrder order;
    order.BillId = m_bill.BillId;
    order.Waiter = m_bill.Waiter;
    order.OperatorText = gOperator;
    order.MealId = value("sMealID").toString();
    order.MealName = value("sMealName").toString();
    order.MealPrice = Money::FromVariant(value("sPrice"));
    order.Limited = value("sLimitedMeal").toInt() == 1;
    TSetMealItemsForm dialog(this);
    dialog.Setup(order);
    dialog.exec();
    RefreshBillLines();
}
