#pragma once

// Cooking notes of pending lines: the note as a list of entries, writing it to a line and to
// the same dishes elsewhere on the bill, without a window (the dialog "菜品备注" is
// desk/ordering/dishnotesform.h).
// A note is entries joined with commas; free text is kept in square brackets ("[少辣]").

#include "core/datamodule.h"
#include "core/globals.h"
#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QStringList>

// The entries of a stored note, split at the commas outside square brackets, so free text
// that holds a comma stays one entry.
QStringList SplitLineNote(const QString &note);
QString JoinLineNote(const QStringList &entries);

// Sets the note of the unsent line `lineId` of the bill and appends it to the notes of the
// bill's lines never handed to a printer named in `dishNames`, in one transaction; then the log
// row. A line on its way to the kitchen is refused (LineOnItsWayText), and so is one whose ticket
// may have printed (LineNoteMayBeInTheKitchenText): its next ticket, under "补打", would carry a
// note the kitchen may not be cooking by. Throws
// "更新 [" + dish + "] 的菜品备注时发生错误!原因:<br>" + reason; nothing is then written.
// Returns "" when the log row was written, else the text to tell.
// The refusal of a new note for a line whose ticket may have printed.
QString LineNoteMayBeInTheKitchenText();
QString SetLineNote(const QString &billId, int lineId, const QString &dishName, const QString &note,
                    const QStringList &dishNames, const QSqlDatabase &db = QSqlDatabase(),
                    const TLogStation &station = TLogStation::Current());
