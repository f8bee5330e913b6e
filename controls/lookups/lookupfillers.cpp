/*
 * Fills combo boxes and the goods type tree from SQL queries, and adds helpers for date presets
 * and for painting group headers. The combo fillers append to what the box holds, so a caller that
 * refills one has to empty it first. LoadGoodsTypeTree() stores each type's id in its node, and
 * GetTreeStateIndexes() reads those ids back for a whole branch.
 */
#include "controls/lookups/lookupfillers.h"

#include "core/lookups.h"
#include "core/textutil.h"

void FillComboFromSql(const QString &sql, TKWCustomComboBox *box, const QString &firstItem)
{
    FillComboFromSql(sql, {}, box, firstItem);
}

void FillComboFromSql(const QString &sql, TParameterMaps params, TKWCustomComboBox *box, const QString &firstItem)
{
    if (!firstItem.isEmpty()) {
        box->addItem(firstItem);
        // The empty partner keeps ItemsEx() in step with the visible items, so that the same index
        // fits both, and marks this entry as having no value.
        box->ItemsEx().append(QString());
    }
    TQuery query;
    TSqlHelper().OpenQueryParams(query, sql, std::move(params));
    for (query.First(); !query.Eof(); query.Next()) {
        const QString text = query.Fields(0).AsString();
        box->addItem(text);
        box->ItemsEx().append(text);
    }
    box->SetItemIndex(0);
}

namespace {

// Appends "name&id" for every row of `sql`, whose first column is the id and second the name.
void AppendNamesWithIds(TKWCustomComboBox *box, const QString &sql)
{
    TQuery query;
    TSqlHelper().OpenQuery(query, sql);
    // A row with id 3 and name Gold goes in as "Gold&3". Both parts are trimmed, so padded columns
    // bring no spaces into the id.
    for (query.First(); !query.Eof(); query.Next())
        box->AddItemEx(query.Fields(1).AsString().trimmed() + QStringLiteral("&")
                       + query.Fields(0).AsString().trimmed());
}

} // namespace

void FillMemberLevelCombo(TKWCustomComboBox *box)
{
    AppendNamesWithIds(box, QStringLiteral("select id, slevel from ClientLevel"));
}

void LoadGoodsTypeTree(TKWCustomTreeView *tree, TQuery &query)
{
    tree->clear();
    QTreeWidgetItem *root = tree->AddChild(nullptr, QStringLiteral("所有类别"));
    SetNodeSelectedIndex(root, 1);
    // Rows with tParentID 0 find the root through this number. As the tree's first node it also
    // receives rows whose parent is not found.
    SetNodeStateIndex(root, 0);
    // A parent must be in the tree before its children, which this order gives as long as its tID
    // is the lower one.
    TSqlHelper().OpenQuery(query, "select * from GType order by tID");
    for (query.First(); !query.Eof(); query.Next()) {
        QTreeWidgetItem *parent = FindTreeNodeByStateIndex(tree, query.FieldByName("tParentID").AsInteger());
        QTreeWidgetItem *node = tree->AddChild(parent, query.FieldByName("tName").AsString());
        SetNodeSelectedIndex(node, 1);
        SetNodeStateIndex(node, query.FieldByName("tID").AsInteger());
    }
    // The caller's query stays open and is put back on its first row for further use.
    query.First();
    tree->expandAll();
}

QString GetTreeStateIndexes(const QTreeWidgetItem *node)
{
    QString indexes;
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem *child = node->child(i);
        // Depth first, without the number of the starting node: children 2 and 3, where 2 has a
        // child 5, give ",2,5,3". The leading comma lets a caller put the node's own id in front.
        indexes += QLatin1Char(',') + QString::number(NodeStateIndex(child)) + GetTreeStateIndexes(child);
    }
    return indexes;
}

void FillDepotCombo(TKWCustomComboBox *box)
{
    AppendNamesWithIds(box, QStringLiteral("select sid, sname from SetDepot"));
}

void ApplyDatePreset(TKWCustomDateEdit *from, TKWCustomDateEdit *to, QAbstractButton *button, int preset)
{
    const auto range = DatePresetRange(preset, CurrentDateTime().date());
    // A preset without a range changes neither date and clicks nothing.
    if (!range)
        return;
    from->SetDate(QDateTime(range->first, QTime(0, 0)));
    to->SetDate(QDateTime(range->second, QTime(0, 0)));
    // Comes last, so that whatever the click starts already finds both new dates.
    button->click();
}

void DrawGroupBoxes(const QList<TGroupInfo> &groups, QPainter &canvas, TGroupBandStyle style)
{
    if (groups.isEmpty())
        return;
    // Only the brush is put back at the end; the font and pen stay changed for what the caller
    // draws next.
    const QBrush brush = canvas.brush();
    QFont font = canvas.font();
    font.setPointSize(12);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    canvas.setFont(font);
    const bool office = style == TGroupBandStyle::BackOffice;
    const QColor face = office ? QColor(58, 110, 165) : QColor(198, 227, 255);
    const QString line =
        office ? QStringLiteral("进店人数:%1   消费金额:￥%2") : QStringLiteral("客人总数:%1    消费金额:￥%2");
    for (const TGroupInfo &group : groups) {
        const QRect r = group.HeaderRect;
        DrawGradient(canvas, r, face, 64, true, face);
        canvas.setPen(QPen(face, 1));
        canvas.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches a pixel past the right and bottom of its rectangle, so the
        // rectangle is shrunk to stay inside the header.
        canvas.drawRoundedRect(r.adjusted(0, 0, -1, -1), 2.5, 2.5);
        canvas.setPen(QPen(office ? Qt::white : Qt::black, 1));
        canvas.drawText(r.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        line.arg(group.Guests).arg(MoneyText(group.Amount)));
    }
    canvas.setBrush(brush);
}
