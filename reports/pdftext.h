#pragma once

// The text layer of the PDFs the reports export. A PDF maps each glyph of a font back to one
// character (its ToUnicode map); Qt takes the lowest character a glyph stands for, and the CJK
// fonts draw many characters with the glyph of a radical (大 and ⼤, 鱼 and ⻥), so copying or
// searching "大厅" in an exported report failed. These routines map such radicals back to the
// ideographs a report prints.

#include <QByteArray>
#include <QString>

// `pdf` with every radical of its ToUnicode maps replaced by its ideograph; the replacement is
// as long as what it replaces, so every offset of the file stays right.
QByteArray MapPdfRadicalsToIdeographs(const QByteArray &pdf);

// The same on a file written by QPdfWriter; false when it cannot be read or written.
bool MapPdfFileRadicalsToIdeographs(const QString &path);
