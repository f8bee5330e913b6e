#pragma once

// The table map read off the window's thread: a worker reads the tiles of a scope and hands them
// to the main window, which draws only the tiles that changed. It never touches a control or
// con_Global. The map's reads share one connection of their own, kept open between them by a
// thread of its own and opened anew only after a read failed.

#include "core/datamodule.h"
#include "tablemap/core/tablemap.h"

#include <QMetaType>
#include <QThread>

#include <functional>

// Runs `read` on a connection of its own made with `settings` (named after `prefix`), closed
// after; false when the connection or the read failed.
bool ReadOnOwnConnection(const TConnectionSettings &settings, const QString &prefix,
                         const std::function<void(const QSqlDatabase &)> &read);

// A map as read: its scope and width, the tiles laid out, the groups, the picture's height.
struct TMapRead {
    TMapScope Scope;
    int Width = 0;
    int Height = 0;
    QList<TTableInfo> Tiles;
    QList<TGroupInfo> Groups;
};
Q_DECLARE_METATYPE(TMapRead)

class TMapReader : public QThread {
    Q_OBJECT
public:
    TMapReader(const TConnectionSettings &settings, const TMapScope &scope, int width, QObject *parent = nullptr);

signals:
    // Delivered to the receiver's thread; not raised when the read failed.
    void Read(const TMapRead &map);

protected:
    void run() override;

private:
    TConnectionSettings m_settings;
    TMapRead m_map;
};

// The tables other programs changed, as read aside: the scope and the map (its Generation, see
// TDeskMainForm) they were read for, the ids asked for, and the tiles read with their indexes.
struct TTilesRead {
    TMapScope Scope;
    int Generation = 0;
    QString Ids;
    QList<int> Indexes;
    QList<TTableInfo> Tiles;
};
Q_DECLARE_METATYPE(TTilesRead)

// Reads the listed tables (RefreshTiles) into a copy of the tiles shown, on the map's connection.
class TTilesReader : public QThread {
    Q_OBJECT
public:
    TTilesReader(const TConnectionSettings &settings, const TMapScope &scope, int generation,
                 const QList<TTableInfo> &tiles, const QString &ids, QObject *parent = nullptr);

signals:
    // Delivered to the receiver's thread; not raised when the read failed.
    void Read(const TTilesRead &tiles);

protected:
    void run() override;

private:
    TConnectionSettings m_settings;
    QList<TTableInfo> m_shown;
    TTilesRead m_read;
};

// True when the two tiles show and tell the same: every field but the selection mark.
bool SameTile(const TTableInfo &a, const TTableInfo &b);
// True when the two maps have the same tiles in the same places and the same group boxes.
bool SameLayout(const TMapRead &read, const QList<TTableInfo> &tiles, const QList<TGroupInfo> &groups);
