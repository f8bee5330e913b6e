#pragma once

// The log row (SysLog) of InsertLogRow (datamodule.h) as a statement and its parameters, for work
// that writes its log row within one of its own statements (a WITH item), so that the row commits
// or fails with that work and takes no round trip of its own.

#include "core/datamodule.h"
#include "core/sqlhelper.h"

// The insert, with the parameters :logType, :logText, :logDate, :logAdmin and :logHost.
QString LogRowSql();
// Its parameters: the row of type `type` and text `text`, now, by `station`.
TParameterMaps LogRowParams(const QString &type, const QString &text,
                            const TLogStation &station = TLogStation::Current());
