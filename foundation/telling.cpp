/*
 * Turns failures that core routines return as text or throw as EHallError into message boxes; an
 * empty text means success and shows nothing.
 */
#include "foundation/telling.h"

#include "core/datamodule.h"
#include "core/globals.h"
#include "core/hallerror.h"
#include "core/prompts.h"

void WriteLogTold(const QString &type, const QString &text)
{
    TellFailure(DM->WriteLog(type, text));
}

void TellFailure(const QString &failure)
{
    if (!failure.isEmpty())
        ShowErrorDlg(failure);
}

QString NumberTold(const std::function<QString()> &draw)
{
    try {
        return draw();
    } catch (const EHallError &e) {
        ShowMessageBox(e.Text(), gProductTitle);
        return QString();
    }
}
