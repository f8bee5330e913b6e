#pragma once

// A ticket printer and how its tickets look, as the settings keep it for the kitchen tickets
// ("Hc") and the dish-pass slips ("Cphc"): the station's keys (`KWComboBox_Hc_Dyj` ...) or a
// goods type's columns (`tPrint_Hc_Dyj` ...), the same names with the kind in them.

#include "core/sqlhelper.h"

#include <QString>

struct TTicketPrinter {
    bool Print = true; // the goods type prints these tickets
    QString Name;
    int Kind = 0;
    int WidthIndex = 0;
    bool Whole = true;
    int WholeSize = 0;
    int WholeCopies = 1;
    bool Split = false;
    int SplitSize = 0;
    int SplitCopies = 1;
    int Feeds = 3;
    bool Cut = false;
};

// The kinds of tickets.
inline const QString kKitchenTickets = QStringLiteral("Hc");
inline const QString kDishPassTickets = QStringLiteral("Cphc");

// The station's one printer of `kind` (Settings.ini).
TTicketPrinter StationTicketPrinter(const QString &kind);
// The `GType` columns of `kind`'s printer, each named as the column, read from table `alias`
// with NULL as 0 (or ''), for a select list (a space first).
QString GoodsTypeTicketPrinterColumns(const QString &kind, const QString &alias);
// The printer of `kind` of the current row of `query`, selected with those columns.
TTicketPrinter GoodsTypeTicketPrinter(const TQuery &query, const QString &kind);
