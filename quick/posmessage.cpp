#include "quick/posmessage.h"

#include "touch/touchmsgbox.h"

int ShowPosMessage(const QString &text, int kind)
{
    return TouchMessageBox(text, kind);
}
