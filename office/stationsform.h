#pragma once

// The stations of the base settings "站点设置", with the station dialog.

#include "office/core/floordata.h"
#include "foundation/listpage.h"

class TKWComboBox;
class TKWEdit;

class TStationDialog : public TEditDialog {
    Q_OBJECT
public:
    // An empty id adds a station.
    explicit TStationDialog(const TStation &station = {}, QWidget *parent = nullptr);
    TKWEdit *KWEdit1 = nullptr;         // 站点名称
    TKWEdit *KWEdit2 = nullptr;         // 站点IP
    TKWComboBox *KWComboBox1 = nullptr; // 站点类型

protected:
    bool Save() override;

private:
    QString m_id;
    int m_type = 0;
};

class TStationsForm : public TListPage {
    Q_OBJECT
public:
    explicit TStationsForm(QWidget *parent = nullptr);
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;
};
