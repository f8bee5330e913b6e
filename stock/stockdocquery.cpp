/*
 * Builds the query page of one stock document kind by composing SQL texts and column lists from
 * the names in the kind's entry. The constructor does nearly all the work: Names() qualifies the
 * columns, the other helpers turn them into select lists, joins and conditions, and the results
 * become views handed to the frame's grids. The fragments fit together only because they share the
 * aliases h (head), l (lines) and g (goods). A change of tab renames the print actions and queries
 * again, and ActiveGrid() tells the frame which grid is meant. Printing one document runs two
 * statements of its own, one for the lines and one for the head.
 */
#include "stock/stockdocquery.h"

#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "reports/frxreport.h"
#include "reports/dmreports.h"
#include "reports/forms/reporttemplates.h"
#include "stock/stockviewgrid.h"

#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QString kCondition = QStringLiteral("KWEInfo");

// The names of one kind's tables and columns in the views' statements.
struct TNames {
    // Head and Lines are bare table names; Number, Date and Memo already carry the "h." alias and
    // Key the "l." alias. P is only a beginning: "l." and the kind's column prefix, to which a
    // column name such as GoodsID is appended.
    QString Head, Number, Date, Memo, Lines, Key, P;
};

// Number, Key and P come from the kind's entry, while date and memo differ only for the transfer,
// whose head columns begin with s instead of d. The values are listed in the order TNames declares
// its fields; as all are strings, a swapped pair would still compile and only fail in the SQL.
TNames Names(const TStockDocKindInfo &k)
{
    const bool move = k.Kind == TStockDocKind::Transfer;
    return {k.HeadTable,
            QStringLiteral("h.") + k.NumberColumn,
            move ? QStringLiteral("h.sDate") : QStringLiteral("h.dDate"),
            move ? QStringLiteral("h.sMemo") : QStringLiteral("h.dMemo"),
            k.LineTable,
            QStringLiteral("l.") + k.LineKey,
            QStringLiteral("l.") + k.LinePrefix};
}

// A person the head names: left joined, so that a document stays listed whatever became of
// its people, suppliers and depots; where the row is gone the stored id shows.
QString Person(const char *alias, const char *column)
{
    // Person("wi", "sWareHMInto") gives " left join PersonnelInfo wi on wi.pID = h.sWareHMInto".
    // The leading space lets callers append it straight to a statement, and Named() must be given
    // the same alias and column for the name to be found.
    return QStringLiteral(" left join PersonnelInfo %1 on %1.pID = h.%2")
        .arg(QLatin1String(alias), QLatin1String(column));
}

// The name column `name` of `alias`, or the head's stored `column` where that row is gone.
QString Named(const char *alias, const char *column, const char *name = "pName")
{
    // The placeholders are not in argument order: %3 is the name column. Named("d", "dDepotId",
    // "sName") gives coalesce(d.sName, h.dDepotId), so the id also shows where the row exists but
    // its name is null.
    return QStringLiteral("coalesce(%1.%3, h.%2)")
        .arg(QLatin1String(alias), QLatin1String(column), QLatin1String(name));
}

// A price or amount as the kind's queries show it: the requisition return's as absolute values.
QString Shown(const TStockDocKindInfo &k, const QString &expression)
{
    // The expression may be an aggregate. The summary passes the whole sum, so abs is taken after
    // adding: amounts of -30 and -20 show as 50. Quantities are not passed through here and show
    // as stored.
    return k.AbsoluteQueries ? QStringLiteral("abs(%1)").arg(expression) : expression;
}

