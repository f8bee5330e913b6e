#pragma once

// The company duties of the base settings "公司职务"; the name dialog adds and modifies them,
// the duties the system keeps stay as they are.

#include "foundation/listpage.h"

class TDutiesForm : public TListPage {
    Q_OBJECT
public:
    explicit TDutiesForm(QWidget *parent = nullptr);
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;
};
