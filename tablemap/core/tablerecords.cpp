/*
 * Defines the globals the map's code shares and the resets of a bill and of the current table.
 */
#include "tablemap/core/tablerecords.h"

TTableBox gCurTableBox;
int gSelectedTile = -1;
TTableInfo gCurTableInfo;
QStringList gRoomTabIds;
QString gFoundTable;

void TTableInfo::ClearBill()
{
    BillId.clear();
    MasterBillNo.clear();
    OpenTime.clear();
    Memo.clear();
    // IsLinked takes any other mark, even an empty one, for linked once MasterBillNo is set.
    LinkMark = QStringLiteral("*");
    Guests = 0;
    Deposit = Money();
    Amount = Money();
    Unsent = false;
}

void ClearCurrentTable()
{
    gCurTableInfo = TTableInfo();
}
