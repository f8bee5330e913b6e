/*
 * Hands text and kind to the touch message box, returning its answer.
 */
#include "quick/posmessage.h"

#include "touch/touchmessagebox.h"

int ShowPosMessage(const QString &text, int kind)
{
    return TouchMessageBox(text, kind);
}
