#pragma once

// The member card dialog "会员刷卡": finds a member by card (reader or typed number) or search,
// checks the card (state, expiry, password) through service/checkoutmember.h and shows the member's
// data, picture and birthday hint. The checkout takes the member it shows; the main window's
// member query (function 34) opens it without its OK button, only to read and show a card.

#include "service/checkout.h"
#include "foundation/baseform.h"
#include "service/memberrecords.h"

#include <QList>

class QLabel;
class TKWButton;
class TMemberPicker;

class TCheckoutMemberForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TCheckoutMemberForm(QWidget *parent = nullptr);
    ~TCheckoutMemberForm() override;

    TMemberPicker *ed_VIPNo = nullptr;
    TKWButton *bt_ReadCard = nullptr; // 读IC卡 F12
    QLabel *lb_CardNo = nullptr, *lb_Name = nullptr, *lb_Level = nullptr, *lb_Birthday = nullptr;
    QLabel *lb_Money = nullptr, *lb_Integral = nullptr, *lb_DateBegin = nullptr, *lb_Mobile = nullptr;
    QLabel *lb_Tel = nullptr, *lb_UpToDate = nullptr, *lb_Sum = nullptr, *lb_Hint = nullptr;
    QLabel *img_Photo = nullptr;
    TKWButton *bt_OK = nullptr;     // 确定(PgDn)
    TKWButton *bt_Cancel = nullptr; // 取消(PgUp)

    // The member shown, as read when it was taken; empty card number before one is taken.
    TMemberSummary Member;

    // Checks the card of `cardNo` and, when it passes, shows the member.
    void TakeMember(const QString &cardNo);
    // Reads a card with the station's reader and looks its number up.
    void ReadCardClick();
    void OKClick();

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ShowMember();

    QList<QLabel *> m_cleared; // the labels emptied on show
};

// F2 of the checkout: the dialog and, on OK, its member taken into the model (data, level
// scheme, card tender). True when the model changed.
bool ChooseCheckoutMember(QWidget *parent, TCheckoutModel &model);

// Makes function 34 (the main window's member query) open the dialog without its OK button.
void RegisterMemberCardQuery();
