#pragma once

// The system log ("日志管理") and the data clean-up ("数据清理"): the work without a window.

#include "core/sqlhelper.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

// The log's kinds as the type filter offers them, "全部" first.
const QStringList &LogTypes();
// SysLog rows of the days `from` .. `to` (00:00 to 23:59), whose content, operator or machine
// contains `text` (when not empty), of kind `type` (unless "全部").
void OpenLog(TQuery &query, const QDate &from, const QDate &to, const QString &text, const QString &type);
// Deletes the rows of these ids in one statement.
void DeleteLogRows(const QList<int> &ids);
// Deletes the whole log.
void DeleteWholeLog();

// What the clean-up empties; the range texts are "YYYY-MM-DD HH:MM".
struct TCleanupChoice {
    bool Tables = false;        // 删除所有餐台信息 (and the open bills)
    bool AdminPassword = false; // 初始化管理员“admin”密码为空
    bool Goods = false;         // 删除所有商品信息
    bool Members = false;       // 删除所有会员信息
    bool TopUps = false;        // 删除所有会员充值信息和转账信息
    bool Range = false;         // the settled business between From and To
    QString From, To;
    bool Everything = false; // 清空所有数据
    QString LogText;         // the log row's description
};

// The tables "清空所有数据" leaves alone (lower case): the base settings, the one-row option
// tables and the schema's version marks stay.
const QStringList &KeptTables();

// Runs the chosen options in one transaction, all or nothing, and logs it. With tables chosen
// and open bills present, `confirmOpenBills` is asked before the transaction begins (nothing is
// held while the person decides); false from it changes nothing and returns false. A table another station holds makes it fail after a few seconds instead of
// waiting. Throws EDatabaseError (rolled back) on failure.
bool RunDataCleanup(const TCleanupChoice &choice, const std::function<bool()> &confirmOpenBills);
