#pragma once

// The SMS fixture of the core's tests (tests/devices/core/smsfixture.h) for the windows' tests,
// with the member messages as the windows send them and typing as a person does.

#include "devices/smsmessages.h"
#include "tests/devices/core/smsfixture.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

// Types `text` as a person does: Latin letters as keys, Chinese through the input method.
inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(widget, &commit);
        }
    }
}
