#pragma once

// Parts several report forms build alike: a grid over a captioned grid of its details, and a
// print menu whose preview prints the form's own template.

#include <QString>

#include <functional>

class QMenu;
class QObject;
class QSplitter;
class QWidget;

// A grid above, a caption and a grid below: `lower` is the widget under the caption the detail
// grid goes in.
QSplitter *MasterDetail(QWidget *parent, QWidget *master, const QString &caption, QWidget *&lower);
// The print menu's preview gives way to `caption`, which runs `run`.
void ReplacePreview(QMenu *menu, const QString &caption, QObject *context, std::function<void()> run);
