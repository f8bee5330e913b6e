#pragma once

// The pop-up notes a window showed stay up for their time after the window is gone, as a
// person's would: a case closes the ones it leaves, so no later case finds them.
#include "controls/kwpopup.h"

#include <QApplication>

#include <QList>

// The notes on the screen.
inline QList<TfrmKWPopUp *> OpenNotes()
{
    QList<TfrmKWPopUp *> notes;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *note = qobject_cast<TfrmKWPopUp *>(window); note && note->isVisible())
            notes << note;
    return notes;
}

// Closes and frees every note on the screen.
inline void CloseNotes()
{
    for (TfrmKWPopUp *note : OpenNotes())
        note->CloseNote();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
