#pragma once

// The application object of every program. Its event delivery is the last guard: an exception
// that leaves a slot or an event handler (a sum beyond any amount, a failure no one caught) is
// written to the log and shown to the person, and the program runs on with the work in hand
// (the sale being rung up stays on the screen) instead of ending.

#include <QApplication>

class THallApplication : public QApplication {
public:
    THallApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// What the person reads for an exception that is no database failure.
inline const QString kUnexpectedFailureText = QStringLiteral("程序出错，这次操作没有完成，请重试；程序继续运行。");
