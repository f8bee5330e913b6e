#pragma once

// The start-up splash: a picture and one status line. Its timer runs the start-up steps once
// it is on screen, each behind its status text.

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QTimer;

struct TStartupStep {
    QString Status;            // shown while the step runs; empty keeps the last one
    std::function<bool()> Run; // false ends start-up here
    int WaitMs = 0;            // pause after the step, the status still on screen
    // Runs on a worker thread while the splash keeps painting and counts the seconds waited
    // (a step that may wait long and touches no window).
    bool Background = false;
    // A background step's progress, shown instead of the seconds waited while not empty.
    std::function<QString()> Progress;
};

class TSplashScreen : public QDialog {
    Q_OBJECT
public:
    explicit TSplashScreen(QList<TStartupStep> steps, QWidget *parent = nullptr);

    QString Title; // painted above the status line
    QLabel *lbl_Status = nullptr;
    QLabel *lbl_Wait = nullptr; // the seconds a background step has been waiting
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void RunSteps();
    bool RunInBackground(const TStartupStep &step);
    void SetStatus(const QString &text);

    QList<TStartupStep> m_steps;
};

// Keeps painting while the thread waits `ms` milliseconds.
void WaitPainted(int ms);
