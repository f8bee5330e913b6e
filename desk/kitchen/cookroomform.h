#pragma once

// "出品划菜": the kitchen and the pass follow every sent dish that goes to the pass, as a list or
// as cards, move it through its kitchen states, hurry it and strike it off with a dish-pass
// slip. The list refreshes after every action, on every filter change and every 60 seconds.

#include "service/kitchenstates.h"
#include "foundation/baseform.h"
#include "core/sqlhelper.h"

#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class TCookCardView;
class THouseGrid;
class TKWCheckBox;
class TKWComboBox;
class TKWEdit;
class TKWPNGButton;
class TKWPopUp;

class TCookRoomForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TCookRoomForm(QWidget *parent = nullptr);

    // The tool bar.
    TKWPNGButton *btnRefresh = nullptr; // 刷新 F4
    TKWPNGButton *btnStart = nullptr;   // 开始制作 F5
    TKWPNGButton *btnUrgent = nullptr;  // 加急制作 F6
    TKWPNGButton *btnDone = nullptr;    // 制作完成 F8
    TKWPNGButton *btnWait = nullptr;    // 等叫 F9
    TKWPNGButton *btnServe = nullptr;   // 划菜
    TKWPNGButton *btnHurry = nullptr;   // 催菜 F10
    TKWPNGButton *btnClose = nullptr;   // 关闭 PgUp
    // The filter bar.
    TKWComboBox *cb_Room = nullptr;
    TKWComboBox *cb_Table = nullptr;
    TKWComboBox *cb_State = nullptr;
    TKWEdit *ed_Goods = nullptr;
    TKWComboBox *cmbSort = nullptr;
    TKWComboBox *KWComboBox1 = nullptr; // display mode: 0 list, 1 cards
    TKWCheckBox *cb_AutoRefresh = nullptr;
    QPushButton *Button1 = nullptr; // 打印设置
    // The two views of the one list, its record count, the grid's pop-up menu.
    THouseGrid *grdList = nullptr;
    TCookCardView *grdCards = nullptr;
    QLabel *lb_Count = nullptr;
    QMenu *pm_Cook = nullptr;
    QTimer *tm_AutoRefresh = nullptr;
    TKWPopUp *KWPopUp1 = nullptr;

    void RefreshKitchenList();
    void SetKitchenState(int state);
    void HurryKitchenDish();
    void ShowKitchenInfo(const QString &text);
    void ShowKitchenError(const QString &text);

    // The dish of the shown view's current row; none when the list is empty.
    std::optional<TKitchenDish> CurrentDish() const;

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QWidget *MakeToolbar();
    QWidget *MakeFilterBar();
    TKWPNGButton *ToolButton(const QString &caption, const QString &key);
    void MakeMenu();
    void FillStates();
    void FillTables();
    void ShowDisplayMode(int mode);
    TKitchenFilter Filter() const;
    void LocateLine(int lineId);
    void SyncAutoRefresh();
    void OpenPrintSettings();
    void ShowNote(const QString &title, const QColor &colour, int seconds, const QString &text);

    TQuery m_list;             // the rows of the last refresh
    bool m_listBehind = false; // the hidden list grid does not hold them yet
    bool m_shown = false;
    int m_mode = 0; // the view shown: 0 list, 1 cards
};

// Function 32 of the front desk: the pass screen, maximised and modal.
void ShowCookRoom();
// Registers ShowCookRoom as function 32.
void RegisterCookRoom();
