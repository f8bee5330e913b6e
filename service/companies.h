#pragma once

// Companies that eat on credit (CompanyInfo) and the repayment of their credit rows
// (ReckonArrear): the work without a window.

#include "core/datamodule.h"
#include "core/money.h"
#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QString>

struct TCompany {
    QString Id, Name, Deputy, TallyCode, Kind, Addr, Tel, Memo;
    bool Stopped = false; // cState 1 "停用"
    Money Limit;          // cTallyMone; 0 means no limit
};

// The number the add dialog proposes: "CP" + station + yymmdd + sequence.
QString ProposedCompanyId();

// Why an add was refused; "" when it was saved.
inline const QString kCompanyIdTaken = QStringLiteral("单位编号已经存在！");
inline const QString kCompanyNameTaken = QStringLiteral("单位名称已经存在！");

// Adds the company in one transaction with its log row. A number left as `proposed` is drawn
// again inside the transaction (another station may have taken it meanwhile) and written back
// into `company.Id`. Returns the refusal (number or name in use) or "" when it was saved.
// Throws EDatabaseError.
QString AddCompany(const QSqlDatabase &db, TCompany &company, const QString &proposed);
// Updates every field but the number, with its log row; no name test. Throws EDatabaseError.
void UpdateCompany(const QSqlDatabase &db, const TCompany &company);
// Deletes the company (its credit rows stay) and logs it. Throws EDatabaseError.
void DeleteCompany(const QString &id, const QString &name);

// The companies any of whose number, name, representative, alias, identity number, kind,
// address or telephone contains `search`, with `sState` "正常" / "停用".
void OpenCompanies(TQuery &query, const QString &search);

// Repays credit row `docNo` whole, in one transaction: the row is marked repaid by `user` now,
// the company's running total lowered by the amount, the log row written. False, with nothing
// written, when the row is repaid already (by another station too). Throws EDatabaseError.
bool RepayCredit(const QSqlDatabase &db, const QString &docNo, const QString &user,
                 const TLogStation &station = TLogStation::Current());
