#pragma once

// The hand-over "交班": the operator's HallQuick figures of the open shift (from the operator's
// previous hand-over here to now; the pickers may query any window of minutes),
// printed as a text receipt or through the template "ChangeWork_Pos.fr3", and the station
// handed to the next operator by a new login, which stores the hand-over. What is stored is
// always the open shift as the screen showed it: after a query of another window, or once a sale
// was stored since the screen read the open shift (the operator sells at another counter too),
// "开始交班" shows the open shift again and asks before it goes on; a sale stored after that
// stays open for the next hand-over.

#include "touch/touchform.h"
#include "touchcore/quickhandover.h"

#include <QList>
#include <QMap>

class QDateTimeEdit;
class QLabel;

// The question of "开始交班" once the open shift shows again after a query of another window.
inline const QString kOpenShiftShownAgain =
    QStringLiteral("交班按当前班次交接，屏幕已改为显示当前班次的数据。确认交班吗？");
// The question once it shows again with the sales stored since the screen read it is
// kOpenShiftChanged (service/handover.h), every program's.

class TQuickHandOverForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TQuickHandOverForm(QWidget *parent = nullptr);

    QDateTimeEdit *StartPicker = nullptr;
    QDateTimeEdit *EndPicker = nullptr;

    // Each figure's caption ("销售单数：" ...) with the text it shows, in the order printed.
    QList<std::pair<QString, QString>> Figures() const;
    void Query();
    void Print();
    void StartHandOver();

private:
    // The open shift on the screen: the pickers back at its start and the current minute.
    void ShowOpenShift();
    // Whether the open shift holds other sales than the screen shows; tells a failed read and
    // answers true then.
    bool OpenShiftChanged() const;
    QString Start() const;
    QString End() const;
    QString PrintedStart() const;
    // The hand-over's own start ('' before the operator's first) and the end shown at opening,
    // in force while the pickers show what the form put there.
    QString m_start, m_shownEnd;
    bool m_ownStart = true;
    QStringList m_shownSales; // the open shift's sales on the screen, the ones a hand-over stores
    QMap<QString, QLabel *> m_values;
    QStringList m_captions;
};
