#pragma once

// The member list `TMembersForm`: searches members, shows the selected member's settled
// bills, and starts every member action (add, edit, delete, top-up, transfer, card change,
// password, import, export, print), each behind its member right.

#include "members/memberlistpage.h"

class QLabel;
class QMenu;
class TKWComboBox;
class TKWEdit;

class TMembersForm : public TMemberListPage {
    Q_OBJECT
public:
    explicit TMembersForm(QWidget *parent = nullptr);

    TKWComboBox *KWComboBox1 = nullptr; // 会员级别
    QLabel *Label1 = nullptr;           // above the settled bills
    THouseGrid *cxGrid2 = nullptr;      // the settled bills
    TKWPNGButton *btnTopUp = nullptr;
    TKWPNGButton *btnTransfer = nullptr;
    TKWPNGButton *btnChangeCard = nullptr;
    TKWPNGButton *btnPassword = nullptr;
    TKWPNGButton *btnExcel = nullptr; // 导出全部会员资料(Excel), 导入会员资料(Excel)
    QMenu *ExcelMenu = nullptr;

    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void TopUpClick();
    void TransferClick();
    void ChangeCardClick();
    void PasswordClick();
    void ImportClick();
    void ExportClick();
    void PrintClick(bool preview);
    // Shows the focused member's settled bills.
    void ShowBills();

protected:
    void OpenRows(TQuery &query) override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    // Reads the list again and focuses the member.
    void ReloadAt(const QString &cardNo);
};
