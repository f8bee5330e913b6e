#pragma once

// The windows' side of the core's routines that return what went wrong instead of telling it:
// the log row of the program's connection and the numbers drawn on it.

#include <QString>

#include <functional>

// Writes the log row on con_Global (TDM::WriteLog) and tells "记录日志信息出错！" when it could
// not be written.
void WriteLogTold(const QString &type, const QString &text);
// Tells `failure` as an error when there is one (a rule's log row that could not be written).
void TellFailure(const QString &failure);
// The number `draw` gives (NextDocumentNumber, NextCode3…); a failure is shown in the plain box
// captioned with the product's title and gives "".
QString NumberTold(const std::function<QString()> &draw);
