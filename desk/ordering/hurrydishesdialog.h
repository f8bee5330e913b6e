#pragma once

// Whole-table hurry ("整桌催菜"): the dialog that chooses the sent kitchen dishes of a bill by
// goods type, by dish or among the dishes waiting to be called; the rules are in
// service/tablehurry.h.

#include "service/tablehurry.h"
#include "foundation/baseform.h"

#include <QList>
#include <QString>

class QCheckBox;
class QListWidget;
class QPushButton;

// "催菜选择".
class THurryDishesDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit THurryDishesDialog(const QString &billId, QWidget *parent = nullptr);

    int Mode() const;
    QList<THastenItem> Items;

    QListWidget *lbx_Type;
    QListWidget *lv_Items;
    QCheckBox *cb_All;
    QPushButton *bt_Invert;
    QPushButton *bt_OK;
    QPushButton *bt_Cancel;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void ChooseMode();
    void ShowItems();
    void SetAll(bool on);
    void Invert();
    void Confirm();
    QString m_billId;
};

// The whole-table hurry of the ordering form: the dialog, then the tip and the tickets.
void HurryWholeTable(const QString &billId, QWidget *parent = nullptr);
