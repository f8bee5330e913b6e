#pragma once

// "当天营业数据实时查看": thirteen figures of the day, read in one round trip and refreshed by
// hand or every second. The form reads on a connection of its own, on its worker: the window
// paints and takes input while the server works, whatever the history holds.

#include "foundation/baseform.h"
#include "reports/forms/reportsession.h"

#include <QDate>
#include <QStringList>

#include <exception>
#include <memory>

class QCheckBox;
class QPushButton;
class QTimer;
class TKWListView;
class TReportConnection;

// The captions of the thirteen rows.
const QStringList &RunningFigureCaptions();
// The statement of the thirteen figures of day `today` (the program's clock): one row.
TBoundSql RunningFiguresSql(const QDate &today);
// The thirteen values of that row, each with its unit, as the list shows them after its eight
// blanks. Throws EDatabaseError when a field is missing.
QStringList RunningFigureTexts(const TQuery &figures);
// The thirteen values of day `today` read on the program's connection.
QStringList ReadRunningFigures(const QDate &today);

class TLiveTakingsForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TLiveTakingsForm(QWidget *parent = nullptr);
    // Stops a refresh still reading and closes the form's connection.
    ~TLiveTakingsForm() override;

    TKWListView *LstVwRunningData = nullptr;
    QCheckBox *ChkAutomaticRefresh = nullptr;
    QCheckBox *ChkManalRefresh = nullptr;
    QPushButton *BtnRefresh = nullptr;
    QPushButton *BtnClose = nullptr;
    QTimer *Timer1 = nullptr;

    // Reads the figures again on the form's worker and returns at once; the figures are shown
    // when they have come. Not begun while the previous refresh still reads.
    void Refresh();
    // A refresh has been handed to the worker and its figures are not shown yet.
    bool Refreshing() const;

signals:
    // A refresh has ended (its figures shown, or its failure told).
    void Refreshed();

protected:
    void showEvent(QShowEvent *event) override;
    // While a refresh reads, its statement is stopped and the form closes once it has ended:
    // the window never waits for the server.
    void done(int result) override;

private:
    void ShowFigures(const TQuery &figures, std::exception_ptr failure);

    std::unique_ptr<TReportConnection> m_connection;
    bool m_closing = false;
    int m_closeResult = 0;
};

void RegisterRunningData();
