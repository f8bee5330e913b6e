#pragma once

// What fills and sets the library's controls from the database and the program's clock: combo
// boxes from a query or the member levels, the goods-type tree, the date presets of the query
// forms, and the group headers of the table map's bill views.

#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwtreeview.h"
#include "core/money.h"
#include "core/sqlhelper.h"
#include "tablemap/core/tablerecords.h" // TGroupInfo

#include <QAbstractButton>
#include <QList>
#include <QPainter>

// Adds `firstItem` (when not empty) with an empty value, then the first column of every row
// of `sql` as both text and value, and selects the first entry.
void FillComboFromSql(const QString &sql, TKWCustomComboBox *box, const QString &firstItem);
// The same with the statement's parameters.
void FillComboFromSql(const QString &sql, TParameterMaps params, TKWCustomComboBox *box, const QString &firstItem);
// Adds one entry per member level: its name with its id as the value. Neither clears the box
// nor selects an entry.
void FillMemberLevelCombo(TKWCustomComboBox *box);
// Fills the tree with the root "所有类别" and the goods types under their parents, each node
// carrying its type id as state index (the root 0), and expands it all. A type whose parent
// comes later in id order hangs under the root. `query` is left open on the types.
void LoadGoodsTypeTree(TKWCustomTreeView *tree, TQuery &query);

// The state indexes of every node below `node`, each after a comma, each node before its
// children: ",3,7,5" for children 3 (with child 7) and 5; "" without children.
QString GetTreeStateIndexes(const QTreeWidgetItem *node);

// Appends one entry per depot, in the table's order: the trimmed name shown, the trimmed id as
// the value. Neither clears the box nor selects an entry.
void FillDepotCombo(TKWCustomComboBox *box);

// Sets the two dates of a date preset (0 today, 1 yesterday, 2 the day before yesterday, 3 this
// week, 4 last week, 5 this month, 6 last month, 7 since 2000) and presses the query button;
// an unknown preset does nothing.
void ApplyDatePreset(TKWCustomDateEdit *from, TKWCustomDateEdit *to, QAbstractButton *button, int preset);

// How a group's header reads: the front desk's map says "客人总数:" in black on light blue;
// the back office's live table view "进店人数:" in white, on a band dark enough to read it.
enum class TGroupBandStyle { FrontDesk, BackOffice };
// Draws each group's header strip with its guests and amount.
void DrawGroupBoxes(const QList<TGroupInfo> &groups, QPainter &canvas,
                    TGroupBandStyle style = TGroupBandStyle::FrontDesk);
