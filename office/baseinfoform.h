#pragma once

// The base-settings host "基础信息": a row of buttons, each embedding a new page (stations,
// rooms, tables, cancel reasons, departments, duties, cooking notes) in its stage and freeing
// the one before.

#include "foundation/baseform.h"

#include <QPointer>

class QStackedLayout;
class TKWPNGButton;

class TBaseInfoForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TBaseInfoForm(QWidget *parent = nullptr);

    enum TPage { pgSite, pgRoom, pgTable, pgCancel, pgDepartment, pgDuty, pgFoodMemo, pgCount };
    TKWPNGButton *PageButton(TPage page) const { return m_buttons[page]; }
    TKWPNGButton *btnClose = nullptr;
    // The embedded page, null before the host is first shown.
    TBaseForm *Page() const { return m_page; }
    void ShowPage(TPage page);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_stage = nullptr;
    TKWPNGButton *m_buttons[pgCount] = {};
    QPointer<TBaseForm> m_page;
};

// Registers the base settings, the staff list and the commission list with the form registry.
void RegisterMasterDataForms();
