/*
 * Turns the rows of a goods sheet into GoodsInfo rows. SheetColumns proposes which sheet column
 * feeds which field, ImportGoods takes the settled assignment and writes everything in one
 * transaction, and GoodsImportMessage words its result. A field is known throughout by its index
 * in GoodsImportFields, which the Field enum repeats. Rows whose number is taken are skipped and
 * reported, while a bad number or a missing name throws and undoes the whole import.
 */
#include "office/core/goodsimport.h"

#include "core/docnumber.h"
#include "core/money.h"
#include "core/sqlhelper.h"

#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

// The order is fixed: the Field enum, the values of a row in ImportGoods and the preset columns
// all use these positions.
const QStringList &GoodsImportFields()
{
    static const QStringList fields{
        QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("商品类型"),
        QStringLiteral("商品简码"), QStringLiteral("商品单位"), QStringLiteral("商品规格型号"),
        QStringLiteral("库存上限"), QStringLiteral("库存下限"), QStringLiteral("期初库存"),
        QStringLiteral("生产厂商"), QStringLiteral("进货价格"), QStringLiteral("销售价格"),
        QStringLiteral("商品备注")};
    return fields;
}

QList<TSheetColumn> SheetColumns(const TSheetCells &rows)
{
    QList<TSheetColumn> columns;
    // The first empty heading ends the list, so a column to the right of a gap is not offered. Row
    // 1, the first below the headings, supplies the sample value.
    for (int c = 0; c < kImportColumnLimit && !rows.Cell(0, c).isEmpty(); ++c) {
        const QString header = rows.Cell(0, c);
        TSheetColumn column{header, rows.Cell(1, c)};
        // A column is preset only when its heading stands at the field's own position. The same
        // heading elsewhere is listed but left unticked.
        if (c < GoodsImportFields().size() && header == GoodsImportFields()[c]) {
            column.Field = c;
            column.Ticked = true;
        }
        columns << column;
    }
    return columns;
}

