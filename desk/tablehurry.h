#pragma once

// Whole-table hurry ("整桌催菜"): the sent kitchen dishes of a bill, chosen by goods type, by
// dish or among the dishes waiting to be called, marked hurried. The work on the database runs
// without a window, on the connection given (invalid: con_Global).

#include "devices/kitchentickets.h"
#include "foundation/baseform.h"
#include "core/globals.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QPushButton;

// The hurry list of the bill's sent kitchen lines in the mode (THastenMode), nothing ticked.
QList<THastenItem> LoadHastenItems(const QString &billId, int mode, const QSqlDatabase &db = QSqlDatabase());
// Hurries the bill's sent kitchen lines whose goods type (mode 0) or goods id (else) is among
// `keys`: kitchen state 3, one more hurry, the first hurry time kept once set, the last one now.
// One statement. Returns the lines hurried.
int HurryTableLines(const QString &billId, int mode, const QStringList &keys,
                    const QString &operatorText = gOperator, const QSqlDatabase &db = QSqlDatabase());

// "催菜选择".
class TF_FoodHasten : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_FoodHasten(const QString &billId, QWidget *parent = nullptr);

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
