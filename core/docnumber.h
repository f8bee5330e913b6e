#pragma once

#include "core/sqlhelper.h"

// Document numbers: prefix + machine number + today as yymmdd + a sequence of at least three
// digits. A number is never handed out twice: each stem keeps a counter (DocNumberSeq) that
// only moves up, past the highest number stored with that stem as well. Codes of master data: the next number
// of a table, zero-padded to two or three digits.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// What a failure of the routines below says in front of its reason.
inline const QString kDocumentNumberFailedText = QStringLiteral("计算单据号时发生错误!原因:\r");
// On con_Global with gMachineNo and today. A failure throws its kind of EHallError with
// kDocumentNumberFailedText in front of the reason; the window tells it (NumberTold,
// foundation/telling.h, shows it and gives "", which callers treat as a failure of their action).
QString NextDocumentNumber(const QString &field, const QString &table, const QString &prefix);
// The number NextDocumentNumber would hand out now, without handing it out (a proposal to show
// where the storing routine draws its own).
QString PeekDocumentNumber(const QString &field, const QString &table, const QString &prefix);
QString NextCode2(const QString &field, const QString &table);
QString NextCode3(const QString &field, const QString &table);
QString NextCode4(const QString &field, const QString &table);
// As NextDocumentNumber for the stem of `date` instead of today.
QString NextDocumentNumberForDate(const QString &field, const QString &table, const QString &prefix, const QDate &date);

// The number for the stem prefix + machine number + the date's yymmdd on `db`; throws
// EDatabaseError. Inside a transaction the stem's counter stays locked until it ends, so a
// station drawing the same stem waits for the first one's document and then numbers past it.
QString NextDocumentNumberOn(QSqlDatabase db, const QString &field, const QString &table, const QString &prefix,
                             const QString &machineNo, const QDate &date);
// The number NextDocumentNumberOn would hand out now, without handing it out: a guess to show
// where the storing routine draws its own number.
QString PeekDocumentNumberOn(QSqlDatabase db, const QString &field, const QString &table, const QString &prefix,
                             const QString &machineNo, const QDate &date);
// The query PeekDocumentNumberOn runs (one number), for a statement that reads the guess as a
// column of its own (its values AddDocumentNumberParams'); StemDocumentNumber makes the number of
// the value read.
QString PeekDocumentNumberSql(const QString &field, const QString &table);
// The statement NextDocumentNumberOn runs (an insert returning the value drawn), for a statement
// that draws the number alongside its own work (in a WITH; its values AddDocumentNumberParams').
// The text is the same for every stem, so a caller may build its statement once.
QString NextDocumentNumberSql(const QString &field, const QString &table);
// The values of PeekDocumentNumberSql and NextDocumentNumberSql for the stem prefix + machine
// number + the date's yymmdd, added to `params`.
void AddDocumentNumberParams(const QString &table, const QString &prefix, const QString &machineNo, const QDate &date,
                             TParameterMaps &params);
// The number of the stem prefix + machine number + the date's yymmdd with the value `value`.
QString StemDocumentNumber(const QString &prefix, const QString &machineNo, const QDate &date, qint64 value);
// StemDocumentNumber as an SQL expression of a statement that has drawn the value `valueSql`
// (NextDocumentNumberSql's values in its parameters): the number stored in the same statement.
QString StemDocumentNumberSql(const QString &valueSql);
// The next code of `digits` digits on `db`; throws EDatabaseError. Inside a transaction the
// table's codes stay locked until it ends, like a document stem.
QString NextCodeOn(QSqlDatabase db, const QString &field, const QString &table, int digits);
// Takes the key lock that NextCodeOn takes for the codes of `field` of `table` for the caller's
// transaction on `db` (TakeKeyLock): whatever else draws such a code (a goods type added by
// hand, an import) takes turns with it.
void LockCodeDrawing(QSqlDatabase db, const QString &field, const QString &table);
