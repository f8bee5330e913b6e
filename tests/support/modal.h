#pragma once

// Works a modal form from inside its own event loop: `step` runs once the form of class
// `Form` is the active modal window.

#include <QApplication>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

template <class Form>
void OnModal(const std::function<void(Form &)> &step)
{
    QTimer::singleShot(0, [step] {
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr) << Form::staticMetaObject.className();
        step(*form);
    });
}

#include <QDir>
#include <QWidget>

// Saves a picture of the window into $DESK_PICTURES (the docs' screenshots) when it is set.
inline void KeepPicture(QWidget &window, const char *file)
{
    const QString folder = qEnvironmentVariable("DESK_PICTURES");
    QApplication::processEvents();
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QLatin1String(file)));
}
