#pragma once

// The hand-over "交班": the operator's HallQuick figures in a window of minutes (from the login
// to now at first), printed as a text receipt or through the template "ChangeWork_Pos.fr3", and
// the station handed to the next operator by a new login.

#include "touch/touchbasic.h"
#include "touchcore/quickhandover.h"

#include <QList>
#include <QMap>

class QDateTimeEdit;
class QLabel;

class TF_Jb : public Tfrm_Basic {
    Q_OBJECT
public:
    explicit TF_Jb(QWidget *parent = nullptr);

    QDateTimeEdit *StartPicker = nullptr;
    QDateTimeEdit *EndPicker = nullptr;

    // Each figure's caption ("销售单数：" ...) with the text it shows, in the order printed.
    QList<std::pair<QString, QString>> Figures() const;
    void Query();
    void Print();
    void StartHandOver();

private:
    QString Start() const;
    QString End() const;
    QMap<QString, QLabel *> m_values;
    QStringList m_captions;
};
