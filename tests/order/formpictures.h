#pragma once

// Saves a full-screen touch form as <name>-1024.png and <name>-1920.png (docs/screens/), at the
// two screen sizes the terminal runs on, when pictures are asked for (DESK_PICTURES names the
// folder).
#include <QApplication>
#include <QDir>
#include <QWidget>

inline void KeepFormPictures(QWidget &form, const char *name)
{
    const QString folder = qEnvironmentVariable("DESK_PICTURES");
    if (folder.isEmpty())
        return;
    const QSize shown = form.size();
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        form.resize(size);
        QApplication::processEvents();
        form.grab().save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(name)).arg(size.width())));
    }
    form.resize(shown);
    QApplication::processEvents();
}
