/*
 * Declares two back office forms: one searches and deletes log rows, the other gathers clean-up
 * choices in check boxes with a date and time range and starts from one button. Their controls are
 * public members, null until created.
 */
#pragma once

// The log viewer "日志管理" and the data clean-up "数据清理" of the back office.

#include "foundation/baseform.h"

// Forward declarations are enough for pointer members; code that uses the controls has to include
// their headers.
class QCheckBox;
class QLabel;
class QMenu;
class QTimeEdit;
class THouseGrid;
class TKWButton;
class TKWComboBox;
class TKWDateEdit;
class TKWEdit;
class TKWPNGButton;
class TQuickRangeButton;

class TLogForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TLogForm(QWidget *parent = nullptr);

    TKWPNGButton *KWPNGButton1 = nullptr, *KWPNGButton2 = nullptr, *KWPNGButton3 = nullptr, *KWPNGButton8 = nullptr;
    TKWDateEdit *KWDtBegin = nullptr, *KWDtEnd = nullptr;
    TQuickRangeButton *SpeedButton1 = nullptr;
    TKWComboBox *KWCmbType = nullptr;
    TKWEdit *KWEdtOperator = nullptr;
    TKWButton *BitBtn1 = nullptr;
    THouseGrid *cxGrid1 = nullptr;
    QMenu *DeleteMenu = nullptr, *PopupMenu1 = nullptr;

    void Query();
    void DeleteSelected();
    void DeleteShown();
    void DeleteAll();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Set by a successful query, and tested before printing.
    bool m_queried = false;
    // Limits the filling in of today's dates to the first show.
    bool m_shown = false;
};

class TDataCleanupForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TDataCleanupForm(QWidget *parent = nullptr);

    QCheckBox *KWCheckBox4 = nullptr, *KWCheckBox5 = nullptr, *KWCheckBox6 = nullptr, *KWCheckBox7 = nullptr;
    QCheckBox *KWCheckBox8 = nullptr, *KWCheckBox9 = nullptr, *KWCheckBox1 = nullptr;
    // These dates and times sit inside KWCheckBox8's caption, so they belong to that choice and
    // not to the other boxes.
    TKWDateEdit *KWDateEdit1 = nullptr, *KWDateEdit2 = nullptr;
    QTimeEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    TKWButton *KWButton1 = nullptr; // 开始清理
    // The parts of KWCheckBox8's caption after its date and time controls; they tick it too.
    QLabel *lblRangeTo = nullptr, *lblRangeEnd = nullptr;

    void StartClick();
};