// The documents with the names of their depot, persons and supplier (the stored id of one whose
// row is gone).
QString HeadSelect(const TStockDocKindInfo &k, QList<TGridColumn> &columns)
{
    // Fills `columns` and returns the matching statement together, because each column finds its
    // value by the alias after "as"; a column added to one must be added to the other. The text
    // ends after its joins, with no where clause.
    const TNames n = Names(k);
    using K = TStockDocKind;
    // A transfer has two depots and two keepers, so SetDepot and PersonnelInfo are each joined
    // once per side under their own alias (din and dout, wi and wo). Nothing below applies to it,
    // hence the early return.
    if (k.Kind == K::Transfer) {
        columns = {TextColumn("DocNo", "调拨单号", 120), TextColumn("DocDate", "调拨日期"),
                   TextColumn("InDepot", "调入仓库"),    TextColumn("InKeeper", "调入仓管员"),
                   TextColumn("OutDepot", "调出仓库"),   TextColumn("OutKeeper", "调出仓管员"),
                   TextColumn("AdminName", "操作员"),    TextColumn("Memo", "备注", 160)};
        return QStringLiteral(
                   "select h.sID as DocNo, h.sDate as DocDate, %1 as InDepot, %2 as InKeeper, %3 as OutDepot, "
                   "%4 as OutKeeper, %5 as AdminName, h.sMemo as Memo from StorageMove h "
                   "left join SetDepot din on din.sID = h.sIntoDepot left join SetDepot dout on dout.sID = h.sOutDepot")
                   .arg(Named("din", "sIntoDepot", "sName"), Named("wi", "sWareHMInto"),
                        Named("dout", "sOutDepot", "sName"), Named("wo", "sWareHMOut"), Named("a", "sAdmin"))
               + Person("wi", "sWareHMInto") + Person("wo", "sWareHMOut") + Person("a", "sAdmin");
    }
    const bool purchase = k.Kind == K::PurchaseIn || k.Kind == K::PurchaseReturn;
    const bool in = k.Kind == K::PurchaseIn;
    columns = {TextColumn("DocNo", purchase ? (in ? "入库单号" : "单号") : "出库单号", 120),
               TextColumn("DocDate", purchase ? (in ? "入库日期" : "日期") : "出库日期"),
               MoneyColumn("dSumMoney", "总金额"), TextColumn("DepotName", "仓库"), TextColumn("KeeperName", "仓管员")};
    // This first piece ends in a comma, so both branches below must go on with further fields and
    // then the from clause. It already uses the aliases d and w, whose joins are appended only in
    // the return statement; SQL allows that, as the select list may name any table of the finished
    // from clause.
    QString sql =
        QStringLiteral("select h.DID as DocNo, h.dDate as DocDate, %1 as dSumMoney, %2 as DepotName, "
                       "%3 as KeeperName, ")
            .arg(Shown(k, QStringLiteral("h.dSumMoney")), Named("d", "dDepotId", "sName"), Named("w", "dWareHM"));
    if (purchase) {
        columns << TextColumn("BuyerName", "采购员") << TextColumn("SupplierName", "供货商", 140);
        sql += QStringLiteral("%1 as BuyerName, %2 as SupplierName, h.dMemo as Memo from %3 h")
                   .arg(Named("b", "dBuyer"), Named("y", "dProvide", "yName"), n.Head)
               + Person("b", "dBuyer") + QStringLiteral(" left join YielderInfo y on y.yID = h.dProvide");
    } else {
        columns << TextColumn("ShopManName", "店长") << TextColumn("AdminName", "操作员");
        sql += QStringLiteral("%1 as ShopManName, %2 as AdminName, h.dMemo as Memo from %3 h")
                   .arg(Named("s", "dShopMan"), Named("a", "dAdmin"), n.Head)
               + Person("s", "dShopMan") + Person("a", "dAdmin");
    }
    // Both branches select h.dMemo as Memo, so the column is added once here and stands last for
    // either.
    columns << TextColumn("Memo", "备注", 160);
    return sql + QStringLiteral(" left join SetDepot d on d.sID = h.dDepotId") + Person("w", "dWareHM");
}

