#pragma once

// The touch terminal's database link form, offered when start-up cannot connect: server, user
// and password typed on its own keyboard, tested on con_Global and kept in Default.ini
// [Connection] (system.ini stays as it is, so the next start tries [DBLINK] again).

#include "touch/touchform.h"

#include <QList>

class QLineEdit;
class TDM;
class TKWTouchButton;
class TKWTouchPanel;

class TTouchDbLinkForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TTouchDbLinkForm(TDM &dm, QWidget *parent = nullptr);

    TKWTouchPanel *pn_Fields = nullptr;
    TKWTouchPanel *pn_Keys = nullptr;
    QLineEdit *Edit1 = nullptr; // server
    QLineEdit *Edit2 = nullptr; // user
    QLineEdit *Edit3 = nullptr; // password
    TKWTouchButton *bt_Test = nullptr;
    TKWTouchButton *bt_OK = nullptr;
    TKWTouchButton *bt_Cancel = nullptr;
    TKWTouchButton *bt_Back = nullptr;
    TKWTouchButton *bt_Caps = nullptr;
    TKWTouchButton *bt_Space = nullptr;
    QList<TKWTouchButton *> Letters; // M1 to M26: q w e ... m
    QList<TKWTouchButton *> Keys;    // every character key, the letters included

    // The test of both buttons: true when connected; a failure is shown.
    bool TestLink();
    void bt_TestClick();
    void bt_OKClick();
    // A character key's caption typed into the focused edit.
    void TypeKey(const QString &caption);
    void BackClick();
    void CapsClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *focusedEdit() const;

    TDM &m_dm;
    QLineEdit *m_last = nullptr; // the edit that had the focus last
};
