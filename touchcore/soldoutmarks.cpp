/*
 * Writes a dish's sold-out mark and its daily price, and reads the goods for the detail rows and
 * the sold-out tiles. Each writer does its work inside RunBillTransaction, passing the same
 * connection to every statement, so that a failure part way leaves nothing half written. The two
 * readers run one query each and return plain lists, which are empty when no goods match.
 */
#include "touchcore/soldoutmarks.h"

#include "core/bounds.h"
#include "core/textutil.h"
#include "service/billguard.h"
#include "service/marketprice.h"
#include "service/saleout.h"
#include "touchcore/resstr.h"

void SetSoldOut(const QString &goodsId, bool soldOut)
{
    const QSqlDatabase db = GlobalConnection();
    RunBillTransaction(db, [&] {
        // Mark and limit change together: if the delete fails, the cleared mark is rolled back
        // too, so the dish does not return to sale with its old limit still in SaleOut.
        SetTempSaleOut({goodsId}, soldOut, db);
        if (!soldOut)
            ExecSqlOn(db, QStringLiteral("delete from SaleOut where GoodsID = :id"), {{QStringLiteral("id"), goodsId}});
    });
}

void SetMarketPrice(const QString &goodsId, const QString &text)
{
    Money price;
    // Parsed before the transaction begins, so a mistyped price takes no lock on the goods. The
    // refusal quotes the text as it was typed, spaces included.
    if (!Money::TryParse(text.trimmed(), price))
        throw ERefused(QStringLiteral("[") + text + QStringLiteral("]不是有效的价格!"));
    const QSqlDatabase db = GlobalConnection();
    RunBillTransaction(db, [&] {
        // Name and unit are written back as they stand under the row's lock.
        const TQuery goods =
            OpenSqlOn(db, QStringLiteral("select gName, gUnit, gSellM from GoodsInfo where gID = :id for update"),
                      {{QStringLiteral("id"), goodsId}});
        if (goods.IsEmpty())
            throw ERefused(ResText(QStringLiteral("DishIDNotFind")));
        TMarketPriceRow row;
        row.GoodsId = goodsId;
        row.OldName = row.NewName = goods.Value(0, 0).toString();
        row.OldUnit = row.NewUnit = goods.Value(0, 1).toString();
        // Read under the same lock, so this is the price being replaced even when another station
        // changed it a moment earlier.
        row.OldPrice = Money::FromVariant(goods.Value(0, 2));
        row.NewPrice = price;
        SaveMarketPrices({row}, db);
    });
}

QList<QPair<QString, QString>> GoodsDetailRows(const QString &goodsId, const QString &figure)
{
    const TQuery goods =
        OpenSqlOn(GlobalConnection(),
                  QStringLiteral("select gID, gName, gSpecNum, gSpec, gSpec2, gSpec3, gSpec4, gSpec5, "
                                 "gSellM, gSellM2, gSellM3, gSellM4, gSellM5 from GoodsInfo where gID = :id"),
                  {{QStringLiteral("id"), goodsId}});
    QList<QPair<QString, QString>> rows;
    if (goods.IsEmpty())
        return rows;
    // Columns are addressed by position, and the arithmetic below relies on the order of the
    // select: gSpec to gSpec5 are 3 to 7, gSellM to gSellM5 are 8 to 12.
    const auto value = [&](int column) { return goods.Value(0, column).toString().trimmed(); };
    rows.append({ResText(QStringLiteral("R001")), value(0)});
    rows.append({ResText(QStringLiteral("R002")), value(1)});
    const QString specs = value(2);
    for (int i = 0; i < specs.size(); ++i) {
        const QChar c = specs.at(i);
        // The first character stands for gSpec/gSellM; the others name gSpec2..gSpec5.
        const int n = i == 0 ? 1 : c.digitValue();
        // With specs "13" the second character gives n = 3, so its name is column 5 (gSpec3) and
        // its price column 10 (gSellM3). A character that is no digit gives -1; its two rows still
        // appear, with empty values.
        const bool known = n >= 1 && n <= 5;
        rows.append({ResFormat(QStringLiteral("R003"), {QString(c)}), known ? value(2 + n) : QString()});
        rows.append({ResFormat(QStringLiteral("R004"), {QString(c)}),
                     known ? PlainNumberText(Money::FromVariant(goods.Value(0, 7 + n))) : QString()});
    }
    // The figure is compared as text: empty, exactly "0", or anything else, which is shown behind
    // the R008 label.
    QString state;
    if (figure.isEmpty())
        state = ResText(QStringLiteral("R006"));
    else if (figure == QStringLiteral("0"))
        state = ResText(QStringLiteral("R007"));
    else
        state = ResText(QStringLiteral("R008")).trimmed() + QLatin1Char(' ') + figure;
    rows.append({ResText(QStringLiteral("R005")), state});
    return rows;
}

QList<TSoldOutTile> LoadSoldOutTiles()
{
    // Only the mark counts here; a dish that merely has a quantity limit in SaleOut is not listed.
    const TQuery goods = OpenSqlOn(
        GlobalConnection(), QStringLiteral("select gID, gName, gSellM from GoodsInfo where gSaleOut = 1 order by gID"));
    QList<TSoldOutTile> tiles;
    for (int r = 0; r < goods.RecordCount(); ++r)
        tiles << TSoldOutTile{goods.Value(r, 0).toString().trimmed(), goods.Value(r, 1).toString().trimmed(),
                              Money::FromVariant(goods.Value(r, 2))};
    return tiles;
}
