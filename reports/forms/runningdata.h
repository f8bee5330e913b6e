#pragma once

// "当天营业数据实时查看": thirteen figures of the day, read in one round trip and refreshed by
// hand or every second.

#include "foundation/baseform.h"

#include <QDate>
#include <QStringList>

class QCheckBox;
class QPushButton;
class QTimer;
class TKWListView;

// The captions of the thirteen rows.
const QStringList &RunningFigureCaptions();
// The thirteen values of day `today` (the program's clock), each with its unit, as the list
// shows them after its eight blanks.
QStringList ReadRunningFigures(const QDate &today);

class TF_RunningDataTimeLook : public TF_BaseForm {
    Q_OBJECT
public:
    explicit TF_RunningDataTimeLook(QWidget *parent = nullptr);

    TKWListView *LstVwRunningData = nullptr;
    QCheckBox *ChkAutomaticRefresh = nullptr;
    QCheckBox *ChkManalRefresh = nullptr;
    QPushButton *BtnRefresh = nullptr;
    QPushButton *BtnClose = nullptr;
    QTimer *Timer1 = nullptr;

    // Reads the figures again.
    void Refresh();

signals:
    // A refresh has ended (its figures shown, or its failure told).
    void Refreshed();

protected:
    void showEvent(QShowEvent *event) override;
};

void RegisterRunningData();
