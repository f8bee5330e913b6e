#pragma once

// The restaurant of the evening, written once before the stations start: one hall of tables
// for the front desk ("D…") and the touch terminals ("O…"), goods of three kitchen types that
// print at the three loopback printers and drinks kept in stock that print nowhere, the
// operators of every station, a supplier and the members, each given a first top-up by the
// back office's own routine.

#include <QSqlDatabase>
#include <QStringList>

struct TEveningPrinters {
    QString Hot, Cold, Staple; // the printers of the hot dishes, the cold dishes, the staples
};

void StoreEvening(const QSqlDatabase &db, int deskTables, int orderTables, int stations,
                  const TEveningPrinters &printers);
QStringList DeskTables(int count);
QStringList OrderTables(int count);
// The goods on sale: the dishes that print, then the drinks.
QStringList Dishes();
QStringList Drinks();
// The printed name of a goods id.
QString GoodsName(const QString &id);
