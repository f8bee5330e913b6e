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
    QString Status;              // shown while the step runs; empty keeps the last one
    std::function<bool()> Run;   // false ends start-up here
    int WaitMs = 0;              // pause after the step, the status still on screen
};

class TF_Welcome : public QDialog {
    Q_OBJECT
public:
    explicit TF_Welcome(QList<TStartupStep> steps, QWidget *parent = nullptr);

    QLabel *lbl_Status = nullptr;
    QTimer *Timer1 = nullptr;
    // The texts shown, in order (for a look at what ran).
    QStringList StatusHistory;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void RunSteps();
    void SetStatus(const QString &text);

    QList<TStartupStep> m_steps;
};

// Keeps painting while the thread waits `ms` milliseconds.
void WaitPainted(int ms);
