#pragma once

// A raw job of GBK text for the station's receipt printer, as the touch terminal composes it
// (the temporary bill, the hand-over receipt); order/touchprint.h sends it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The message `key` with its values (ResFormat) as a receipt line of `width` characters: what
// follows the message's caption (its text before the first value: "餐台:[" of "餐台:[%s]%s") wraps
// under that caption (CaptionedText), never to the line's start.
QString CaptionedMessage(const QString &key, const QVariantList &args, int width);

// GS V 49: a partial cut; composing screens add it as the last line of their text.
QString RawCutCommand();

// The job's bytes: every line in GBK (PrinterBytes: no text commands the printer) followed by
// CR LF, the whole text once per copy; a line that is RawCutCommand stays the cut.
QByteArray RawTextBytes(const QStringList &lines, int copies);