// The one-document print's report variables, each with what it shows, for the document :DocNo
// (the stored id of a depot, person or supplier whose row is gone).
QList<QPair<QString, QString>> DocumentVariables(const TStockDocKindInfo &k, QString &from)
{
    using K = TStockDocKind;
    // The order of the pairs matters here and below: the constructor joins the expressions into
    // one select list without aliases, and the print reads value i for variable i. `from` must
    // join every alias the expressions use.
    if (k.Kind == K::Transfer) {
        from = QStringLiteral(" from StorageMove h left join SetDepot din on din.sID = h.sIntoDepot "
                              "left join SetDepot dout on dout.sID = h.sOutDepot")
               + Person("wi", "sWareHMInto") + Person("wo", "sWareHMOut") + Person("a", "sAdmin")
               + QStringLiteral(" where h.sID = :DocNo");
        return {{"ID", "h.sID"},
                {"BDate", "h.sDate"},
                {"Memo", "h.sMemo"},
                {"DepotIn", Named("din", "sIntoDepot", "sName")},
                {"DepotAdminIn", Named("wi", "sWareHMInto")},
                {"DepotOut", Named("dout", "sOutDepot", "sName")},
                {"DepotAdminOut", Named("wo", "sWareHMOut")},
                {"BAdmin", Named("a", "sAdmin")}};
    }
    from = QStringLiteral(" from %1 h left join SetDepot d on d.sID = h.dDepotId").arg(k.HeadTable)
           + Person("w", "dWareHM") + Person("a", "dAdmin");
    QList<QPair<QString, QString>> v{{"ID", "h.DID"},
                                     {"BDate", "h.dDate"},
                                     {"Memo", "h.dMemo"},
                                     {"DepotAdmin", Named("w", "dWareHM")},
                                     {"BAdmin", Named("a", "dAdmin")}};
    // Buyer and supplier are joined only for the purchase kinds, the shop manager only for the
    // others, so an expression moved between the branches would name an alias that its statement
    // lacks.
    if (k.Kind == K::PurchaseIn || k.Kind == K::PurchaseReturn) {
        from += Person("b", "dBuyer") + QStringLiteral(" left join YielderInfo y on y.yID = h.dProvide");
        v << QPair<QString, QString>{"Depot", Named("d", "dDepotId", "sName")}
          << QPair<QString, QString>{"Buyer", Named("b", "dBuyer")}
          << QPair<QString, QString>{"Provide", Named("y", "dProvide", "yName")}
          << QPair<QString, QString>{"Tel", "coalesce(y.yTel, '')"}
          << QPair<QString, QString>{"Name", "coalesce(y.yLinkMan, '')"};
    } else {
        from += Person("s", "dShopMan");
        // Chef is a constant with no column behind it, so that the variable is still set for a
        // template that mentions it.
        v << QPair<QString, QString>{"Chef", "' '"} << QPair<QString, QString>{"ShopMan", Named("s", "dShopMan")};
    }
    from += QStringLiteral(" where h.DID = :DocNo");
    return v;
}

// The lines with their document's date and the goods' name; the goods' row may be gone.
QString LinesFrom(const TNames &n)
{
    // The head is joined strictly, so a line without its document is left out, while a line whose
    // goods row is gone stays with a null name. The last placeholder runs into the column name: P
    // followed by GoodsID.
    return QStringLiteral(" from %1 l join %2 h on %3 = %4 left join GoodsInfo g on g.gID = %5GoodsID")
        .arg(n.Lines, n.Head, n.Number, n.Key, n.P);
}

// The document number and date are shown only where lines of several documents stand together.
// Without them the order is id, name, price, quantity, amount, and the summary relies on it when
// it removes the price by its index.
QList<TGridColumn> LineColumns(bool withDocument)
{
    QList<TGridColumn> c{TextColumn("GoodsID", "商品编号"), TextColumn("GoodsName", "商品名称", 140)};
    if (withDocument)
        c << TextColumn("DocNo", "单据号", 120) << TextColumn("DocDate", "日期");
    TGridColumn num = TextColumn("GoodsNum", "数量", 70);
    num.DisplayFormat = QStringLiteral("0.####");
    num.Footer = TGridColumn::fkSum;
    c << PriceColumn("GoodsPrice", "单价") << num << MoneyColumn("GoodsSumM", "金额");
    // The record count is set on whatever column stands first, here the goods id, while quantity
    // carries a sum in the same footer.
    c.first().Footer = TGridColumn::fkCount;
    c.first().CountFormat = QStringLiteral("共有###0条记录");
    return c;
}

