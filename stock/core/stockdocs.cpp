#include "stock/core/stockdocs.h"

#include "core/datamodule.h"
#include "core/docnumber.h"
#include "core/moneymath.h"
#include "core/rights.h"
#include "core/sqlstate.h"
#include "service/billguard.h"

#include <QHash>
#include <QSet>
#include <QStringList>

TStepHook<TStockSaveStep> gStockSaveStepHook;

namespace {

TStockFigure Figure(Money n, Money p)
{
    return {n, n.IsZero() ? Money() : p};
}

Money NotNegative(Money cost)
{
    return cost < Money() ? Money() : cost;
}

// The cost of n = held + q at price c: the moving average, or the cost held when the average
// would be below 0.
Money Average(const TStockFigure &held, Money q, Money c, Money n)
{
    const Money average = ProductSumQuotient(held.Num, held.Price, q, c, n);
    return average < Money() ? NotNegative(held.Price) : average;
}

using V = THeadValue;

const QList<THeadColumn> kPurchaseHead{{"DID", V::Number},     {"dDate", V::Date},        {"dSumMoney", V::Sum},
                                       {"dDepotId", V::Depot}, {"dAdmin", V::Operator},   {"dBuyer", V::Buyer},
                                       {"dWareHM", V::Keeper}, {"dProvide", V::Supplier}, {"dMemo", V::Memo}};
const QList<THeadColumn> kRequisitionHead{{"DID", V::Number},     {"dDate", V::Date},           {"dSumMoney", V::Sum},
                                          {"dDepotId", V::Depot}, {"dAdmin", V::Operator},      {"dChef", V::Empty},
                                          {"dWareHM", V::Keeper}, {"dShopMan", V::ShopManager}, {"dMemo", V::Memo}};
const QList<THeadColumn> kTransferHead{
    {"sID", V::Number},        {"sDate", V::Date},           {"sOutDepot", V::Depot}, {"sIntoDepot", V::InDepot},
    {"sWareHMOut", V::Keeper}, {"sWareHMInto", V::InKeeper}, {"sAdmin", V::Operator}, {"sMemo", V::Memo}};

TStockDocKindInfo Kind(TStockDocKind kind, const char *formClass, const char *caption, const char *headTable,
                       const QList<THeadColumn> &head, const char *lineTable, const char *lineKey, const char *prefix,
                       TStockRule rule, TStockSource source, const char *logType, const char *logText,
                       const char *question)
{
    TStockDocKindInfo k;
    k.Kind = kind;
    k.FormClass = QString::fromUtf8(formClass);
    k.FormName = k.FormClass.mid(1);
    k.Caption = QString::fromUtf8(caption);
    k.HeadTable = QString::fromUtf8(headTable);
    k.HeadColumns = head;
    k.NumberColumn = head.first().Column;
    k.LineTable = QString::fromUtf8(lineTable);
    k.LineKey = QString::fromUtf8(lineKey);
    k.LinePrefix = k.LineKey.left(1).toLower();
    k.Prefix = QString::fromUtf8(prefix);
    k.Rule = rule;
    k.Source = source;
    k.LogType = QString::fromUtf8(logType);
    k.LogText = QString::fromUtf8(logText);
    k.CloseQuestion = QString::fromUtf8(question);
    k.LinesCaption = k.Caption + QStringLiteral("商品");
    return k;
}

QList<TStockDocKindInfo> MakeKinds()
{
    using K = TStockDocKind;
    const char *askComma = "商品列表不为空, 是否保存？";
    const char *askFull = "商品列表不为空，是否保存？";
    QList<TStockDocKindInfo> kinds{
        Kind(K::PurchaseIn, "TF_DepotInto", "采购入库", "DepotInto", kPurchaseHead, "DepotDetailInto", "GDepotBInId",
             "DI", PurchaseInRule, TStockSource::PurchaseIn, "添加", "采购入库单: ", askComma),
        Kind(K::PurchaseReturn, "TF_DeIntoCancel", "采购退货", "DeIntoCancel", kPurchaseHead, "DeIntoCelDetail",
             "GDepotBInId", "IC", PurchaseReturnRule, TStockSource::PurchaseReturn, "添加", "采购退货单", askFull),
        Kind(K::RequisitionOut, "TF_PDepotOut", "领料出库", "DepotOut", kRequisitionHead, "DepotDetailOut",
             "gDepotBOutID", "DO", RequisitionOutRule, TStockSource::RequisitionOut, "501", "领料出库单：", askComma),
        Kind(K::RequisitionReturn, "TF_DeOutCancel", "领料退货", "DeOutCancel", kRequisitionHead, "DeOutCelDetail",
             "gDepotBOutID", "OC", RequisitionReturnRule, TStockSource::RequisitionReturn, "501", "领料退货单：",
             askComma),
        Kind(K::Transfer, "TF_StorageMove", "库存调拨", "StorageMove", kTransferHead, "StorageDetail", "sStorBillID",
             "SM", TransferOutRule, TStockSource::Transfer, "添加", "库存调拨单：", askFull),
    };
    const QString depot = QStringLiteral("KWCDepot");
    const QString keeper = QStringLiteral("KWCperson");
    // The purchases check the supplier inside the save, the purchase-in too: a close request
    // answered 是 skips the OK button's checks, and a document without its supplier would be
    // missing from the documents view and the supply query.
    const int rights[] = {StockRight::PurchaseIn, StockRight::PurchaseReturn, StockRight::RequisitionOut,
                          StockRight::RequisitionReturn, StockRight::DepotTransfer};
    for (int i = 0; i < kinds.size(); ++i)
        kinds[i].Right = rights[i];
    TStockDocKindInfo &in = kinds[0];
    in.ChecksSupplier = true;
    in.PricedLines = true;
    in.BuyerCaption = QStringLiteral("采购员");
    in.RememberedCombos = {QStringLiteral("KWCPurchase"), depot, keeper};
    in.StockUp = true;
    in.RedDeleteQuestion = true;
    in.ModListsGoodsRow = true;
    TStockDocKindInfo &ret = kinds[1];
    ret.ChecksSupplier = true;
    ret.PricedLines = true;
    ret.BuyerCaption = QStringLiteral("采购员：");
    ret.RememberedCombos = in.RememberedCombos;
    ret.RefreshesStock = true;
    ret.ShortageText = QStringLiteral("数量不足,采购退货失败！");
    ret.LogNumber = false;
    ret.ModListsGoodsRow = true;
    TStockDocKindInfo &out = kinds[2];
    out.ChecksShopManager = true;
    out.ShortageText = QStringLiteral("数量不足,领料出库失败！");
    out.RememberedCombos = {QStringLiteral("KWCShopMan"), keeper, depot};
    out.RefreshesStock = true;
    out.RedDeleteQuestion = true;
    TStockDocKindInfo &back = kinds[3];
    back.ChecksShopManager = true;
    back.RedDeleteQuestion = true;
    back.AbsoluteQueries = true;
    back.PricedAtHeldCost = true;
    TStockDocKindInfo &move = kinds[4];
    move.ChecksInDepot = true;
    move.ShortageText = QStringLiteral("数量不足,库存调拨失败！");
    move.InRule = PurchaseInRule;
    move.PricedAtHeldCost = true;
    move.DepotCaption = QStringLiteral("调出仓库：");
    move.KeeperCaption = QStringLiteral("调出仓管员：");
    move.AddNeedsDepot = QStringLiteral("请先选择调出仓库！");
    move.RememberedCombos = {keeper, QStringLiteral("KWCPersonIn")};
    move.ShowsAmount = true;
    move.RefreshesStock = true;
    return kinds;
}

TStockDocResult Invalid(const QString &text, TStockDocField focus)
{
    TStockDocResult r;
    r.Outcome = TOutcome::Invalid(text);
    r.Focus = focus;
    return r;
}

TStockDocResult Refused(const QString &text, TStockDocField focus)
{
    TStockDocResult r;
    r.Outcome = TOutcome::Refused(text);
    r.Focus = focus;
    return r;
}

// A check that passed.
TStockDocResult Passed()
{
    TStockDocResult r;
    r.Outcome = TOutcome::Done();
    return r;
}

// The kind's checks before anything is written; done when they pass.
TStockDocResult CheckDocument(const TStockDocKindInfo &kind, const TStockDocHead &head,
                              const QList<TStockDocLine> &lines, const QSqlDatabase &db)
{
    using F = TStockDocField;
    // A document without a depot would book its stock nowhere.
    if (head.DepotId.trimmed().isEmpty())
        return Invalid(QStringLiteral("请选择仓库！"), F::Depot);
    TStockDocResult passed = Passed();
    if (kind.ChecksSupplier) {
        passed = ValidateSupplier(db, head);
        if (!passed.Outcome.IsDone())
            return passed;
    }
    if (kind.ChecksShopManager && head.ShopManager.trimmed().isEmpty())
        return Invalid(QStringLiteral("请选择店长"), F::ShopManager);
    if (kind.ChecksInDepot) {
        if (head.InDepotId.trimmed().isEmpty())
            return Invalid(QStringLiteral("请选择调入仓库！"), F::InDepot);
        if (head.InKeeper.trimmed().isEmpty())
            return Invalid(QStringLiteral("请选择调入仓管员！"), F::InKeeper);
        if (head.InDepotId == head.DepotId)
            return Invalid(QStringLiteral("调入仓库与调出仓库不能相同！"), F::None);
    }
    // Whatever built the lines (the line dialog, the stock-up list, a workbook), the save takes
    // none that the line dialog would refuse.
    // A document's direction is its kind (the returns are kinds of their own): a line of 0 or
    // less would move stock the other way, past the other kind's checks.
    for (const TStockDocLine &line : lines) {
        if (line.Num.IsZero())
            return Invalid(QStringLiteral("商品[") + line.Name + QStringLiteral("]数量不能为零，请重新录入！"),
                           F::None);
        if (line.Num < Money())
            return Invalid(QStringLiteral("商品[") + line.Name + QStringLiteral("]数量必须大于零，请重新录入！"),
                           F::None);
        if (kind.PricedLines && line.Price.IsZero())
            return Invalid(QStringLiteral("商品[") + line.Name + QStringLiteral("]单价不能为零，请重新录入！"),
                           F::None);
    }
    return passed;
}

// The people the head names (keeper, buyer, shop manager, in keeper), each read under a share
// lock inside the save's transaction: one deleted or stopped since the form listed them is
// refused by name, and a delete waits for this document, which then keeps the person stopped.
TStockDocResult CheckPeople(const TStockDocKindInfo &kind, const TStockDocHead &head, const QSqlDatabase &db)
{
    using F = TStockDocField;
    struct TPerson {
        QString Id;
        QString Name;
        QString Caption;
        F Field;
    };
    const auto caption = [](QString text) { return text.remove(QStringLiteral("：")); };
    QList<TPerson> people{{head.Keeper, head.KeeperName, caption(kind.KeeperCaption), F::Keeper}};
    if (kind.ChecksSupplier)
        people << TPerson{head.Buyer, head.BuyerName, caption(kind.BuyerCaption), F::Buyer};
    if (kind.ChecksShopManager)
        people << TPerson{head.ShopManager, head.ShopManagerName, QStringLiteral("店长"), F::ShopManager};
    if (kind.ChecksInDepot)
        people << TPerson{head.InKeeper, head.InKeeperName, QStringLiteral("调入仓管员"), F::InKeeper};
    QStringList ids;
    for (const TPerson &p : people)
        if (!p.Id.trimmed().isEmpty())
            ids << p.Id;
    const TQuery found =
        OpenSqlOn(db,
                  QStringLiteral("select pID, pState from PersonnelInfo where pID = any(cast(:ids as varchar[]))"
                                 " order by pID for share"),
                  {{QStringLiteral("ids"), TextArrayParam(ids)}});
    QSet<QString> active;
    for (int r = 0; r < found.RecordCount(); ++r)
        if (found.Value(r, 1).toInt() == 1)
            active.insert(found.Value(r, 0).toString());
    for (const TPerson &p : people)
        if (!p.Id.trimmed().isEmpty() && !active.contains(p.Id))
            return Refused(QStringLiteral("%1[%2]已被删除或停用，请重新选择%1！")
                               .arg(p.Caption, p.Name.trimmed().isEmpty() ? p.Id : p.Name.trimmed()),
                           p.Field);
    return Passed();
}

// The depots and the lines' goods, locked for key share inside the save's transaction before
// the stock rows (LockStockMasters): one deleted since the form listed it is refused by name,
// and a deletion that comes later waits for this document, which then keeps it.
TStockDocResult CheckDepotsAndGoods(const TStockDocKindInfo &kind, const TStockDocHead &head,
                                    const QList<TStockDocLine> &lines, const QSqlDatabase &db)
{
    using F = TStockDocField;
    QStringList depots{head.DepotId};
    if (kind.ChecksInDepot)
        depots << head.InDepotId;
    QStringList goods;
    for (const TStockDocLine &l : lines)
        goods << l.GoodsId;
    const TStockMastersGone gone = LockStockMasters(db, depots, goods);
    const auto shown = [](const QString &name, const QString &id) {
        return name.trimmed().isEmpty() ? id : name.trimmed();
    };
    if (gone.Depots.contains(head.DepotId)) {
        const QString caption = QString(kind.DepotCaption).remove(QStringLiteral("："));
        return Refused(
            QStringLiteral("%1[%2]已被删除，请重新选择%1！").arg(caption, shown(head.DepotName, head.DepotId)),
            F::Depot);
    }
    if (!gone.Depots.isEmpty())
        return Refused(
            QStringLiteral("调入仓库[%1]已被删除，请重新选择调入仓库！").arg(shown(head.InDepotName, head.InDepotId)),
            F::InDepot);
    for (const TStockDocLine &l : lines)
        if (gone.Goods.contains(l.GoodsId))
            return Refused(
                QStringLiteral("商品[%1]已被删除，请从单据中删除该商品后再保存！").arg(shown(l.Name, l.GoodsId)),
                F::None);
    return Passed();
}

// The shortage check on the figures the save has locked: what the form read when the line was
// picked may be another station's stock by now. Empty when every line is covered.
QString Shortage(const TStockDocKindInfo &kind, const TStockDocHead &head, const QList<TStockDocLine> &lines,
                 const std::map<TStockKey, TStockFigure> &held)
{
    if (kind.ShortageText.isEmpty())
        return QString();
    QHash<QString, Money> wanted;
    for (const TStockDocLine &line : lines) {
        wanted[line.GoodsId] += line.Num;
        if (held.at({head.DepotId, line.GoodsId}).Num < wanted[line.GoodsId])
            return head.DepotName + QStringLiteral("中，") + line.Name + kind.ShortageText;
    }
    return QString();
}

QVariant HeadValue(THeadValue v, const TStockDocHead &head, const QString &number, Money sum, const QString &supplier)
{
    switch (v) {
    case V::Number: return number;
    case V::Date: return head.Date.toString(QStringLiteral("yyyy-MM-dd"));
    case V::Sum: return sum.ToString();
    case V::Depot: return head.DepotId;
    case V::Operator: return head.Operator;
    case V::Buyer: return head.Buyer;
    case V::Keeper: return head.Keeper;
    case V::Supplier: return supplier;
    case V::Empty: return QString();
    case V::ShopManager: return head.ShopManager;
    case V::InDepot: return head.InDepotId;
    case V::InKeeper: return head.InKeeper;
    case V::Memo: return head.Memo.trimmed();
    }
    return QString();
}

void InsertHead(const TStockDocKindInfo &kind, const TStockDocHead &head, const QString &number, Money sum,
                const QString &supplier, const QSqlDatabase &db)
{
    QStringList columns;
    QStringList marks;
    TParameterMaps params;
    for (const THeadColumn &c : kind.HeadColumns) {
        columns << c.Column;
        marks << QLatin1Char(':') + c.Column;
        params.push_back({c.Column, HeadValue(c.Value, head, number, sum, supplier)});
    }
    ExecSqlOn(db,
              QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(kind.HeadTable, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              params);
}

void InsertLines(const TStockDocKindInfo &kind, const QList<TStockDocLine> &lines, const QString &number,
                 const QSqlDatabase &db)
{
    QStringList goods, prices, nums, amounts;
    for (const TStockDocLine &l : lines) {
        goods << l.GoodsId;
        prices << l.Price.ToString();
        nums << l.Num.ToString();
        amounts << l.Amount.ToString();
    }
    const QString p = kind.LinePrefix;
    ExecSqlOn(db,
              QStringLiteral("insert into %1 (%2, %3GoodsID, %3GoodsPrice, %3GoodsNum, %3GoodsSumM, %3ClientShop) "
                             "select :number, g, c, q, a, '' from unnest(cast(:goods as varchar[]), "
                             "cast(:prices as numeric[]), cast(:nums as numeric[]), cast(:amounts as numeric[])) "
                             "with ordinality as t(g, c, q, a, i) order by i")
                  .arg(kind.LineTable, kind.LineKey, p),
              {{QStringLiteral("number"), number},
               {QStringLiteral("goods"), TextArrayParam(goods)},
               {QStringLiteral("prices"), TextArrayParam(prices)},
               {QStringLiteral("nums"), TextArrayParam(nums)},
               {QStringLiteral("amounts"), TextArrayParam(amounts)}});
}

std::vector<TStockMove> Moves(const TStockDocKindInfo &kind, const TStockDocHead &head,
                              const QList<TStockDocLine> &lines)
{
    std::vector<TStockMove> moves;
    for (const TStockDocLine &l : lines) {
        moves.push_back({head.DepotId, l.GoodsId, l.Num, l.Price, kind.Rule});
        if (kind.InRule)
            moves.push_back({head.InDepotId, l.GoodsId, l.Num, l.Price, kind.InRule});
    }
    return moves;
}

// Locks every stock row the document moves (the transfer's in depot too), in the one order.
std::map<TStockKey, TStockFigure> LockDocumentStock(const TStockDocKindInfo &kind, const TStockDocHead &head,
                                                    const QList<TStockDocLine> &lines, const QSqlDatabase &db)
{
    std::vector<TStockKey> keys;
    for (const TStockDocLine &l : lines) {
        keys.push_back({head.DepotId, l.GoodsId});
        if (kind.InRule)
            keys.push_back({head.InDepotId, l.GoodsId});
    }
    return LockStock(db, keys);
}

// The lines at the document depot's cost as its locked row holds it (the goods' gStockM where
// that depot holds none): goods leave or come back at what they cost there now, not at what
// they cost when the line was picked, and goods returned into an empty depot are worth their
// own cost, not the 0 of an emptied row. True when a price changed.
bool PriceAtHeldCost(const TStockDocHead &head, QList<TStockDocLine> &lines,
                     const std::map<TStockKey, TStockFigure> &held, const QSqlDatabase &db)
{
    QStringList goods;
    for (const TStockDocLine &l : lines)
        goods << l.GoodsId;
    const TQuery costs =
        OpenSqlOn(db, QStringLiteral("select gID, gStockM from GoodsInfo where gID = any(cast(:goods as varchar[]))"),
                  {{QStringLiteral("goods"), TextArrayParam(goods)}});
    QHash<QString, Money> standard;
    for (int r = 0; r < costs.RecordCount(); ++r)
        standard.insert(costs.Value(r, 0).toString(), Money::FromVariant(costs.Value(r, 1)));
    bool changed = false;
    for (TStockDocLine &l : lines) {
        const TStockFigure here = held.at({head.DepotId, l.GoodsId});
        const Money price = here.Num > Money() ? here.Price : standard.value(l.GoodsId);
        changed = changed || price != l.Price;
        l.Price = price;
        l.Amount = StockLineAmount(l.Num, l.Price);
    }
    return changed;
}

// The log row under a savepoint: its failure is reported after the commit and takes nothing
// of the document with it.
bool WriteLogRow(const TStockDocKindInfo &kind, const QString &number, const QSqlDatabase &db)
{
    ExecSqlOn(db, QStringLiteral("savepoint stock_log"));
    try {
        InsertLogRow(db, kind.LogType, kind.LogText + (kind.LogNumber ? number : QString()));
    } catch (const EHallError &) {
        ExecSqlOn(db, QStringLiteral("rollback to savepoint stock_log"));
        return false;
    }
    ExecSqlOn(db, QStringLiteral("release savepoint stock_log"));
    return true;
}

} // namespace

const QList<TStockDocKindInfo> &StockDocKinds()
{
    static const QList<TStockDocKindInfo> kinds = MakeKinds();
    return kinds;
}

const TStockDocKindInfo &StockDocKind(TStockDocKind kind)
{
    return StockDocKinds()[static_cast<int>(kind)];
}

Money StockLineAmount(Money num, Money price)
{
    return (num * price).Rounded(2);
}

QString StockLineAmountSql(const QString &num, const QString &price)
{
    // The product to four places as a Money holds it, then to the cent: both half to even.
    return RoundedSql(RoundedSql(QStringLiteral("(%1) * (%2)").arg(num, price), 4), 2);
}

TStockFigure PurchaseInRule(const TStockFigure &held, Money q, Money c)
{
    const Money n = held.Num + q;
    if (held.Num <= Money())
        return Figure(n, NotNegative(c));
    return Figure(n, Average(held, q, c, n));
}

TStockFigure PurchaseReturnRule(const TStockFigure &held, Money q, Money c)
{
    const Money n = held.Num - q;
    return Figure(n, Average(held, -q, c, n));
}

TStockFigure RequisitionOutRule(const TStockFigure &held, Money q, Money)
{
    const Money n = held.Num - q;
    return {n, n > Money() ? held.Price : Money()};
}

TStockFigure RequisitionReturnRule(const TStockFigure &held, Money q, Money c)
{
    const Money n = held.Num + q;
    if (n <= Money())
        return {n, Money()};
    return {n, held.Num > Money() ? held.Price : NotNegative(c)};
}

TStockFigure TransferOutRule(const TStockFigure &held, Money q, Money)
{
    return Figure(held.Num - q, held.Price);
}

TStockDocResult ValidateSupplier(const QSqlDatabase &db, const TStockDocHead &head)
{
    using F = TStockDocField;
    const QString name = head.SupplierText.trimmed();
    if (name.isEmpty())
        return Invalid(QStringLiteral("请选择供货商！"), F::Supplier);
    const TQuery found = OpenSqlOn(db, QStringLiteral("select yID from YielderInfo where yName = :name order by yID"),
                                   {{QStringLiteral("name"), name}});
    if (found.IsEmpty())
        return Refused(QStringLiteral("供货商信息有误，请重新选择！"), F::Supplier);
    // The supplier stored is the one whose name the document shows: a name typed over an
    // earlier pick is the supplier meant.
    QString id;
    for (int r = 0; r < found.RecordCount(); ++r)
        if (found.Value(r, 0).toString() == head.SupplierId)
            id = head.SupplierId;
    if (id.isEmpty() && found.RecordCount() > 1)
        return Refused(QStringLiteral("有多个供货商名为[") + name + QStringLiteral("]，请从供货商列表中选择！"),
                       F::Supplier);
    if (id.isEmpty())
        id = found.Value(0, 0).toString();
    if (head.Buyer.trimmed().isEmpty())
        return Invalid(QStringLiteral("请选择采购员！"), F::Buyer);
    TStockDocResult passed = Passed();
    passed.SupplierId = id;
    return passed;
}

TStockDocResult SaveStockDocumentOn(TStockDocKind kindId, const TStockDocHead &head, const QList<TStockDocLine> &lines,
                                    const QSqlDatabase &db)
{
    const TStockDocKindInfo &kind = StockDocKind(kindId);
    TStockDocResult result;
    try {
        result = CheckDocument(kind, head, lines, db);
        if (!result.Outcome.IsDone())
            return result;
        TakeFailedState(db); // an earlier failure on the connection is not this save's
        BeginTransaction(db);
        try {
            ExecSqlOn(db, QStringLiteral("set local lock_timeout = '%1s'").arg(kStockLockTimeoutSeconds));
            if (const TStockDocResult people = CheckPeople(kind, head, db); !people.Outcome.IsDone()) {
                RollbackTransaction(db);
                return people;
            }
            if (const TStockDocResult masters = CheckDepotsAndGoods(kind, head, lines, db); !masters.Outcome.IsDone()) {
                RollbackTransaction(db);
                return masters;
            }
            // Drawn here, under the stem's lock: the number the form showed was only the next
            // free one when it was drawn, and another station may have stored it since.
            result.DocNo =
                NextDocumentNumberOn(db, kind.NumberColumn, kind.HeadTable, kind.Prefix, head.MachineNo, head.Date);
            QList<TStockDocLine> stored = lines;
            const std::map<TStockKey, TStockFigure> held = LockDocumentStock(kind, head, stored, db);
            if (const QString shortage = Shortage(kind, head, stored, held); !shortage.isEmpty()) {
                RollbackTransaction(db);
                return Refused(shortage, TStockDocField::None);
            }
            if (kind.PricedAtHeldCost)
                result.Repriced = PriceAtHeldCost(head, stored, held, db);
            Money sum;
            for (TStockDocLine &l : stored) {
                l.Amount = StockLineAmount(l.Num, l.Price);
                sum += l.Amount;
            }
            InsertHead(kind, head, result.DocNo, sum, kind.ChecksSupplier ? result.SupplierId : head.SupplierId, db);
            gStockSaveStepHook(TStockSaveStep::HeadWritten);
            InsertLines(kind, stored, result.DocNo, db);
            gStockSaveStepHook(TStockSaveStep::LinesWritten);
            MoveStock(db, {kind.Source, result.DocNo, head.Date.toString(QStringLiteral("yyyy-MM-dd"))},
                      Moves(kind, head, stored));
            gStockSaveStepHook(TStockSaveStep::StockMoved);
            result.LogFailed = !WriteLogRow(kind, result.DocNo, db);
            gStockSaveStepHook(TStockSaveStep::LogWritten);
            CommitTransaction(db);
            result.Lines = stored;
            result.Outcome = TOutcome::Done();
        } catch (...) {
            // Rolled back; a lock wait that ran out is thrown again naming who holds the record.
            if (InTransaction(db))
                RollbackAfterFailure(db);
            throw;
        }
    } catch (const EHallError &e) {
        // A settlement or another document holding these goods' stock rows past the wait, where
        // nobody can be named: the document's own words for it.
        const bool untold = TakeFailedState(db) == QLatin1String("55P03") && e.Text().contains(LockTimeoutText());
        result = {};
        result.Outcome =
            untold ? TOutcome::Failed(QStringLiteral("保存单据失败！其他站点正在使用单据中的商品，请稍后再试。"))
                   : OutcomeOfError(e, QStringLiteral("保存单据失败！"));
    }
    return result;
}
