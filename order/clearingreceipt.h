#pragma once

// The hand-over receipt: the lines of the operator's shift figures for the station's receipt
// printer, laid out on its width in characters, with the touch receipt settings (PrintSet).

#include "touchcore/orderclearing.h"

#include <QString>
#include <QStringList>

struct TPosReceiptSet {
    QString Title;
    int Copies = 1;
    int BeginLines = 0;
    int EndLines = 0;
    bool Cut = false;
};

// The one PrintSet row's touch receipt settings (the defaults when the row is missing).
TPosReceiptSet ReadPosReceiptSet();

QStringList HandOverReceiptLines(const TClearingFigures &f, const QString &operatorId, const QString &operatorName,
                                 const TPosReceiptSet &set, int width, const QString &printedAt);