namespace {

enum Field { fId, fName, fType, fJm, fUnit, fSpec, fUpper, fLower, fStart, fManufact, fCost, fSell, fMemo };

// Column letters as the sheet shows them: 0 gives "A", 26 gives "AA".
QString ColumnName(int column)
{
    QString name;
    // There is no digit for zero in this numbering, hence the n - 1 in both places. Column 27
    // starts with n = 28, which gives "B" and leaves n = 1, which puts "A" in front: "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

} // namespace

QString GoodsImportMessage(const TGoodsImportResult &result)
{
    if (result.Skipped.isEmpty())
        return QStringLiteral("导入成功！共导入%1条商品。").arg(result.Inserted);
    return QStringLiteral("共导入%1条商品，跳过%2行：\n").arg(result.Inserted).arg(result.Skipped.size())
           + result.Skipped.join(QLatin1Char('\n'));
}

// `columnOfField` gives the sheet column of each field; a negative or absent entry leaves the
// field empty. Row 0 holds the headings, so goods start at row 1, and messages show r + 1, the row
// as the sheet counts it.
TGoodsImportResult ImportGoods(const TSheetCells &rows, const QList<int> &columnOfField, QSqlDatabase db)
{
    TSqlHelper helper(ConnectionOrGlobal(db));
    helper.BeginTrans();
    try {
        // The lock every drawing of a type id takes; held to the end of the import.
        LockCodeDrawing(helper.Connection(), QStringLiteral("tID"), QStringLiteral("GType"));
        // Held like the type lock, so that another drawing of goods numbers under this key waits
        // and cannot get the same code.
        LockCodeDrawing(helper.Connection(), QStringLiteral("gID"), QStringLiteral("GoodsInfo"));
        TQuery q;
        // Only numbers of one to three digits count: among "007", "A12" and "1005" the highest is
        // 7. The pattern also keeps the cast away from texts that are no integer.
        helper.OpenQuery(q, QStringLiteral("select coalesce(max(cast(trim(gID) as integer)), 0) from GoodsInfo "
                                           "where trim(gID) ~ '^[0-9]{1,3}$'"));
        int lastCode = q.Fields(0).AsInteger();
        helper.OpenQuery(q, QStringLiteral("select coalesce(max(tID), 0) from GType"));
        int lastType = q.Fields(0).AsInteger();
        QHash<QString, int> typeIds;
        QHash<QString, qsizetype> sheetRowOfId; // the sheet row each number was first taken from
        TGoodsImportResult result;
        for (int r = 1; r < rows.RowCount(); ++r) {
            QString v[13];
            bool any = false;
            for (int f = 0; f < 13; ++f) {
                const int c = columnOfField.value(f, -1);
                v[f] = c >= 0 ? rows.Cell(r, c).trimmed() : QString();
                any = any || !v[f].isEmpty();
            }
            if (!any)
                continue; // a blank line of the sheet
            Money numbers[5];
            const Field numberFields[] = {fUpper, fLower, fStart, fCost, fSell};
            // An empty cell leaves its Money at zero. The order of numberFields decides what
            // numbers[0] to numbers[4] mean where they are bound below.
            for (int k = 0; k < 5; ++k) {
                const Field f = numberFields[k];
                if (!v[f].isEmpty() && !Money::TryParse(v[f], numbers[k]))
                    throw std::runtime_error(QStringLiteral("第%1行%2列(%3)的\"%4\"不是有效的数字")
                                                 .arg(r + 1)
                                                 .arg(ColumnName(columnOfField[f]), GoodsImportFields()[f], v[f])
                                                 .toStdString());
            }
            // A goods without a name would be a blank line at the front desk.
            if (v[fName].isEmpty())
                throw std::runtime_error(QStringLiteral("第%1行的商品名称为空").arg(r + 1).toStdString());
            // Padded to three digits, so after 7 comes "008". A drawn number passes the same tests
            // as one from the sheet.
            if (v[fId].isEmpty())
                v[fId] = QStringLiteral("%1").arg(++lastCode, 3, 10, QLatin1Char('0'));
            const QString row = QStringLiteral("第%1行：商品编号%2").arg(r + 1).arg(v[fId]);
            if (sheetRowOfId.contains(v[fId])) {
                result.Skipped << row + QStringLiteral("与第%1行重复").arg(sheetRowOfId.value(v[fId]) + 1);
                continue;
            }
            // Noted before the look into the database, so a repeat of a number that already exists
            // there is reported as a repeat within the sheet.
            sheetRowOfId.insert(v[fId], r);
            TQuery exists;
            helper.OpenQueryParams(exists, QStringLiteral("select 1 from GoodsInfo where gID = :id"),
                                   {TParameterMap(QStringLiteral("id"), v[fId])});
            if (!exists.IsEmpty()) {
                result.Skipped << row + QStringLiteral("已经存在");
                continue;
            }
            // Reached only by rows that will be inserted, so a skipped row creates no type. Each
            // name is looked up once per import, and of several types with the same name the
            // lowest id is taken.
            if (!typeIds.contains(v[fType])) {
                TQuery type;
                helper.OpenQueryParams(
                    type, QStringLiteral("select tID from GType where trim(tName) = :name order by tID limit 1"),
                    {TParameterMap(QStringLiteral("name"), v[fType])});
                if (type.IsEmpty()) {
                    // A name without a type gets a new one at the top of the tree, under parent 0.
                    helper.SetSql(
                        QStringLiteral("insert into GType (tID, tName, tParentID, tRebate) values (:id, :name, 0, 1)"));
                    helper.Parameters().ParamByName(QStringLiteral("id")).Value = ++lastType;
                    helper.Parameters().ParamByName(QStringLiteral("name")).Value = v[fType];
                    helper.ExecSql();
                    typeIds.insert(v[fType], lastType);
                } else {
                    typeIds.insert(v[fType], type.Fields(0).AsInteger());
                }
            }
            helper.SetSql(QStringLiteral(
                "insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSpec, gStockUpper, gStockLower, gStockStart, "
                "gStockNum, gUseStock, gManufact, gMemo, gStockM, gSellM, gUseDeduct, gIsDosage, gPrint1, gPrint2, "
                "gPrint3, gModPrice, gUseCookRoom, gIsSell) values (:id, :type, :name, :jm, :unit, :spec, :upper, "
                ":lower, :start, 0, 0, :manufact, :memo, :cost, :sell, 0, 0, '', '', '', 0, 0, 1)"));
            TParams &p = helper.Parameters();
            p.ParamByName(QStringLiteral("id")).Value = v[fId];
            p.ParamByName(QStringLiteral("type")).Value = typeIds.value(v[fType]);
            p.ParamByName(QStringLiteral("name")).Value = v[fName];
            p.ParamByName(QStringLiteral("jm")).Value = v[fJm];
            p.ParamByName(QStringLiteral("unit")).Value = v[fUnit];
            p.ParamByName(QStringLiteral("spec")).Value = v[fSpec];
            p.ParamByName(QStringLiteral("upper")).Value = QVariant::fromValue(numbers[0]);
            p.ParamByName(QStringLiteral("lower")).Value = QVariant::fromValue(numbers[1]);
            p.ParamByName(QStringLiteral("start")).Value = QVariant::fromValue(numbers[2]);
            p.ParamByName(QStringLiteral("manufact")).Value = v[fManufact];
            p.ParamByName(QStringLiteral("memo")).Value = v[fMemo];
            p.ParamByName(QStringLiteral("cost")).Value = QVariant::fromValue(numbers[3]);
            p.ParamByName(QStringLiteral("sell")).Value = QVariant::fromValue(numbers[4]);
            helper.ExecSql();
            ++result.Inserted;
            // A number of the sheet among the short codes moves the next drawn code past it.
            static const QRegularExpression shortCode(QStringLiteral("^[0-9]{1,3}$"));
            // After "120" a row without a number gets "121", while "1005" leaves the sequence
            // alone.
            if (shortCode.match(v[fId]).hasMatch())
                lastCode = qMax(lastCode, v[fId].toInt());
        }
        helper.CommitTrans();
        return result;
    } catch (...) {
        // Takes back the types created on the way as well as the goods.
        helper.RollbackTrans();
        throw;
    }
}
