#pragma once

// ESC/POS commands by printer kind, the receipt line width and the centred title line.

#include <QByteArray>
#include <QString>

// Character size 0 normal, 1 double height, 2 double width, 3 both. Kinds 3 and 4 have no
// combined size: their size 3 is the normal size. Another kind or size gives no command.
QByteArray ReceiptFontCommand(int size, int kind);
// How many normal columns a character of size `size` takes on a printer of `kind`: 2 where the
// size prints double width (size 2, and 3 but on kinds 3 and 4), else 1.
int SizeWidthFactor(int size, int kind);
// The characters of size `size` a line of `charsPerLine` normal columns holds.
int ColumnsAtSize(int charsPerLine, int size, int kind);
// The cut the receipt printer of `kind` understands; nothing for an unknown kind.
QByteArray CutReceipt(int kind);
// The cut the checkout and the kitchen send, whatever the kind.
QByteArray CutPaperCommand();
// Kicks the cash drawer (pin 2, on 60, off 255).
QByteArray OpenDrawerCommand();

// Characters (GBK bytes) per line on paper `width` millimetres wide.
int ReceiptCharsPerLine(int width);
// The same for the station's receipt paper.
int ReceiptCharsPerLine();

// `text` with leading spaces that centre it on a line of `charsPerLine`, at title size
// `titleSize` (2 and 3 print double width, so each space is two columns).
QString CenterReceiptText(const QString &text, int charsPerLine, int titleSize);
// The same for the station's receipt paper and title size.
QString CenterReceiptText(const QString &text);

// Keys of the settings that depend on the receipt's paper width: the width, then the name.
QString PosLayoutKey(const QString &name);
