#pragma once

// The texts the touch terminal composes itself (the temporary bill, the hand-over receipt) go
// to the station's receipt printer as one raw job of GBK text.

#include <QByteArray>
#include <QString>
#include <QStringList>

// GS V 49: a partial cut; composing screens add it as the last line of their text.
QString RawCutCommand();

// The job's bytes: every line in GBK followed by CR LF, the whole text once per copy.
QByteArray RawTextBytes(const QStringList &lines, int copies);

// Sends the lines to the station's receipt printer as one job, `copies` times over. Nothing
// happens without a printer; a printer that fails prints nothing and nobody is told (the
// composing screen goes on).
void PrintRawText(const QStringList &lines, int copies);