// Number and date are selected even for the grids that leave those columns out, so that one field
// list serves the detail grids, the lines view and the document print. The number is taken from
// the line's key, which the join makes equal to the head's number.
QString LineFields(const TStockDocKindInfo &k, const TNames &n)
{
    return QStringLiteral("%1GoodsID as GoodsID, g.gName as GoodsName, %2 as DocNo, %3 as DocDate, %4 as GoodsPrice, "
                          "%1GoodsNum as GoodsNum, %5 as GoodsSumM")
        .arg(n.P, n.Key, n.Date, Shown(k, n.P + QStringLiteral("GoodsPrice")),
             Shown(k, n.P + QStringLiteral("GoodsSumM")));
}

// The goods condition of the summary and lines views.
TFilterUse GoodsCondition(const TNames &n)
{
    // The same filter box serves all three views, but the documents view ties it to number and
    // memo instead. Where the goods row is gone the g columns are null, so only the id stored in
    // the line can match.
    return {kCondition,
            {n.P + QStringLiteral("GoodsID"), QStringLiteral("g.gName"), QStringLiteral("g.gJM"),
             QStringLiteral("g.gMemo")}};
}

// The suffix gives the day the same form as the range's texts. A document of day D reads "D 00:00"
// and falls inside "D 00:00" to "D 23:59"; the bare "D" would sort before "D 00:00", and the first
// day of the range would be lost.
QString Range(const TNames &n)
{
    // The document date is a day: the range's texts run from 00:00 to 23:59.
    return QStringLiteral("(%1 || ' 00:00')").arg(n.Date);
}

TReportView View(const QString &name, const QString &templ, const QString &title)
{
    TReportView v;
    v.Name = name;
    v.Template = templ;
    v.Title = title;
    return v;
}

} // namespace

