/*
 * Lists the goods with their points in a grid and opens a name dialog to add or change one. The
 * constructor sets up the columns and OpenRows supplies their rows, so the field names in both
 * have to match. AddClick, EditClick and DeleteClick each check the member right before anything
 * else and reload the list only after the change went through.
 */
#include "members/exchangegoodsform.h"

#include "core/officesql.h"
#include "core/prompts.h"
#include "controls/kwnumericedit.h"
#include "controls/kwedit.h"
#include "foundation/namedialog.h"
#include "service/pointsexchange.h"

namespace {

// The member right of the exchange goods.
constexpr int kGoodsRight = 14;

} // namespace

TExchangeGoodsForm::TExchangeGoodsForm(QWidget *parent)
    : TMemberListPage(QStringLiteral("兑换商品"), QStringLiteral("F_ExchangeGoods.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_ExchangeGoods"));
    TGridColumn id = GridColumn(QStringLiteral("eId"), QStringLiteral("兑换商品编号"), 100);
    id.Footer = TGridColumn::fkCount;
    id.CountFormat = QStringLiteral("共有##0条记录");
    cxGrid1->SetColumns({id, GridColumn(QStringLiteral("eGoodsName"), QStringLiteral("兑换商品名称"), 200),
                         GridColumn(QStringLiteral("eIntegral"), QStringLiteral("所需积分"), 90)});
}

void TExchangeGoodsForm::OpenRows(TQuery &query)
{
    OpenParams(query, QSqlDatabase(),
               QStringLiteral("select eId, eGoodsName, eIntegral from ExchangeGoods order by eId"));
}

void TExchangeGoodsForm::AddClick()
{
    if (!MemberActionAllowed(kGoodsRight))
        return;
    TNameDialog dialog(this);
    dialog.EditMode = 41;
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TExchangeGoodsForm::EditClick()
{
    // The right is checked first, so without it the test for a current row is not even reached.
    if (!MemberActionAllowed(kGoodsRight) || !HasRow())
        return;
    TNameDialog dialog(this);
    dialog.EditMode = 42;
    dialog.EditId = Current(QStringLiteral("eId"));
    dialog.KWEdit1->setText(Current(QStringLiteral("eGoodsName")));
    dialog.KWIntEdit1->setText(Current(QStringLiteral("eIntegral")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    Reload();
    // The id is searched for in the reloaded rows, because the edit may have changed both name and
    // points.
    Locate(QStringLiteral("eId"), dialog.EditId);
}

void TExchangeGoodsForm::DeleteClick()
{
    if (!MemberActionAllowed(kGoodsRight) || !HasRow())
        return;
    if (ShowConfirmDlg(QStringLiteral("您确认要删除您所选的兑换商品吗？")) != prOK)
        return;
    // After a failure the list is not reloaded, so the rows on screen stay as they were.
    if (ReportingFailure([this] { DeleteExchangeGoods(Current(QStringLiteral("eId"))); }))
        Reload();
}
