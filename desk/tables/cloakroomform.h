#pragma once

// The cloakroom "物品寄存": its forms and its ticket on the receipt printer; the deposits
// themselves are kept by service/cloakroom.h.

#include "foundation/baseform.h"
#include "service/cloakroom.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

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

class TCloakroomItemDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TCloakroomItemDialog(QWidget *parent = nullptr);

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

class TCloakroomForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TCloakroomForm(QWidget *parent = nullptr);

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
