#pragma once

#include <QDateTime>
#include <QString>

// Schedule patterns of the task list: "YYYY-MM-DD +W HH:NN", any digit may be "?"; W is the
// weekday counted 1 = Sunday ... 7 = Saturday.

inline const QString kTaskNever = QStringLiteral("计划任务不会执行");
inline const QString kTaskBadPattern = QStringLiteral("日期格式错误");

// The first minute after `reference` that the pattern matches, as "YYYY-MM-DD HH:NN"; or
// kTaskNever when no minute up to the year 9999 matches; or kTaskBadPattern.
QString NextRunTime(const QString &pattern, const QDateTime &reference);

// The weekday digit of the pattern for a date: 1 = Sunday ... 7 = Saturday.
int PatternWeekday(const QDate &date);
