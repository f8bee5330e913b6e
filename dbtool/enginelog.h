#pragma once

#include "dbtool/enginepackage.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The log view's rules, free of any window.

struct TLogLine {
    TColor colour;
    QString text;
};

// An engine log line as the manager shows it: the engine's 23-character time stamp dropped,
// version lines marked "MsVersion "; nothing for a line that is dropped.
std::optional<TLogLine> FilterEngineLogLine(TColor colour, const QString &text);

// The display lines of one log text: with `showTime` the first character makes way for
// "[yy-MM-dd HH:mm]"; cut at 72 GBK bytes without splitting a character; each following piece
// loses its leading blanks and is indented (27 blanks with the time, else 12); a piece left
// empty ends the text.
QStringList LogDisplayLines(const QString &text, bool showTime, const QDateTime &now);

// Appends "yyyy-MM-dd HH:mm:ss.zzz : text" to 管理器日志.txt in `runPath`.
void AppendManagerLog(const QString &runPath, const QString &text);
