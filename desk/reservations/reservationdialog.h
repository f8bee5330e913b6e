#pragma once

// The booking dialog "添加预订" / "修改预订": customer and arrival, the tables, the dishes
// booked for each table; three pages.

#include "service/destineops.h"
#include "foundation/baseform.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class THouseGrid;
class TKWTimeEdit;
class QTreeWidget;
class QCheckBox;

class TReservationDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TReservationDialog(QWidget *parent = nullptr);
    ~TReservationDialog() override;

    TEditKind Mode = TEditKind::Add;
    // Modify mode: the stored reservation into the fields (the working copy is made here).
    void LoadForModify(const QString &destId);

    QTabWidget *pages = nullptr; // one tab shown: the current page
    QLineEdit *ed_DestID = nullptr, *ed_Name = nullptr, *ed_Tel = nullptr;
    QComboBox *cb_Slot = nullptr;
    QDateEdit *de_Date = nullptr;
    TKWTimeEdit *te_Time = nullptr;
    QSpinBox *sp_SaveTimes = nullptr;
    QLineEdit *ed_Criterion = nullptr, *ed_PersonNum = nullptr, *ed_Money = nullptr;
    QPlainTextEdit *me_Memo = nullptr;
    QCheckBox *cb_AutoCancel = nullptr;
    THouseGrid *grid_Custom = nullptr, *grid_History = nullptr;
    QComboBox *cb_Room = nullptr;
    QLineEdit *ed_FindTable = nullptr;
    QListWidget *lv_Tables = nullptr;
    QTreeWidget *lv_Chosen = nullptr, *lv_Chosen3 = nullptr;
    QGroupBox *gb_Dishes = nullptr;
    THouseGrid *grid_Dishes = nullptr, *grid_Goods = nullptr;
    QLineEdit *ed_FindGoods = nullptr;
    QPushButton *KWButton1 = nullptr, *KWButton2 = nullptr, *KWButton3 = nullptr, *KWButton4 = nullptr;
    QPushButton *btn_AddDish = nullptr, *btn_DelDish = nullptr;

    void NextPage();
    void PreviousPage();
    bool Save();

protected:
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    // The constructor's parts, in the order it runs them.
    void BuildBookingPage();
    void BuildTablesPage();
    void BuildDishesPage();
    void BuildStepButtons();
    void ConnectControls();
    void LoadChoices();

    void ShowPage(int page);
    void FocusPane(QWidget *pane);
    QList<TChosenTable> Chosen(const QTreeWidget *list) const;
    void SetChosen(QTreeWidget *list, const QList<TChosenTable> &tables);
    void BuildBookableList();
    void TableClicked(int row);
    void RemoveChosen();
    // Deletes the working copy's dishes of `tableIds` (all of them when empty); a failure is told
    // and gives false.
    bool DiscardDishes(const QStringList &tableIds);
    void ShowDishesOf(int row);
    void SearchGoods();
    void AddDish();
    void DeleteDish();
    void LookupCustomers(bool byTel);
    QString CurrentTable3() const;
    void CheckArrival();
    bool m_saved = false;
    QDate m_showDate;
    QTime m_showTime;
    QDateTime m_checkedArrival;        // the arrival CheckArrival last looked at
    QGroupBox *m_historyBox = nullptr; // "客户预订历史信息", titled with the customer clicked
    QPushButton *m_findTableButton = nullptr, *m_removeTableButton = nullptr;
};
