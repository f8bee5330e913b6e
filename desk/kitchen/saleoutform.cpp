/*
 * Asks before a sold-out goods is added; an empty question lets it through without a dialog.
 */
#include "desk/kitchen/saleoutform.h"

#include "core/prompts.h"
#include "service/saleout.h"

bool ConfirmSoldOutGoods(const QString &goodsId, const QString &goodsName, const QSqlDatabase &db)
{
    const QString question = SoldOutQuestion(goodsId, goodsName, db);
    return question.isEmpty() || ShowConfirmDlg(question) != prOK;
}
