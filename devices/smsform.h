#pragma once

// "短信发送": the SMS account and member-message templates, mass messages to members, to
// customers and to a list of numbers, and the send log.

#include "foundation/baseform.h"
#include "core/sqlhelper.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class TKWComboBox;
class TKWIntEdit;
class THouseGrid;

class TSmsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TSmsForm(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;

    // Page 0
    QLineEdit *AdvEdit_Use = nullptr;
    QLineEdit *AdvEdit_Pass = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *Label18 = nullptr;
    QPushButton *BitBtn1 = nullptr;  // 登录
    QPushButton *BitBtn2 = nullptr;  // 显示余额
    QPushButton *BitBtn10 = nullptr; // 修改密码
    QCheckBox *CheckBox_Run = nullptr;
    QCheckBox *CheckBox_Sms_Zt = nullptr;
    QCheckBox *CheckBox_Hysr = nullptr;
    QPlainTextEdit *Memo_Hysr = nullptr;
    TKWIntEdit *KWIntEdit_Hysr = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QCheckBox *CheckBox_Hycz = nullptr;
    QPlainTextEdit *Memo_Hycz = nullptr;
    QPushButton *BitBtn6 = nullptr;
    QCheckBox *CheckBox_Hyxf = nullptr;
    QPlainTextEdit *Memo_Hyxf = nullptr;
    QCheckBox *CheckBox_Hyxfts = nullptr;
    QPushButton *BitBtn8 = nullptr;

    // Page 1
    QLineEdit *Edit1 = nullptr;
    TKWComboBox *KWComboBox2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button3 = nullptr;
    THouseGrid *DBGridEh1 = nullptr;

    // Page 2
    QLineEdit *Edit3 = nullptr;
    QPushButton *Button10 = nullptr;
    QPushButton *Button12 = nullptr;
    THouseGrid *DBGridEh2 = nullptr;

    // Page 3
    QPlainTextEdit *Memo_Tel = nullptr;
    QLabel *Label12 = nullptr;
    QPushButton *btnImportTxt = nullptr;
    QPushButton *btnImportExcel = nullptr;
    QPushButton *lblCheckTel = nullptr; // the clickable label "检查手机号"
    QStackedWidget *Notebook1 = nullptr;
    QPlainTextEdit *Memo_SMS = nullptr;
    QLabel *Label14 = nullptr;
    QPushButton *Button4 = nullptr; // 发送
    QPushButton *Button5 = nullptr; // 退出
    QPushButton *Button8 = nullptr; // 内容检查
    QPlainTextEdit *Memo_Resut = nullptr;
    QPushButton *btnBack = nullptr;

    // Page 4
    QDateEdit *DateTimePicker1 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QToolButton *btnRange = nullptr;
    QPushButton *Button6 = nullptr;
    QPushButton *Button7 = nullptr;
    QPushButton *Button9 = nullptr;
    THouseGrid *dxDBGrid1 = nullptr;

    bool CheckContent();
    bool CheckTemplateText(QPlainTextEdit *memo);

    // The commands behind the buttons and menus.
    void Login();
    void ShowBalance();
    void ChangePassword();
    void SaveBirthdayTemplate();
    void SavePointsTemplate();
    void SaveConsumeTemplate();
    void SearchMembers();
    void SearchCustomers();
    // Members (grid 1) or customers (grid 2): all numbers of 11 characters beginning with "1",
    // or the current row's number; then page 3.
    void CollectNumbers(THouseGrid *grid, bool allRows);
    void OnlyWithNumbers(THouseGrid *grid);
    void ImportText();
    void ImportExcel();
    void CheckNumbers();
    void Send();
    void QueryLog();
    void QueryLogRange(int range);
    void ExportLog();
    void ClearLog();

private:
    QWidget *MakeSettingsPage();
    QWidget *MakeMembersPage();
    QWidget *MakeCustomersPage();
    QWidget *MakeNumbersPage();
    QWidget *MakeLogPage();
    void LoadSettings();
    // "给当前选中的…发短信", "给当前查到的所有…发短信", "只显示有电话的…" for members or customers.
    void AddNumberMenu(THouseGrid *grid, const QString &who);
    // Runs a search; a database error is shown and the form stays.
    void RunQuery(THouseGrid *grid, const QString &action, const std::function<void(TQuery &)> &open);
    QString NumberField(THouseGrid *grid) const;
};
