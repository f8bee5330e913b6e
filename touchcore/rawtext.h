#pragma once

// A raw job of GBK text for the station's receipt printer, as the touch terminal composes it
// (the temporary bill, the hand-over receipt); order/touchprint.h sends it.

#include <QByteArray>
#include <QString>
#include <QStringList>

// GS V 49: a partial cut; composing screens add it as the last line of their text.
QString RawCutCommand();

// The job's bytes: every line in GBK followed by CR LF, the whole text once per copy.
QByteArray RawTextBytes(const QStringList &lines, int copies);
