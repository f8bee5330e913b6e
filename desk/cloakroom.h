#pragma once

// The cloakroom "物品寄存": guests' items kept under a printed number ("CK" + day + sequence),
// listed and searched, handed out, and its ticket on the receipt printer.

#include "foundation/baseform.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TDeposit {
    QString Id; // "CK" + yyyymmdd + the day's sequence, four digits (more past 9999)
    QString Date, Waiter, Name, Item, Description, TakeDate, TakePassWord, State, Memo, TakeOperation;
};

// The next number of `day`. Inside a transaction the day's numbers stay locked until it ends,
// so two stations adding at once draw different numbers.
QString NextDepositNumber(const QDate &day, const QSqlDatabase &db = QSqlDatabase());
// A new deposit ("寄存") numbered inside its own transaction; returns the number.
QString AddDeposit(const TDeposit &deposit, const QString &operatorText, const QSqlDatabase &db = QSqlDatabase());
// Rewrites name, item, description, note and quick codes of deposit `deposit.Id`; the date
// becomes today without a time.
void ChangeDeposit(const TDeposit &deposit, const QString &operatorText, const QSqlDatabase &db = QSqlDatabase());
// Marks a deposit "取走"; false when it had already been handed out (or is gone).
bool HandOutDeposit(const QString &id, const QString &operatorText, const QSqlDatabase &db = QSqlDatabase());
void DeleteDeposit(const QString &id, const QSqlDatabase &db = QSqlDatabase());

// The deposits of the date range (deposit or hand-out day), holding `search` in one of the
// searched columns or numbered exactly `search`, of state `state` ("全部" for all).
QList<TDeposit> SearchDeposits(const QDate &from, const QDate &to, const QString &search, const QString &state,
                               const QSqlDatabase &db = QSqlDatabase());

// The raw ticket: the number in double height and the time, each centred on the line.
QByteArray DepositTicketBytes(const QString &number, const QDateTime &moment, int charsPerLine);
// Prints the ticket on the station's receipt printer; skipped when none is installed.
void PrintDepositTicket(const QString &number);

class QLabel;
class QPushButton;
class QTableWidget;
class TQuickRangeButton;
class TImgBtn;
class TKWCheckBox;
class TKWComboBox;
class TKWDateEdit;
class TKWEdit;
class TKWMemo;

class TF_GoodsCheckEdit : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_GoodsCheckEdit(QWidget *parent = nullptr);

    bool IsNew = true;
    QLabel *lb_DocNo;
    TKWEdit *ed_Name, *ed_Res, *ed_ResBewrite;
    TKWMemo *mm_Memo;
    TKWCheckBox *cb_Print;
    QPushButton *bt_OK, *bt_Cancel;

    void Save();

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

class TF_GoodsCheck : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_GoodsCheck(QWidget *parent = nullptr);

    TImgBtn *bt_New, *bt_Edit, *bt_Delete, *bt_Print, *bt_Take, *KWPNGButton2;
    TKWDateEdit *KWDtBegin, *KWDtEnd;
    TKWEdit *ed_Find;
    TKWComboBox *cb_State;
    QPushButton *BitBtn1;
    TQuickRangeButton *SpeedButton1;
    QTableWidget *ADOCheckRes;
    QList<TDeposit> Rows;

    void RunQuery();
    void NewDeposit();
    void EditDeposit();
    void TakeDeposit();
    void DeleteSelected();
    void PrintSelected();

protected:
    void done(int result) override;

private:
    const TDeposit *Current() const;
    void Locate(const QString &id);
};

void RegisterCloakroom();
