#pragma once

// The companies on credit: the list `TCompaniesForm` ("往来单位管理") and its dialog
// `TCompanyDialog`.

#include "service/companies.h"
#include "members/memberlistpage.h"

class TKWCheckBox;
class TKWFloatEdit;
class TKWMemo;

class TCompanyDialog : public TEditDialog {
    Q_OBJECT
public:
    explicit TCompanyDialog(QWidget *parent = nullptr);

    TEditKind EditMode = TEditKind::Add;

    TKWEdit *KWEdit1 = nullptr;           // 单位编号
    TKWEdit *KWEdit2 = nullptr;           // 单位名称
    TKWEdit *KWEdit3 = nullptr;           // 代表人
    TKWEdit *KWEdit4 = nullptr;           // 记账身份证
    TKWEdit *KWEdit5 = nullptr;           // 单位性质
    TKWEdit *KWEdit6 = nullptr;           // 联系地址
    TKWEdit *KWEdit7 = nullptr;           // 联系电话
    TKWMemo *KWMemo1 = nullptr;           // 备注
    TKWCheckBox *KWCheckBox1 = nullptr;   // 帐号停用
    TKWFloatEdit *KWFloatEdit1 = nullptr; // 挂账额度

    // Fills the fields from a company (modify).
    void ShowCompany(const TCompany &company);
    TCompany Company() const;

protected:
    bool Save() override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_proposed; // the number proposed when the add dialog opened
};

class TCompaniesForm : public TMemberListPage {
    Q_OBJECT
public:
    explicit TCompaniesForm(QWidget *parent = nullptr);

    TKWPNGButton *btnExport = nullptr;

    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void PrintClick(bool preview);
    void ExportClick();

protected:
    void OpenRows(TQuery &query) override;
};
