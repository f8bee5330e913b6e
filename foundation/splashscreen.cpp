/*
 * Shows the start-up picture and runs the list of start-up steps behind it. Showing the dialog
 * starts a one-second timer, whose first tick runs the steps in order and then closes the dialog.
 * A step runs on the window's thread or, when marked as background, on a worker thread while a
 * nested event loop keeps the splash painting.
 */
#include "foundation/splashscreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>

// Each round handles events for up to 20 ms and sleeps 10 ms, which spares the processor; the wait
// may overrun by about one round. Zero or less returns at once.
void WaitPainted(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(10);
    }
}

TSplashScreen::TSplashScreen(QList<TStartupStep> steps, QWidget *parent) : QDialog(parent), m_steps(std::move(steps))
{
    setObjectName(QStringLiteral("F_Welcome"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(480, 300);
    lbl_Status = new QLabel(QStringLiteral("正在启动....."), this);
    lbl_Status->setGeometry(24, 250, 432, 24);
    lbl_Status->setStyleSheet(QStringLiteral("color: white;"));
    lbl_Wait = new QLabel(this);
    lbl_Wait->setGeometry(336, 250, 120, 24);
    lbl_Wait->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_Wait->setStyleSheet(QStringLiteral("color: white;"));
    lbl_Wait->hide();
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        // Stopped before the steps run: they process events, and another tick would start the
        // whole list again.
        Timer1->stop();
        RunSteps();
    });
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplashScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Timer1->start();
}

void TSplashScreen::SetStatus(const QString &text)
{
    lbl_Status->setText(text);
    // Paints at once, because the step that follows may block the event loop.
    lbl_Status->repaint();
}

void TSplashScreen::RunSteps()
{
    for (const TStartupStep &step : m_steps) {
        if (!step.Status.isEmpty())
            SetStatus(step.Status);
        // A step without Run counts as successful and only shows its status and waits.
        const bool goOn = !step.Run || (step.Background ? RunInBackground(step) : step.Run());
        QApplication::processEvents();
        if (!goOn)
            break;
        if (step.WaitMs > 0)
            WaitPainted(step.WaitMs);
    }
    // Reached also when a step ended start-up early, so the dialog's result does not tell the two
    // apart.
    accept();
}

bool TSplashScreen::RunInBackground(const TStartupStep &step)
{
    bool result = false;
    // The lambda holds references to locals, which stay valid because the function does not return
    // before wait(). Run must let no exception out, as nothing on the worker catches it.
    QThread *worker = QThread::create([&result, &step] { result = step.Run(); });
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.setInterval(100);
    connect(&tick, &QTimer::timeout, this, [&] {
        // Called on the window's thread while Run is still working, so both may share only data
        // that is made for two threads.
        const QString progress = step.Progress ? step.Progress() : QString();
        if (!progress.isEmpty()) {
            lbl_Wait->setText(progress);
            lbl_Wait->show();
            return;
        }
        // Whole seconds, rounded down: 2350 ms shows 2, and nothing appears during the first
        // second.
        const qint64 seconds = clock.elapsed() / 1000;
        if (seconds < 1)
            return;
        lbl_Wait->setText(QStringLiteral("已等待 %1 秒").arg(seconds));
        lbl_Wait->show();
    });
    tick.start();
    worker->start();
    // Painting goes on; what the user types waits until start-up is done.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    tick.stop();
    lbl_Wait->hide();
    return result;
}

void TSplashScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0x1F, 0x4E, 0x8C));
    g.setColorAt(1, QColor(0x4A, 0x90, 0xD9));
    p.fillRect(rect(), g);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(24);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 80, width(), 60), Qt::AlignCenter, Title);
}
