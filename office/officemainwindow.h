#pragma once

// HallOffice's main window: the top bar, the tabbed work area whose first page holds the four
// navigation frames, and the status bar. Every button tests its right and opens its form in a
// tab of the work area (one per form) or modally.

#include <QMainWindow>

class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class TFormTabs;
class TNavFrame;
struct TOfficeEntry;

class TOfficeMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TOfficeMainWindow(QWidget *parent = nullptr);
    ~TOfficeMainWindow() override;

    QWidget *AdvPanel1 = nullptr; // the top bar
    QTabWidget *AdvPageControl1 = nullptr;
    QWidget *AdvTabSheet1 = nullptr;         // "功能导航窗口", never closed
    QWidget *Panel1 = nullptr;               // the section buttons
    QPushButton *AdvShapeButton10 = nullptr; // 会员管理
    QPushButton *AdvShapeButton11 = nullptr; // 库存管理
    QPushButton *AdvShapeButton9 = nullptr;  // 营业查询
    QPushButton *AdvShapeButton13 = nullptr; // 系统设置
    QStackedWidget *Frames = nullptr;
    TNavFrame *F_Member_Back1 = nullptr;
    TNavFrame *F_Kc_Back1 = nullptr;
    TNavFrame *F_Setup1 = nullptr;
    TNavFrame *F_Yycx_Back1 = nullptr;
    QLabel *RzClockStatus1 = nullptr;
    QLabel *RzStatusPane1 = nullptr; // operator
    QLabel *RzStatusPane2 = nullptr; // machine number
    QLabel *RzStatusPane3 = nullptr; // SMS account
    QLabel *Label_SMS = nullptr;     // hidden; the SMS login writes into it
    TFormTabs *Tabs = nullptr;

    // The top bar's button of that name ("AdvShapeButton1" ...).
    QPushButton *TopButton(const QString &name) const;
    // The splash and its start-up steps; false when start-up is to end.
    bool RunWelcome(int waitMs = 1000);
    // After the login: caption, application title, machine number.
    void FinishCreation();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildTopBar();
    void BuildNavigationPage();
    void RunEntry(const TOfficeEntry &entry);
    // The frames' button panels at the member frame's centre, 40 pixels from the top (the
    // frames behind it get no resize of their own until they come to the front).
    void FormResize();

    QButtonGroup *m_sections = nullptr;
    QTimer *m_clock = nullptr;
};
