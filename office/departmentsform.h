#pragma once

// The company departments of the base settings "公司部门"; the name dialog adds and modifies them.

#include "foundation/listpage.h"

class TDepartmentsForm : public TListPage {
    Q_OBJECT
public:
    explicit TDepartmentsForm(QWidget *parent = nullptr);
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;
};