// m_kind is a reference to the entry StockDocKind() returns, not a copy. The print slot reads it
// long after construction, so that entry has to outlive the page.
TStockDocQuery::TStockDocQuery(TStockDocKind kind, QWidget *parent)
    : TReportForm(StockDocKind(kind).Caption + QStringLiteral("查询"), parent), m_kind(StockDocKind(kind))
{
    setObjectName(m_kind.FormName + QStringLiteral("Query"));
    const TNames n = Names(m_kind);
    // The stem of the template names: for a head table X the views use FrXTsinv, FrXTsgat and
    // FrXTspar, and the print of a single document uses FrX.
    const QString stem = QStringLiteral("Fr") + m_kind.HeadTable;
    AddFilter({TReportFilter::fkText, kCondition, QStringLiteral("查询条件："), {}, {}, {}, QString(), 140, false});
    for (QTimeEdit *time : {dtpBeginTime, dtpEndTime})
        time->hide();

    TReportView inv =
        View(QStringLiteral("cxGridInv"), stem + QStringLiteral("Tsinv"), m_kind.Caption + QStringLiteral("单据表"));
    // This call also fills inv.Columns, so it must come before the footer lines below, which
    // change the first column and need the list not to be empty.
    inv.Select = HeadSelect(m_kind, inv.Columns);
    inv.DateColumn = Range(n);
    inv.Filters = {{kCondition, {n.Number, n.Memo}}};
    inv.Columns.first().Footer = TGridColumn::fkCount;
    inv.Columns.first().CountFormat = QStringLiteral("共有###0条记录");
    TReportView invLines = View(QStringLiteral("cxGridInvLines"), QString(), QString());
    invLines.Select = QStringLiteral("select ") + LineFields(m_kind, n) + LinesFrom(n);
    // The parameter bears the name of the documents view's DocNo column, the key given to
    // LinkDetail() further down. The three must stay the same.
    invLines.Where = n.Key + QStringLiteral(" = :DocNo");
    invLines.Few = true;
    invLines.Columns = LineColumns(false);

    TReportView gat =
        View(QStringLiteral("cxGridGat"), stem + QStringLiteral("Tsgat"), m_kind.Caption + QStringLiteral("汇总表"));
    // The inner text receives its prefix first and is then put in as %2, so the amount becomes
    // sum(...) or abs(sum(...)) according to the kind.
    gat.Select = QStringLiteral("select %1GoodsID as GoodsID, g.gName as GoodsName, sum(%1GoodsNum) as GoodsNum, "
                                "%2 as GoodsSumM")
                     .arg(n.P, Shown(m_kind, QStringLiteral("sum(%1GoodsSumM)").arg(n.P)))
                 + LinesFrom(n);
    gat.DateColumn = Range(n);
    gat.Filters = {GoodsCondition(n)};
    // Each selected column that is not summed has to appear here. Goods whose row is gone still
    // get a row of their own, since the id is grouped along with the null name.
    gat.GroupBy = n.P + QStringLiteral("GoodsID, g.gName");
    // A row per goods: read whole as one plain query (the server may share it among workers),
    // not counted and summed by a query of its own and then run again behind a cursor.
    gat.Few = true;
    gat.Columns = LineColumns(false);
    // Index 2 is the price only because LineColumns(false) leaves out the document columns; with
    // them it would be the document number.
    gat.Columns.removeAt(2); // no price per goods
    TReportView gatLines = View(QStringLiteral("cxGridGatLines"), QString(), QString());
    gatLines.Select = QStringLiteral("select ") + LineFields(m_kind, n) + LinesFrom(n);
    gatLines.Where = n.P + QStringLiteral("GoodsID = :GoodsID");
    // The date range is repeated so that the lines add up to the summary row above. The typed
    // condition need not be: it tests only the goods' own id and fields, which are the same for
    // every line of the chosen goods.
    gatLines.DateColumn = Range(n);
    gatLines.Columns = LineColumns(true);

    TReportView par =
        View(QStringLiteral("cxGridPar"), stem + QStringLiteral("Tspar"), m_kind.Caption + QStringLiteral("明细表"));
    par.Select = QStringLiteral("select ") + LineFields(m_kind, n) + LinesFrom(n);
    par.DateColumn = Range(n);
    par.Filters = {GoodsCondition(n)};
    par.Columns = LineColumns(true);

    KWPageControl2 = new QTabWidget(this);
    KWPageControl2->setObjectName(QStringLiteral("KWPageControl2"));
    // The grid pointers are taken by reference, so the calls below set the members themselves,
    // which LinkDetail() and ActiveGrid() then use.
    const auto split = [this](TReportGrid *&upper, const TReportView &up, TReportGrid *&lower, const TReportView &low) {
        auto *s = new QSplitter(Qt::Vertical, KWPageControl2);
        upper = AddGrid(up, s);
        s->addWidget(upper);
        lower = AddGrid(low, s, true);
        s->addWidget(lower);
        return s;
    };
    // The order in which the tabs are added fixes the indexes that ActiveGrid() and ViewChanged()
    // test: 0 documents, 1 summary, 2 lines.
    KWPageControl2->addTab(split(cxGridInv, inv, cxGridInvLines, invLines), QStringLiteral(" 单据表 "));
    KWPageControl2->addTab(split(cxGridGat, gat, cxGridGatLines, gatLines), QStringLiteral(" 汇总表 "));
    cxGridPar = AddGrid(par, KWPageControl2);
    KWPageControl2->addTab(cxGridPar, QStringLiteral(" 明细表 "));
    Body->addWidget(KWPageControl2);
    LinkDetail(cxGridInv, cxGridInvLines, {QStringLiteral("DocNo")});
    LinkDetail(cxGridGat, cxGridGatLines, {QStringLiteral("GoodsID")});

    // The one-document print of the documents view: the lines as rows, the head as variables.
    const QString one = stem;
    TReportView doc;
    doc.Select = QStringLiteral("select ") + LineFields(m_kind, n) + LinesFrom(n);
    doc.Where = n.Key + QStringLiteral(" = :DocNo");
    QString headFrom;
    const QList<QPair<QString, QString>> variables = DocumentVariables(m_kind, headFrom);
    QStringList expressions;
    for (const auto &v : variables)
        expressions << v.second;
    const QString headSql = QStringLiteral("select ") + expressions.join(QStringLiteral(", ")) + headFrom;
    PrintDocument = new QAction(QStringLiteral("打印单据"), PrintMenu);
    DesignDocument = new QAction(QStringLiteral("单据模板设置"), PrintMenu);
    PrintMenu->addAction(PrintDocument);
    PrintMenu->addAction(DesignDocument);
    // The template stem, the view, the head statement and the variables are captured by value,
    // since they are locals of the constructor and the slot runs after it has returned.
    connect(PrintDocument, &QAction::triggered, this, [this, one, doc, headSql, variables] {
        if (!cxGridInv->HasRows())
            return;
        // A failing statement or template ends in a message here, because an exception must not
        // leave a slot and pass through Qt's signal delivery.
        try {
            const QString number = cxGridInv->CurrentText(QStringLiteral("DocNo"));
            TBoundSql lines = BuildViewSql(doc, {}, {}, QString(), QString());
            lines.Bind(QStringLiteral("DocNo"), number);
            TQuery rows;
            Connection().Open(rows, lines);
            TQuery head;
            Connection().Open(head, {headSql, {{QStringLiteral("DocNo"), number}}});
            // The document may have been deleted since the list was read; then there is no head
            // row and nothing is printed.
            if (head.IsEmpty())
                return;
            frxDBDataset1().Bind(rows);
            TReport &report = LoadReportTemplate(one + QStringLiteral(".fr3"));
            // Value i belongs to variable i because headSql was joined from this same list. Each
            // value is trimmed and passed on as a quoted text.
            for (int i = 0; i < variables.size(); ++i)
                report.SetVariable(variables[i].first, QuotedStr(head.Value(0, i).toString().trimmed()));
            if (m_kind.Kind != TStockDocKind::PurchaseIn && m_kind.Kind != TStockDocKind::PurchaseReturn)
                for (const QString &today : {QStringLiteral("Date"), QStringLiteral("Time")})
                    report.SetVariable(today, QuotedStr(CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd"))));
            report.ClearPrepared();
            report.ShowReport();
        } catch (const std::exception &e) {
            ShowErrorDlg(QString::fromUtf8(e.what()));
        }
    });
    connect(DesignDocument, &QAction::triggered, this, [this, one] {
        if (!cxGridInv->HasRows())
            return;
        try {
            DesignReport(ReportTemplatePath(one));
        } catch (const std::exception &e) {
            ShowErrorDlg(QString::fromUtf8(e.what()));
        }
    });
    // Connected only once the tabs are in place: adding the first tab already emits
    // currentChanged, which would start a query during construction. For the same reason
    // ViewChanged() is called by hand below to set the first captions.
    connect(KWPageControl2, &QTabWidget::currentChanged, this, [this] {
        ViewChanged();
        Query();
    });
    ViewChanged();
}

void TStockDocQuery::FirstShown()
{
    // A month back to today.
    const QDateTime today = CurrentDateTime();
    // addMonths() keeps to the length of the month: from 31 March it gives the last day of
    // February.
    dtpBegin->SetDate(today.addMonths(-1));
    dtpEnd->SetDate(today);
}

// Names the upper grid of a split tab, never its detail grid. The default takes in the documents
// tab and also index -1, which Qt gives when no tab is current.
TReportGrid *TStockDocQuery::ActiveGrid() const
{
    switch (KWPageControl2->currentIndex()) {
    case 1: return cxGridGat;
    case 2: return cxGridPar;
    default: return cxGridInv;
    }
}

void TStockDocQuery::ViewChanged()
{
    const bool documents = KWPageControl2->currentIndex() == 0;
    const QList<QAction *> actions = PrintMenu->actions();
    // Reached by position: the frame's two actions must come first in the menu, with this page's
    // own two appended behind them. value() gives null past the end, so a shorter menu would crash
    // here. On the documents tab the captions change to tell the list's print from that of a
    // single document.
    actions.value(0)->setText(documents ? QStringLiteral("打印报表") : QStringLiteral("打印预览"));
    actions.value(1)->setText(documents ? QStringLiteral("报表模板设置") : QStringLiteral("模板设置"));
    PrintDocument->setVisible(documents);
    DesignDocument->setVisible(documents);
}
