#pragma once

// The pictures of the report buttons: each shows its title on the house's gradient.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

QImage TitlePicture(const QString &title, QSize size, QColor face);
