/*
 * Reads the printer setup for one kind of ticket, either from the station's settings or from the
 * columns of a goods type. Both sources use names containing "Hc", which are rewritten for the
 * kind asked for, so one set of names serves all kinds. For a goods type, the select list must
 * come from GoodsTypeTicketPrinterColumns, since GoodsTypeTicketPrinter looks its fields up by
 * exactly those names.
 */
#include "devices/core/ticketprinter.h"

#include "core/globals.h"

namespace {

// "KWComboBox_Hc_Dyj" -> "KWComboBox_Cphc_Dyj"; "tPrintHc_Zd" -> "tPrintCphc_Zd".
QString Named(const char *name, const QString &kind)
{
    return QString::fromLatin1(name).replace(QStringLiteral("Hc"), kind);
}

// Text and number columns are listed apart because NULL needs a different replacement in each. A
// column that GoodsTypeTicketPrinter reads has to appear in one of the two lists.
const char *const kTextColumns[] = {"tPrint_Hc_Dyj"};
const char *const kNumberColumns[] = {"tPrint_Hc",      "tPrint_Hc_Dyjlx", "tPrint_Hc_Kd", "tPrintHc_Zd",
                                      "tPrintHc_Zd_Zt", "tPrintHc_Zd_Fs",  "tPrintHc_Fd",  "tPrintHc_Fd_Zt",
                                      "tPrintHc_Fd_Fs", "tPrint_Hc_Kx",    "tPrint_Hc_Qz"};

} // namespace

TTicketPrinter StationTicketPrinter(const QString &kind)
{
    const auto text = [&](const char *key) { return ReadSetting(Named(key, kind), QString()); };
    const auto number = [&](const char *key, int fallback) { return ReadSettingInt(Named(key, kind), fallback); };
    const auto flag = [&](const char *key, bool fallback) { return ReadSettingBool(Named(key, kind), fallback); };
    // Print keeps its default of true, as no station key is read for it. The fallbacks below equal
    // the defaults of the struct, so a station without settings gets a default printer.
    TTicketPrinter p;
    p.Name = text("KWComboBox_Hc_Dyj");
    p.Kind = number("KWComboBox_Hc_Dyjlx", 0);
    p.WidthIndex = number("KWComboBox_Hc_Kd", 0);
    p.WholeSize = number("KWComboBox_Hc_Zt1", 0);
    p.SplitSize = number("KWComboBox_Hc_Zt2", 0);
    p.Whole = flag("CheckBox_Hc_Zd", true);
    p.WholeCopies = number("KWIntEdit_Hc_Fs1", 1);
    p.Split = flag("CheckBox_Hc_Fd", false);
    p.SplitCopies = number("KWIntEdit_Hc_Fs2", 1);
    p.Feeds = number("KWIntEdit_Hc_Kh", 3);
    p.Cut = flag("CheckBox_Hc_Qz", false);
    return p;
}

QString GoodsTypeTicketPrinterColumns(const QString &kind, const QString &alias)
{
    QStringList columns;
    const auto add = [&](const char *column, const QString &none) {
        const QString name = Named(column, kind);
        // With kind "Cphc" and alias "g" the first entry is "coalesce(g.tPrint_Cphc_Dyj, '') as
        // tPrint_Cphc_Dyj". The alias goes into the SQL unquoted, so it must be a plain table
        // alias.
        columns << QStringLiteral("coalesce(%1.%2, %3) as %2").arg(alias, name, none);
    };
    for (const char *column : kTextColumns)
        add(column, QStringLiteral("''"));
    for (const char *column : kNumberColumns)
        add(column, QStringLiteral("0"));
    // Starts with a space but has no comma at either end; the caller adds one when other columns
    // stand beside it.
    return QLatin1Char(' ') + columns.join(QStringLiteral(", "));
}

TTicketPrinter GoodsTypeTicketPrinter(const TQuery &query, const QString &kind)
{
    const auto flag = [&](const char *name) { return query.FieldByName(Named(name, kind)).AsInteger() != 0; };
    const auto number = [&](const char *name) { return query.FieldByName(Named(name, kind)).AsInteger(); };
    // The query must stand on a row. A NULL column arrives as 0 and replaces the default of the
    // struct, so a goods type without a stored copy count gets 0 copies, not 1.
    TTicketPrinter p;
    p.Print = flag("tPrint_Hc");
    p.Name = query.FieldByName(Named("tPrint_Hc_Dyj", kind)).AsString();
    p.Kind = number("tPrint_Hc_Dyjlx");
    p.WidthIndex = number("tPrint_Hc_Kd");
    p.Whole = flag("tPrintHc_Zd");
    p.WholeSize = number("tPrintHc_Zd_Zt");
    p.WholeCopies = number("tPrintHc_Zd_Fs");
    p.Split = flag("tPrintHc_Fd");
    p.SplitSize = number("tPrintHc_Fd_Zt");
    p.SplitCopies = number("tPrintHc_Fd_Fs");
    p.Feeds = number("tPrint_Hc_Kx");
    p.Cut = flag("tPrint_Hc_Qz");
    return p;
}
