/*
 * Defines the globals shared around the current table and resets gCurTableInfo to defaults.
 */
#include "desk/tableinfo.h"

#include <QWidget>

TTableBox gCurTableBox;
int gSelectedTile = -1;
TTableInfo gCurTableInfo;
QStringList gRoomTabIds;
QPointer<QWidget> gFindTableTarget;
QString gFoundTable;

void ClearCurrentTable()
{
    gCurTableInfo = TTableInfo();
}
