#pragma once

// The SMS forms place their captions by hand, at fixed points of a fixed-size window.

class QLabel;
class QString;
class QWidget;

// A caption of `text` at (x, y) of `parent`, at its natural size.
QLabel *PlacedCaption(const QString &text, QWidget *parent, int x, int y);
