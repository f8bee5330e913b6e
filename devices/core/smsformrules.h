#pragma once

// The work behind the SMS management form, without a window: the searches, the number lists,
// the number check, the imports' text handling, the mass send and the send log.

#include "core/sqlhelper.h"
#include "core/xlsxreader.h"
#include "devices/core/smsmessagerules.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The default texts of the three member-message templates.
QString DefaultBirthdayTemplate();
QString DefaultConsumeTemplate();
QString DefaultPointsTemplate();

// Members with normal cards (joined to their level), optionally those whose code, name, quick
// code or mobile contains `keyword`, and of the level `levelId` when it is not empty.
void OpenSmsMembers(TQuery &query, const QString &keyword, const QString &levelId);
// Customers in use, optionally those whose code, name or telephone contains `keyword`.
void OpenSmsCustomers(TQuery &query, const QString &keyword);
// The send log from `from` to `to` (days, both included), optionally with `keyword` in the
// numbers or the text, newest first.
void OpenSmsLog(TQuery &query, const QDate &from, const QDate &to, const QString &keyword);
void ClearSmsLog();

// The quick ranges of the log query: 0 today, 1 this week (from Monday), 2 this month,
// 3 this year, 4 all (from 2000-01-01); each up to today.
void SmsLogRange(int range, const QDate &today, QDate &from, QDate &to);

// Of `numbers`, the trimmed ones of 11 characters beginning with "1", in order.
QStringList MobileNumbers(const QStringList &numbers);
// The lines of a memo's text, as the memo counts them.
QStringList MemoLines(const QString &text);
// "共有N个电话".
QString NumberCountText(const QString &list);
// The first line that is not a number to send to (a non-blank trimmed line that is neither
// 11 nor 12 characters long, or begins with neither "1" nor "0"); -1 when all pass.
int FindIllegalNumber(const QStringList &lines);

// A text file's content: UTF-8 when it is valid UTF-8, else GBK.
QString DecodeTextFile(const QByteArray &bytes);
// The numbers of `raw` with every `separator` made a line break; an empty separator keeps it.
QString SplitNumbers(const QString &raw, const QString &separator);
// Column `column` (1 = the first) of `sheet`, trimmed, from the first row down to the first
// empty cell, at most `rowLimit` rows.
QStringList ColumnDownToFirstEmpty(const TSheetCells &sheet, int column, int rowLimit);

// The result of a mass send: the gateway's message and, when some numbers were not taken,
// "发送失败的号码：" and those numbers.
struct TMassSendResult {
    int Code = 0;
    QString Text;
};
// Sends `text` to the lines of `numbers` (trimmed) and logs the send as "自定义发送" through
// `log` (the form writes the row under the hourglass).
TMassSendResult SendMassSms(const QString &numbers, const QString &text,
                            const std::function<void(const TUpdate_SMS &)> &log = WriteSmsLog);
