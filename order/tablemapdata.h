#pragma once

// What the touch terminal's table map shows, read from RoomInfo and TableInfo only.

#include <QColor>
#include <QList>
#include <QString>

struct TMapTable {
    QString ID;
    QString Name;
    int State = 0;
    bool Unsent = false; // an open bill of the table holds dishes never sent to the kitchen
};

struct TMapArea {
    QString ID;
    QString Name;
};

// The tables of the map: `state` -1 for every state, `roomId` empty for every area; in area
// and table order. Throws EDatabaseError.
QList<TMapTable> LoadMapTables(int state, const QString &roomId);
// The areas in their order.
QList<TMapArea> LoadMapAreas();

// Every table counted, whatever the map shows: all, free (0), occupied (1), reserved (2).
struct TMapCounts {
    int All = 0, Free = 0, Used = 0, Reserved = 0;
};
TMapCounts CountMapTables();

// The tile's caption: the name, and under it the mark of unsent dishes.
QString MapTileCaption(const TMapTable &table);
// The tile colour of a table state (a state without a colour is white).
QColor TableStateColor(int state);

// The table ids of a change notice: "'A01','A05'" (a trailing comma allowed), quotes and
// blanks taken off; empty ids dropped.
QStringList NoticeTableIds(const QString &list);
// The state of each listed table that exists, in id order.
QList<TMapTable> LoadTableStates(const QStringList &ids);

// The table a person typed, matched without regard to case or surrounding blanks: its id and
// state; an empty id unless exactly one table matches, with State -1 when none does and -2 when
// several do.
TMapTable FindMapTable(const QString &text);
