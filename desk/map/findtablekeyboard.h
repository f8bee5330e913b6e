#pragma once

// The floating table finder "智能键盘": lists the tables whose id or name holds the typed
// text and sends the chosen table to the window in gFindTableTarget.

#include "foundation/baseform.h"

#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class QWidget;

struct TFoundTable {
    QString Id;
    QString Line; // the id padded to 15 bytes, then the name
};
// Tables whose id or name contains `text` in any case, occupied ones only when asked; the
// table whose id is `text` first, then by id.
QList<TFoundTable> FindTables(const QString &text, bool occupiedOnly);

class TFindTableKeyboard : public TBaseForm {
    Q_OBJECT
public:
    explicit TFindTableKeyboard(QWidget *parent = nullptr);

    QWidget *pl_Back = nullptr;
    QLabel *lb_Caption = nullptr;
    QLabel *img_Menu = nullptr;
    QLabel *img_Close = nullptr;
    QLineEdit *ed_Find = nullptr;
    QListWidget *lb_Table = nullptr;
    QLabel *lb_sign = nullptr;
    QTimer *tr_Hide = nullptr;
    QStringList TableIds;      // parallel to the lines of lb_Table
    bool OccupiedOnly = false; // list occupied tables only

    // Enter or a double-click: sends the selected table's message and hides.
    void ChooseSelected(bool withSign);

protected:
    void FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void Search();
    void RestartHideTimer();
};
