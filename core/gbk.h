#pragma once

#include <QByteArray>
#include <QString>

// Code page 936: receipts, tickets, card data and quick codes count and send GBK bytes,
// where a Chinese character is two bytes wide.

// The GBK bytes of `text`; a character GBK cannot hold becomes '?'.
QByteArray ToGbk(const QString &text);
// The same with `replacement` in place of each character GBK cannot hold.
QByteArray ToGbk(const QString &text, const QByteArray &replacement);
// Text from GBK bytes; an invalid sequence becomes U+FFFD.
QString FromGbk(const QByteArray &bytes);
// True when byte `index` of `bytes` is the first byte of a double-byte character.
bool IsGbkLeadByte(const QByteArray &bytes, int index);

// `text` as a GBK printer can print it: the half-width yen sign becomes the full-width "￥"
// GBK has, a character GBK lacks becomes its compatibility form when GBK has that, a common
// variant of a name character its usual form (𠮷 → 吉), anything else the mark "□", so a
// ticket never shows a bare "?" that reads as part of the text. A control character (below 0x20
// but the line feed, and DEL; a carriage return too) is left out, a tab becoming a space: a note,
// a name or a template's field never reaches the printer as a command (ESC @ resetting it, GS V
// cutting the paper mid-ticket). The commands the program writes itself go beside the text, never
// through it. A line feed stays: the program's own lines are joined by it (OneLineText and
// CaptionedText place the line breaks of what a person typed).
QString PrinterText(const QString &text);
// The bytes of a text on a ticket, receipt or slip: PrinterText in GBK.
QByteArray PrinterBytes(const QString &text);

// A person's text on one printed line: each line break (CR LF, CR, LF) a space. A name, a table
// or a value in a column stays on its line.
QString OneLineText(const QString &text);
// `caption` followed by a person's `text` on printed lines of `width` columns (GBK bytes: a
// Chinese character is two): each line break of the text, and each place where the text would
// pass the line's end, starts a new line indented as wide as the caption, so the text's further
// lines stand under its first and never at a line's start, where they would read as lines of the
// ticket's own (a dish, a total). A printer wraps a line wider than its paper to the left edge
// itself, so no line is left wider than `width`. Spaces at such a break are dropped (a run of
// them never carries text to the edge), a word (what stands between two spaces) moves whole to
// the next line when it fits there, and a two-byte character is never split. Lines left blank
// are dropped. The text comes back as the printer prints it (PrinterText). The indent leaves
// room for at least one Chinese character and is at least one column.
QString CaptionedText(const QString &caption, const QString &text, int width);
// The same for a text that starts at column `start` of a line of `width` columns (counted in
// the text's own size), its further lines after `indent` spaces: a text printed larger than the
// caption before it.
QString HangingText(const QString &text, int start, int indent, int width);
// The bytes of CaptionedText, then a line feed: a captioned line of a ticket or a slip.
QByteArray CaptionedLine(const QString &caption, const QString &text, int width);
// The bytes of one printed line of its own: `text` on one line (OneLineText) as PrinterBytes,
// then a line feed.
QByteArray PrinterLine(const QString &text);
