#pragma once

// The bill picker: tiles of one table's open bills ("请选择一个要操作的餐台").

#include "desk/tables/tilepicker.h"

class TTableBillPicker : public TTilePicker {
    Q_OBJECT
public:
    explicit TTableBillPicker(QWidget *parent = nullptr);

    QString SourceTableId;
    QString SelectedBillId;
    QString SelectedTableName;

    void FillTiles();

protected:
    void showEvent(QShowEvent *event) override;
    void Confirm() override;
    void Cancel() override;
};
