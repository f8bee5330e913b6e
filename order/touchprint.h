#pragma once

// The texts the touch terminal composes itself (the temporary bill, the hand-over receipt) go
// to the station's receipt printer as one raw job of GBK text.

#include "touchcore/rawtext.h"

#include <QString>
#include <QStringList>

// Sends the lines to the station's receipt printer as one job, `copies` times over. Nothing
// happens without a printer; a printer that fails prints nothing and nobody is told (the
// composing screen goes on).
void PrintRawText(const QStringList &lines, int copies);
