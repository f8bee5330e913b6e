/*
 * Declares a form whose public controls are created in the constructor and whose Query and delete
 * methods serve its buttons and menus.
 */
#pragma once

// The log viewer "日志管理" of the back office.

#include "foundation/baseform.h"

class QMenu;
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
    // Turns true with the first successful query and stays so; printing is refused before that.
    bool m_queried = false;
    // Keeps showEvent from resetting the dates on later shows.
    bool m_shown = false;
};
