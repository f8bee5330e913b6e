-- The restaurant database at schema version 5: every table, the single-login function and
-- the rows a new installation needs. The build turns this file into the shipped database
-- (build/dist/Tavrin_Cy), which a new installation and the tests restore in one transaction.
--
-- House rules of this schema:
--  * names are unquoted, so PostgreSQL folds them to lower case and every spelling works;
--  * every column is NOT NULL with a default (texts '', numbers 0, rates 1), except keys,
--    pictures, the three timestamp columns and the few columns the programs write NULL into:
--    many inserts leave columns out and many readers test = '' or add amounts;
--  * flags are smallint 0/1; money, quantities and rates are numeric(19,4);
--  * moments are texts "YYYY-MM-DD HH:NN[:SS]", days "YYYY-MM-DD", times "HH:NN";
--  * no foreign keys and no CHECK on state values: masters are deleted without looking at
--    their users, history keeps old numbers, and the programs disagree on some value sets.
--
-- @ADMIN_PASSWORD@ below is replaced at build time by the stored form of the empty password.

CREATE TABLE RoomInfo (
    rID varchar(10) NOT NULL,
    rName varchar(50) NOT NULL DEFAULT '',
    rLowConsume numeric(19,4) NOT NULL DEFAULT 0,
    rType smallint NOT NULL DEFAULT 0,
    rRate varchar(20) NOT NULL DEFAULT '',
    rTopLimit numeric(19,4) NOT NULL DEFAULT 0,
    rSetPrint varchar(50) NOT NULL DEFAULT '',
    rServiceRate numeric(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (rID)
);

CREATE TABLE TableInfo (
    tID varchar(20) NOT NULL,
    tName varchar(50) NOT NULL DEFAULT '',
    tRoomID varchar(10) NOT NULL DEFAULT '',
    tState smallint NOT NULL DEFAULT 0,
    tSeatQty integer NOT NULL DEFAULT 1,
    tCanJoin smallint NOT NULL DEFAULT 0,
    tPersonnelID varchar(10) NOT NULL DEFAULT '',
    tPersonnelName varchar(50) NOT NULL DEFAULT '',
    tWaiter varchar(60) NOT NULL DEFAULT '',
    tDirtyTime integer NOT NULL DEFAULT 0,
    tUseTakeM smallint NOT NULL DEFAULT 0,
    tType varchar(20) NOT NULL DEFAULT '',
    tRateHour varchar(20) NOT NULL DEFAULT '',
    tScale varchar(20) NOT NULL DEFAULT '',
    tTakeMoney numeric(19,4) NOT NULL DEFAULT 0,
    tServeMoney numeric(19,4) NOT NULL DEFAULT 0,
    tTopServeM numeric(19,4) NOT NULL DEFAULT 0,
    tLockUser varchar(10) NOT NULL DEFAULT '',
    tLockTime varchar(19),
    tLockTag smallint NOT NULL DEFAULT 0,
    tClearTag smallint NOT NULL DEFAULT 0,
    tServiceFeeTag smallint NOT NULL DEFAULT 0,
    PRIMARY KEY (tID)
);

CREATE TABLE TableGoods (
    TableTypeID varchar(10) NOT NULL DEFAULT '',
    GoodsID varchar(50) NOT NULL DEFAULT '',
    GoodsName varchar(100) NOT NULL DEFAULT '',
    GoodsType varchar(50) NOT NULL DEFAULT '',
    GoodsPrice numeric(19,4) NOT NULL DEFAULT 0,
    GoodsQTY numeric(19,4) NOT NULL DEFAULT 0
);

CREATE TABLE BillInfo (
    bID varchar(20) NOT NULL,
    bPosID varchar(10) NOT NULL DEFAULT '',
    bRoomID varchar(10) NOT NULL DEFAULT '',
    bRoomName varchar(50) NOT NULL DEFAULT '',
    bTableID varchar(20) NOT NULL DEFAULT '',
    bTableName varchar(60) NOT NULL DEFAULT '',
    bManNum integer NOT NULL DEFAULT 0,
    bCountAdd integer NOT NULL DEFAULT 0,
    bInRoom smallint NOT NULL DEFAULT 0,
    bInTime varchar(19) NOT NULL DEFAULT '',
    bOutTime varchar(19) NOT NULL DEFAULT '',
    bUseLocked smallint NOT NULL DEFAULT 0,
    bUser varchar(60) NOT NULL DEFAULT '',
    bWaiter varchar(60) NOT NULL DEFAULT '',
    bMebID varchar(30) NOT NULL DEFAULT '',
    bComID varchar(20) NOT NULL DEFAULT '',
    bDestID varchar(20) NOT NULL DEFAULT '',
    bUseUnite varchar(1) NOT NULL DEFAULT '*',
    bMDocNo varchar(20) NOT NULL DEFAULT '',
    bMoney numeric(19,4) NOT NULL DEFAULT 0,
    bForegift numeric(19,4) NOT NULL DEFAULT 0,
    bMemo text NOT NULL DEFAULT '',
    bSubTableID integer NOT NULL DEFAULT 0,
    BGroupSB smallint NOT NULL DEFAULT 0,
    bDocNo varchar(20) NOT NULL DEFAULT '',
    bWorkID varchar(20) NOT NULL DEFAULT '',
    bServeMoney numeric(19,4) NOT NULL DEFAULT 0,
    bUNReckon smallint NOT NULL DEFAULT 0,
    PreNo varchar(10) NOT NULL DEFAULT '',
    SufNo varchar(10) NOT NULL DEFAULT '',
    IsFootBill smallint NOT NULL DEFAULT 0,
    IsCancelBill smallint NOT NULL DEFAULT 0,
    SumMoney numeric(19,4) NOT NULL DEFAULT 0,
    bRequestPay smallint NOT NULL DEFAULT 0,
    bRequestPayTime timestamp(0) without time zone,
    bRequester varchar(10) NOT NULL DEFAULT '',
    PayMoney numeric(19,4) NOT NULL DEFAULT 0,
    BalanceMoney numeric(19,4) NOT NULL DEFAULT 0,
    PayType varchar(100) NOT NULL DEFAULT '',
    Cashier varchar(60) NOT NULL DEFAULT '',
    bAgioFoodID varchar(10) NOT NULL DEFAULT '',
    bAgioFoodUser varchar(10) NOT NULL DEFAULT '',
    bAgioMoney numeric(19,4) NOT NULL DEFAULT 0,
    bAgioMoneyUser varchar(10) NOT NULL DEFAULT '',
    bServiceFeeTag smallint NOT NULL DEFAULT 0,
    bServiceFeeUser varchar(10) NOT NULL DEFAULT '',
    PRIMARY KEY (bID)
);

CREATE TABLE BillDetail (
    dID integer GENERATED BY DEFAULT AS IDENTITY,
    dBillID varchar(20) NOT NULL DEFAULT '',
    dIsTemp smallint NOT NULL DEFAULT 0,
    dBeginTime varchar(19) NOT NULL DEFAULT '',
    dEndTime varchar(19) NOT NULL DEFAULT '',
    dGoodsID varchar(50) NOT NULL DEFAULT '',
    dGoodsJM varchar(50) NOT NULL DEFAULT '',
    dGoodsName varchar(100) NOT NULL DEFAULT '',
    dGoodsUnit varchar(50) NOT NULL DEFAULT '',
    dGspec varchar(50) NOT NULL DEFAULT '',
    dGoodsPrice numeric(19,4) NOT NULL DEFAULT 0,
    dRateAgio numeric(19,4) NOT NULL DEFAULT 1,
    dAgioPrice numeric(19,4) NOT NULL DEFAULT 0,
    dGoodsNum numeric(19,4) NOT NULL DEFAULT 0,
    dCostPrice numeric(19,4) NOT NULL DEFAULT 0,
    dState smallint NOT NULL DEFAULT 0,
    dGoodsState smallint NOT NULL DEFAULT 0,
    dWaiting smallint NOT NULL DEFAULT 0,
    dMemo text NOT NULL DEFAULT '',
    dWaiter varchar(60) NOT NULL DEFAULT '',
    dAddMan varchar(60) NOT NULL DEFAULT '',
    dUser varchar(60) NOT NULL DEFAULT '',
    dAutoInsert smallint NOT NULL DEFAULT 0,
    dIsTimeGood smallint NOT NULL DEFAULT 0,
    dBellLength integer NOT NULL DEFAULT 0,
    dIsSaleAgio smallint NOT NULL DEFAULT 0,
    dSaleAgioBillID varchar(20) NOT NULL DEFAULT '',
    dDishIdx integer NOT NULL DEFAULT 0,
    dFoodCzzt smallint NOT NULL DEFAULT 0,
    dWhys text NOT NULL DEFAULT '',
    dQuickCount integer NOT NULL DEFAULT 0,
    dFirstQuickTime timestamp(0) without time zone,
    dLastQuickTime timestamp(0) without time zone,
    dQuicker varchar(60) NOT NULL DEFAULT '',
    dMoveTable varchar(60) NOT NULL DEFAULT '',
    dUseAgio smallint NOT NULL DEFAULT 0,
    dMealId varchar(50) NOT NULL DEFAULT '',
    dMealName varchar(100) NOT NULL DEFAULT '',
    dIsAttributeMeal smallint NOT NULL DEFAULT 0,
    dMealAutoID integer NOT NULL DEFAULT 0,
    dAddTimeGoodNum numeric(19,4) NOT NULL DEFAULT 0,
    -- A pending line's kitchen ticket: 0 not yet printed, 1 on its way to the printer (whether
    -- it arrived is not known should the station stop), 2 taken by the printer, 3 unsent again
    -- after its printer answered without taking it whole (it may have printed).
    dKitchenPrint smallint NOT NULL DEFAULT 0,
    -- When the line was last put on its way (the server's clock).
    dKitchenPrintTime timestamp(3) without time zone,
    -- The linked bills a send copied the pending line to, so a dish whose ticket failed reaches
    -- each of them once; a copy names its own bill (it is copied nowhere further).
    dLinkedTo varchar(20)[] NOT NULL DEFAULT '{}',
    PRIMARY KEY (dID)
);

CREATE TABLE BillCancel (
    cDocNo varchar(20) NOT NULL DEFAULT '',
    cTableID varchar(20) NOT NULL DEFAULT '',
    cDate varchar(19) NOT NULL DEFAULT '',
    cGoodsID varchar(50) NOT NULL DEFAULT '',
    cGoodsJM varchar(50) NOT NULL DEFAULT '',
    cGoodsName varchar(100) NOT NULL DEFAULT '',
    cGoodsUnit varchar(50) NOT NULL DEFAULT '',
    cGoodsNum numeric(19,4) NOT NULL DEFAULT 0,
    cGoodsPrice numeric(19,4) NOT NULL DEFAULT 0,
    cWaiter varchar(60) NOT NULL DEFAULT '',
    cAddMan varchar(60) NOT NULL DEFAULT '',
    cUser varchar(60) NOT NULL DEFAULT '',
    cWhys text NOT NULL DEFAULT '',
    cLoss smallint NOT NULL DEFAULT 0,
    cMemo text NOT NULL DEFAULT '',
    cMealId varchar(50) NOT NULL DEFAULT '',
    cMealName varchar(100) NOT NULL DEFAULT '',
    cIsAttributeMeal smallint NOT NULL DEFAULT 0
);

CREATE TABLE SaleOut (
    GoodsID varchar(50) NOT NULL,
    GoodsQty numeric(19,4) NOT NULL DEFAULT 0,
    SaleQty numeric(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (GoodsID)
);

CREATE TABLE Foregift (
    FBID varchar(20) NOT NULL DEFAULT '',
    FDate varchar(19) NOT NULL DEFAULT '',
    FAdmin varchar(10) NOT NULL DEFAULT '',
    FForegift numeric(19,4) NOT NULL DEFAULT 0,
    FDocSign smallint NOT NULL DEFAULT 0,
    FHandOver integer,
    FDayClose integer,
    FPosID varchar(10) NOT NULL DEFAULT ''
);

CREATE TABLE WithdrawTableMain (
    wID varchar(20) NOT NULL DEFAULT '',
    wPosID varchar(10) NOT NULL DEFAULT '',
    wRoomID varchar(10) NOT NULL DEFAULT '',
    wTableID varchar(20) NOT NULL DEFAULT '',
    wWorkID varchar(20) NOT NULL DEFAULT '',
    wManNum integer NOT NULL DEFAULT 0,
    wInRoom smallint NOT NULL DEFAULT 0,
    wInTime varchar(19) NOT NULL DEFAULT '',
    wOutTime varchar(19) NOT NULL DEFAULT '',
    wCountAdd integer NOT NULL DEFAULT 0,
    wUseUnite varchar(1) NOT NULL DEFAULT '*',
    wMDocNo varchar(20) NOT NULL DEFAULT '',
    wUseLocked smallint NOT NULL DEFAULT 0,
    wUser varchar(60) NOT NULL DEFAULT '',
    wWaiter varchar(60) NOT NULL DEFAULT '',
    wMoney numeric(19,4) NOT NULL DEFAULT 0,
    wForegift numeric(19,4) NOT NULL DEFAULT 0,
    wServeMoney numeric(19,4) NOT NULL DEFAULT 0,
    wMebID varchar(30) NOT NULL DEFAULT '',
    wComID varchar(20) NOT NULL DEFAULT '',
    wDestID varchar(20) NOT NULL DEFAULT '',
    wDocNo varchar(20) NOT NULL DEFAULT '',
    wMemo text NOT NULL DEFAULT '',
    wGroupSB smallint NOT NULL DEFAULT 0,
    wSubTableID integer NOT NULL DEFAULT 0,
    wRoomName varchar(50) NOT NULL DEFAULT '',
    wTableName varchar(60) NOT NULL DEFAULT '',
    wUNReckon smallint NOT NULL DEFAULT 0,
    wWhys text NOT NULL DEFAULT ''
);

CREATE TABLE WithdrawTableDetail (
    wBillID varchar(20) NOT NULL DEFAULT '',
    wBeginTime varchar(19) NOT NULL DEFAULT '',
    wEndTime varchar(19) NOT NULL DEFAULT '',
    wGoodsID varchar(50) NOT NULL DEFAULT '',
    wGoodsJM varchar(50) NOT NULL DEFAULT '',
    wGoodsName varchar(100) NOT NULL DEFAULT '',
    wGoodsUnit varchar(50) NOT NULL DEFAULT '',
    wGoodsNum numeric(19,4) NOT NULL DEFAULT 0,
    wUseAgio smallint NOT NULL DEFAULT 0,
    wGoodsState smallint NOT NULL DEFAULT 0,
    wGoodsPrice numeric(19,4) NOT NULL DEFAULT 0,
    wRateAgio numeric(19,4) NOT NULL DEFAULT 1,
    wAgioPrice numeric(19,4) NOT NULL DEFAULT 0,
    wMoveTable varchar(60) NOT NULL DEFAULT '',
    wState smallint NOT NULL DEFAULT 0,
    wWhys text NOT NULL DEFAULT '',
    wMemo text NOT NULL DEFAULT '',
    wAddMan varchar(60) NOT NULL DEFAULT '',
    wUser varchar(60) NOT NULL DEFAULT '',
    wWaiter varchar(60) NOT NULL DEFAULT '',
    wIsTemp smallint NOT NULL DEFAULT 0
);

CREATE TABLE GoodsInfo (
    gID varchar(50) NOT NULL,
    gTypeID integer NOT NULL DEFAULT 0,
    gName varchar(100) NOT NULL DEFAULT '',
    gJM varchar(50) NOT NULL DEFAULT '',
    gUnit varchar(50) NOT NULL DEFAULT '',
    gSpec varchar(50) NOT NULL DEFAULT '',
    gStockM numeric(19,4) NOT NULL DEFAULT 0,
    gSellM numeric(19,4) NOT NULL DEFAULT 0,
    gSpec2 varchar(50) NOT NULL DEFAULT '',
    gSpec3 varchar(50) NOT NULL DEFAULT '',
    gSpec4 varchar(50) NOT NULL DEFAULT '',
    gSpec5 varchar(50) NOT NULL DEFAULT '',
    gStockM2 numeric(19,4) NOT NULL DEFAULT 0,
    gStockM3 numeric(19,4) NOT NULL DEFAULT 0,
    gStockM4 numeric(19,4) NOT NULL DEFAULT 0,
    gStockM5 numeric(19,4) NOT NULL DEFAULT 0,
    gSellM2 numeric(19,4) NOT NULL DEFAULT 0,
    gSellM3 numeric(19,4) NOT NULL DEFAULT 0,
    gSellM4 numeric(19,4) NOT NULL DEFAULT 0,
    gSellM5 numeric(19,4) NOT NULL DEFAULT 0,
    gSpecNum varchar(5) NOT NULL DEFAULT '',
    gUseStock smallint NOT NULL DEFAULT 0,
    gStockUpper numeric(19,4) NOT NULL DEFAULT 0,
    gStockLower numeric(19,4) NOT NULL DEFAULT 0,
    gStockStart numeric(19,4) NOT NULL DEFAULT 0,
    gStockNum numeric(19,4) NOT NULL DEFAULT 0,
    gIsDosage smallint NOT NULL DEFAULT 0,
    gIsSell smallint NOT NULL DEFAULT 0,
    gUseDeduct smallint NOT NULL DEFAULT 0,
    gModPrice smallint NOT NULL DEFAULT 0,
    gUseCookRoom smallint NOT NULL DEFAULT 0,
    gQtyNotSure smallint NOT NULL DEFAULT 0,
    gTimeTag smallint NOT NULL DEFAULT 0,
    gIsTimeGood smallint NOT NULL DEFAULT 0,
    gBellLength integer NOT NULL DEFAULT 0,
    gManufact varchar(100) NOT NULL DEFAULT '',
    gMemo text NOT NULL DEFAULT '',
    gPrint1 varchar(100) NOT NULL DEFAULT '',
    gPrint2 varchar(100) NOT NULL DEFAULT '',
    gPrint3 varchar(100) NOT NULL DEFAULT '',
    gMobile smallint NOT NULL DEFAULT 0,
    gMobile_Sc varchar(200) NOT NULL DEFAULT '',
    gMobile_Wx varchar(200) NOT NULL DEFAULT '',
    gMobile_Ld integer NOT NULL DEFAULT 0,
    gMobile_Xxsm text NOT NULL DEFAULT '',
    gTsGoods smallint NOT NULL DEFAULT 0,
    gTjGoods smallint NOT NULL DEFAULT 0,
    gSaleOut smallint NOT NULL DEFAULT 0,
    gRebate numeric(19,4) NOT NULL DEFAULT 1,
    gMonmRebate numeric(19,4) GENERATED ALWAYS AS (gRebate) STORED,
    PRIMARY KEY (gID)
);

CREATE TABLE GType (
    tID integer NOT NULL,
    tName varchar(50) NOT NULL DEFAULT '',
    tParentID integer NOT NULL DEFAULT 0,
    tRebate numeric(19,4) NOT NULL DEFAULT 1,
    tPrint_Hc smallint NOT NULL DEFAULT 0,
    tPrint_Hc_Dyj varchar(100) NOT NULL DEFAULT '',
    tPrint_Hc_Kd smallint NOT NULL DEFAULT 0,
    tPrint_Hc_Name varchar(50) NOT NULL DEFAULT '',
    tPrintHc_Zd smallint NOT NULL DEFAULT 0,
    tPrintHc_Zd_Fs smallint NOT NULL DEFAULT 1,
    tPrintHc_Zd_Zt smallint NOT NULL DEFAULT 0,
    tPrintHc_Fd smallint NOT NULL DEFAULT 0,
    tPrintHc_Fd_Fs smallint NOT NULL DEFAULT 1,
    tPrintHc_Fd_Zt smallint NOT NULL DEFAULT 0,
    tPrint_Hc_Qz smallint NOT NULL DEFAULT 0,
    tPrint_Hc_Kx smallint NOT NULL DEFAULT 0,
    tPrint_Hc_Dyjlx smallint NOT NULL DEFAULT 0,
    tPrint_Cphc smallint NOT NULL DEFAULT 0,
    tPrint_Cphc_Dyj varchar(100) NOT NULL DEFAULT '',
    tPrint_Cphc_Kd smallint NOT NULL DEFAULT 0,
    tPrint_Cphc_Name varchar(50) NOT NULL DEFAULT '',
    tPrintCphc_Zd smallint NOT NULL DEFAULT 0,
    tPrintCphc_Zd_Fs smallint NOT NULL DEFAULT 1,
    tPrintCphc_Zd_Zt smallint NOT NULL DEFAULT 0,
    tPrintCphc_Fd smallint NOT NULL DEFAULT 0,
    tPrintCphc_Fd_Fs smallint NOT NULL DEFAULT 1,
    tPrintCphc_Fd_Zt smallint NOT NULL DEFAULT 0,
    tPrint_Cphc_Qz smallint NOT NULL DEFAULT 0,
    tPrint_Cphc_Kx smallint NOT NULL DEFAULT 0,
    tPrint_Cphc_Dyjlx smallint NOT NULL DEFAULT 0,
    PRIMARY KEY (tID)
);

CREATE TABLE GoodsUnit (
    id integer GENERATED BY DEFAULT AS IDENTITY,
    uName varchar(50) NOT NULL DEFAULT '',
    uFrequency integer NOT NULL DEFAULT 0,
    PRIMARY KEY (id)
);

CREATE TABLE GoodsSpec (
    id integer GENERATED BY DEFAULT AS IDENTITY,
    sName varchar(50) NOT NULL DEFAULT '',
    sFrequency integer NOT NULL DEFAULT 0,
    PRIMARY KEY (id)
);

CREATE TABLE GoodsImage (
    gID varchar(50) NOT NULL,
    gImage bytea,
    PRIMARY KEY (gID)
);

CREATE TABLE Mobile_Set (
    setSc text NOT NULL DEFAULT '',
    setWx text NOT NULL DEFAULT ''
);

CREATE TABLE SetDosage (
    sGoodsid varchar(50) NOT NULL DEFAULT '',
    sDosage varchar(50) NOT NULL DEFAULT '',
    sNum numeric(19,4) NOT NULL DEFAULT 0,
    UNIQUE (sGoodsid, sDosage)
);

CREATE TABLE SetDosageOther (
    sGoodsID varchar(50) NOT NULL,
    sOther numeric(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (sGoodsID)
);

CREATE TABLE SetMeal (
    sMealID varchar(50) NOT NULL,
    sMealName varchar(100) NOT NULL DEFAULT '',
    sMealNameJm varchar(50) NOT NULL DEFAULT '',
    sPrice numeric(19,4) NOT NULL DEFAULT 0,
    sPerNum integer NOT NULL DEFAULT 1,
    sLimitedMeal smallint NOT NULL DEFAULT 0,
    sMemo text NOT NULL DEFAULT '',
    sMobile smallint NOT NULL DEFAULT 0,
    sMobile_Xxsm text NOT NULL DEFAULT '',
    PRIMARY KEY (sMealID)
);

CREATE TABLE SetMealDetail (
    DID integer GENERATED BY DEFAULT AS IDENTITY,
    DMealID varchar(50) NOT NULL DEFAULT '',
    dGoodsID varchar(50) NOT NULL DEFAULT '',
    dGoodsName varchar(100) NOT NULL DEFAULT '',
    dUnit varchar(50) NOT NULL DEFAULT '',
    dNum numeric(19,4) NOT NULL DEFAULT 0,
    dPrice numeric(19,4) NOT NULL DEFAULT 0,
    dMemo text NOT NULL DEFAULT '',
    MChooseID varchar(10) NOT NULL DEFAULT '',
    MGroupID varchar(50) NOT NULL DEFAULT '',
    PRIMARY KEY (DID)
);

CREATE TABLE MealImage (
    sMealID varchar(50) NOT NULL,
    sImage bytea,
    PRIMARY KEY (sMealID)
);

CREATE TABLE GoodsAgioTimeBill (
    id varchar(20) NOT NULL,
    GDate varchar(19) NOT NULL DEFAULT '',
    GDateB varchar(10) NOT NULL DEFAULT '',
    GDateE varchar(10) NOT NULL DEFAULT '',
    GTimeB varchar(5) NOT NULL DEFAULT '',
    GTimeE varchar(5) NOT NULL DEFAULT '',
    GUseRule smallint NOT NULL DEFAULT 0,
    GWeek varchar(7) NOT NULL DEFAULT '',
    GDay varchar(2) NOT NULL DEFAULT '',
    GTypeTable varchar(50) NOT NULL DEFAULT '',
    GTypeTableID varchar(10) NOT NULL DEFAULT '',
    GLevel smallint NOT NULL DEFAULT 0,
    GCheckBs smallint NOT NULL DEFAULT 0,
    GCheckDate varchar(19) NOT NULL DEFAULT '',
    GCheckMan varchar(60) NOT NULL DEFAULT '',
    GState smallint NOT NULL DEFAULT 0,
    PRIMARY KEY (id)
);

CREATE TABLE GoodsAgioTimeBillInfo (
    BillID varchar(20) NOT NULL DEFAULT '',
    Gid varchar(50) NOT NULL DEFAULT '',
    GName varchar(100) NOT NULL DEFAULT '',
    GPrice numeric(19,4) NOT NULL DEFAULT 1,
    GNum numeric(19,4) NOT NULL DEFAULT 0,
    GNumOnlyBill numeric(19,4) NOT NULL DEFAULT 0,
    GSaleNum numeric(19,4) NOT NULL DEFAULT 0,
    UNIQUE (BillID, Gid)
);

CREATE TABLE SetAgio (
    sid varchar(10) NOT NULL,
    sName varchar(50) NOT NULL DEFAULT '',
    PRIMARY KEY (sid)
);

CREATE TABLE SetAgioDetail (
    did varchar(10) NOT NULL DEFAULT '',
    dtypeid integer NOT NULL DEFAULT 0,
    dagio numeric(19,4) NOT NULL DEFAULT 1,
    exclude text NOT NULL DEFAULT '',
    excludeInfo text NOT NULL DEFAULT '',
    UNIQUE (did, dtypeid)
);

CREATE TABLE FoodMemo (
    mID varchar(10) NOT NULL,
    mType smallint NOT NULL,
    mMemo varchar(100) NOT NULL DEFAULT '',
    mPY varchar(50) NOT NULL DEFAULT '',
    PRIMARY KEY (mID, mType)
);

CREATE TABLE ReckonBF (
    bDocNo varchar(20) NOT NULL,
    bDate varchar(19) NOT NULL DEFAULT '',
    bUser varchar(10) NOT NULL DEFAULT '',
    bMemo text NOT NULL DEFAULT '',
    bMebID varchar(30) NOT NULL DEFAULT '',
    bComID varchar(20) NOT NULL DEFAULT '',
    bPOSID varchar(10) NOT NULL DEFAULT '',
    bConsumeM numeric(19,4) NOT NULL DEFAULT 0,
    bIncomeM numeric(19,4) NOT NULL DEFAULT 0,
    bTruncM numeric(19,4) NOT NULL DEFAULT 0,
    bDeductM numeric(19,4) NOT NULL DEFAULT 0,
    bInvoice numeric(19,4) NOT NULL DEFAULT 0,
    bCash numeric(19,4) NOT NULL DEFAULT 0,
    bICCard numeric(19,4) NOT NULL DEFAULT 0,
    bTicket numeric(19,4) NOT NULL DEFAULT 0,
    bBankCard numeric(19,4) NOT NULL DEFAULT 0,
    bArrear numeric(19,4) NOT NULL DEFAULT 0,
    bSignDoc numeric(19,4) NOT NULL DEFAULT 0,
    bOther numeric(19,4) NOT NULL DEFAULT 0,
    bTicketID varchar(50) NOT NULL DEFAULT '',
    bZfb numeric(19,4) NOT NULL DEFAULT 0,
    bWx numeric(19,4) NOT NULL DEFAULT 0,
    bZfID varchar(50) NOT NULL DEFAULT '',
    bFkfs varchar(100) NOT NULL DEFAULT '',
    bDeposit numeric(19,4) NOT NULL DEFAULT 0,
    bZt smallint NOT NULL DEFAULT 0,
    bChange numeric(19,4) NOT NULL DEFAULT 0,
    bHandOver integer,
    bDayClose integer,
    bMebKey integer,
    bIntegral integer NOT NULL DEFAULT 0,
    PRIMARY KEY (bDocNo)
);

CREATE TABLE ReckonDT (
    dID integer GENERATED BY DEFAULT AS IDENTITY,
    dDocNo varchar(20) NOT NULL DEFAULT '',
    dBillID varchar(20) NOT NULL DEFAULT '',
    dBeginTime varchar(19) NOT NULL DEFAULT '',
    dEndTime varchar(19) NOT NULL DEFAULT '',
    dGoodsID varchar(50) NOT NULL DEFAULT '',
    dGoodsName varchar(100) NOT NULL DEFAULT '',
    dGoodsUnit varchar(50) NOT NULL DEFAULT '',
    dGoodsJM varchar(50) NOT NULL DEFAULT '',
    dGspec varchar(50) NOT NULL DEFAULT '',
    dRateAgio numeric(19,4) NOT NULL DEFAULT 1,
    dGoodsNum numeric(19,4) NOT NULL DEFAULT 0,
    dGoodsPrice numeric(19,4) NOT NULL DEFAULT 0,
    dAgioPrice numeric(19,4) NOT NULL DEFAULT 0,
    dMoveTable varchar(60) NOT NULL DEFAULT '',
    dUser varchar(60) NOT NULL DEFAULT '',
    dWhys text NOT NULL DEFAULT '',
    dMemo text NOT NULL DEFAULT '',
    dState smallint NOT NULL DEFAULT 0,
    dAddMan varchar(60) NOT NULL DEFAULT '',
    dWaiter varchar(60) NOT NULL DEFAULT '',
    dIsAttributeMeal smallint NOT NULL DEFAULT 0,
    dMealId varchar(50) NOT NULL DEFAULT '',
    dMealName varchar(100) NOT NULL DEFAULT '',
    dMealAutoID integer NOT NULL DEFAULT 0,
    dIsSaleAgio smallint NOT NULL DEFAULT 0,
    dSaleAgioBillID varchar(20) NOT NULL DEFAULT '',
    dAutoInsert smallint NOT NULL DEFAULT 0,
    dIsTimeGood smallint NOT NULL DEFAULT 0,
    dBellLength integer NOT NULL DEFAULT 0,
    dAddTimeGoodNum numeric(19,4) NOT NULL DEFAULT 0,
    dCostPrice numeric(19,4) NOT NULL DEFAULT 0,
    dCostMoney numeric(19,4) GENERATED ALWAYS AS (dCostPrice) STORED,
    dSum numeric(19,4) NOT NULL DEFAULT 0,
    dZt smallint NOT NULL DEFAULT 0,
    -- The rate the bill's line carried before the settlement gave it the member's scheme or a
    -- discount (its promotion's, a gift's, a set meal's, 1); the undo reopens the line at it.
    -- Null on a line settled before it was recorded and on a line without a bill.
    dLineRate numeric(19,4),
    PRIMARY KEY (dID)
);

CREATE TABLE ReckonIC (
    iDocNo varchar(20) NOT NULL DEFAULT '',
    iDate varchar(19) NOT NULL DEFAULT '',
    iCardNo varchar(30) NOT NULL DEFAULT '',
    iAMT numeric(19,4) NOT NULL DEFAULT 0,
    iBAMT numeric(19,4) NOT NULL DEFAULT 0,
    iUser varchar(60) NOT NULL DEFAULT ''
);

CREATE TABLE ReckonArrear (
    oDocNo varchar(20) NOT NULL DEFAULT '',
    oClientID varchar(20) NOT NULL DEFAULT '',
    oClientName varchar(100) NOT NULL DEFAULT '',
    oDate varchar(19) NOT NULL DEFAULT '',
    oMoney numeric(19,4) NOT NULL DEFAULT 0,
    oIsBack smallint NOT NULL DEFAULT 0,
    oBackDate varchar(19) NOT NULL DEFAULT '',
    oUser varchar(50) NOT NULL DEFAULT '',
    oMemo text NOT NULL DEFAULT ''
);

CREATE TABLE ReckonSign (
    sDocNo varchar(20) NOT NULL DEFAULT '',
    sDate varchar(19) NOT NULL DEFAULT '',
    sUser varchar(60) NOT NULL DEFAULT '',
    sBillMoney numeric(19,4) NOT NULL DEFAULT 0,
    sSignMoney numeric(19,4) NOT NULL DEFAULT 0,
    sMemo text NOT NULL DEFAULT ''
);

CREATE TABLE ReckonTicket (
    tNo varchar(30) NOT NULL DEFAULT '',
    tDocNo varchar(20) NOT NULL DEFAULT '',
    tBillDate varchar(19) NOT NULL DEFAULT '',
    tBillMoney numeric(19,4) NOT NULL DEFAULT 0,
    tPresentMoney numeric(19,4) NOT NULL DEFAULT 0,
    tParValue numeric(19,4) NOT NULL DEFAULT 0,
    tGuest varchar(50) NOT NULL DEFAULT '',
    tUser varchar(10) NOT NULL DEFAULT ''
);

CREATE TABLE ReckonDM (
    mDocNo varchar(20) NOT NULL DEFAULT '',
    mDateTime varchar(19) NOT NULL DEFAULT '',
    mTableID varchar(20) NOT NULL DEFAULT '',
    mGoodsID varchar(50) NOT NULL DEFAULT '',
    mGoodsName varchar(100) NOT NULL DEFAULT '',
    mGoodsPrice numeric(19,4) NOT NULL DEFAULT 0,
    mGoodsNum numeric(19,4) NOT NULL DEFAULT 0,
    mDeduct numeric(19,4) NOT NULL DEFAULT 0,
    mDeductSum numeric(19,4) NOT NULL DEFAULT 0,
    mGoodsSum numeric(19,4) NOT NULL DEFAULT 0,
    mWaiter varchar(10) NOT NULL DEFAULT ''
);

CREATE TABLE ReckonDTDosage (
    BDate varchar(19) NOT NULL DEFAULT '',
    BBillID varchar(20) NOT NULL DEFAULT '',
    BGoodsID varchar(50) NOT NULL DEFAULT '',
    BGoodsName varchar(100) NOT NULL DEFAULT '',
    bGoodsNum numeric(19,4) NOT NULL DEFAULT 0,
    BDosUnitage numeric(19,4) NOT NULL DEFAULT 0,
    BDosageID varchar(50) NOT NULL DEFAULT '',
    BDosageName varchar(100) NOT NULL DEFAULT '',
    BDosNum numeric(19,4) NOT NULL DEFAULT 0,
    BDosPrice numeric(19,4) NOT NULL DEFAULT 0,
    BDosMoney numeric(19,4) NOT NULL DEFAULT 0,
    BDosSpec varchar(50) NOT NULL DEFAULT '',
    BDosUnit varchar(50) NOT NULL DEFAULT '',
    BDepotID varchar(10) NOT NULL DEFAULT '',
    BDepotName varchar(50) NOT NULL DEFAULT '',
    BMemo text NOT NULL DEFAULT '',
    BSign smallint NOT NULL DEFAULT 0
);

CREATE TABLE HandOver (
    bPOSID varchar(10) NOT NULL DEFAULT '',
    bUser varchar(10) NOT NULL DEFAULT '',
    bDate varchar(19) NOT NULL DEFAULT '',
    bConsumeM numeric(19,4) NOT NULL DEFAULT 0,
    bDeductM numeric(19,4) NOT NULL DEFAULT 0,
    bIncomeM numeric(19,4) NOT NULL DEFAULT 0,
    bTruncM numeric(19,4) NOT NULL DEFAULT 0,
    bCash numeric(19,4) NOT NULL DEFAULT 0,
    bICCard numeric(19,4) NOT NULL DEFAULT 0,
    bTicket numeric(19,4) NOT NULL DEFAULT 0,
    bBankCard numeric(19,4) NOT NULL DEFAULT 0,
    bArrear numeric(19,4) NOT NULL DEFAULT 0,
    bSignDoc numeric(19,4) NOT NULL DEFAULT 0,
    bOther numeric(19,4) NOT NULL DEFAULT 0,
    bZfb numeric(19,4) NOT NULL DEFAULT 0,
    bWx numeric(19,4) NOT NULL DEFAULT 0,
    bInvoice numeric(19,4) NOT NULL DEFAULT 0,
    bDestMoney numeric(19,4) NOT NULL DEFAULT 0,
    bMemo text NOT NULL DEFAULT '',
    bZt smallint NOT NULL DEFAULT 0,
    bID integer GENERATED BY DEFAULT AS IDENTITY,
    bForegift numeric(19,4) NOT NULL DEFAULT 0,
    bTopUp numeric(19,4) NOT NULL DEFAULT 0,
    bUndoM numeric(19,4) NOT NULL DEFAULT 0
);

-- The reversal of a settlement that a stored hand-over or day close counted, booked when the
-- settlement is undone: its figures negated, on the undoing operator's shift at the undoing
-- program (bHandOver, as ReckonBF's) and on the open day (bDayClose). -1 in either tie: the
-- settlement was on no stored hand-over (day close), so none takes the reversal.
CREATE TABLE ReckonUndo (
    bDocNo varchar(20) NOT NULL DEFAULT '',
    bDate varchar(19) NOT NULL DEFAULT '',
    bUser varchar(10) NOT NULL DEFAULT '',
    bPOSID varchar(10) NOT NULL DEFAULT '',
    bZt smallint NOT NULL DEFAULT 0,
    bConsumeM numeric(19,4) NOT NULL DEFAULT 0,
    bIncomeM numeric(19,4) NOT NULL DEFAULT 0,
    bTruncM numeric(19,4) NOT NULL DEFAULT 0,
    bDeductM numeric(19,4) NOT NULL DEFAULT 0,
    bInvoice numeric(19,4) NOT NULL DEFAULT 0,
    bCash numeric(19,4) NOT NULL DEFAULT 0,
    bICCard numeric(19,4) NOT NULL DEFAULT 0,
    bTicket numeric(19,4) NOT NULL DEFAULT 0,
    bBankCard numeric(19,4) NOT NULL DEFAULT 0,
    bArrear numeric(19,4) NOT NULL DEFAULT 0,
    bSignDoc numeric(19,4) NOT NULL DEFAULT 0,
    bOther numeric(19,4) NOT NULL DEFAULT 0,
    bZfb numeric(19,4) NOT NULL DEFAULT 0,
    bWx numeric(19,4) NOT NULL DEFAULT 0,
    bHandOver integer,
    bDayClose integer
);

CREATE TABLE Custom (
    cId varchar(30) NOT NULL,
    cName varchar(50) NOT NULL DEFAULT '',
    cjm varchar(50) NOT NULL DEFAULT '',
    cPassWord varchar(255) NOT NULL DEFAULT '',
    cSex varchar(2) NOT NULL DEFAULT '',
    cType varchar(10) NOT NULL DEFAULT '',
    cLevel varchar(10) NOT NULL DEFAULT '',
    cTel varchar(50) NOT NULL DEFAULT '',
    cMobileTel varchar(50) NOT NULL DEFAULT '',
    cCompany varchar(100) NOT NULL DEFAULT '',
    cAddr varchar(200) NOT NULL DEFAULT '',
    cCount integer NOT NULL DEFAULT 0,
    cSum numeric(19,4) NOT NULL DEFAULT 0,
    cIntegral integer NOT NULL DEFAULT 0,
    cUseInteg integer NOT NULL DEFAULT 0,
    cLastInteg integer NOT NULL DEFAULT 0,
    cBirthday varchar(10) NOT NULL DEFAULT '',
    cBirthday_Zt smallint NOT NULL DEFAULT 0,
    cCardID varchar(30) NOT NULL DEFAULT '',
    cCardStat smallint NOT NULL DEFAULT 0,
    cDateBegin varchar(10) NOT NULL DEFAULT '',
    cDateLast varchar(19) NOT NULL DEFAULT '',
    cMemo text NOT NULL DEFAULT '',
    cMoney numeric(19,4) NOT NULL DEFAULT 0,
    cUpToDate varchar(10) NOT NULL DEFAULT '',
    cId_ID varchar(30) NOT NULL DEFAULT '',
    SrSMS_ZT varchar(4) NOT NULL DEFAULT '',
    cKey integer GENERATED BY DEFAULT AS IDENTITY,
    PRIMARY KEY (cId)
);

CREATE TABLE MebPicture (
    pMebID varchar(30) NOT NULL,
    pMebPicture bytea,
    PRIMARY KEY (pMebID)
);

CREATE TABLE ClientLevel (
    id varchar(10) NOT NULL,
    slevel varchar(50) NOT NULL DEFAULT '',
    sagio varchar(10) NOT NULL DEFAULT '',
    PRIMARY KEY (id)
);

CREATE TABLE ClientType (
    id varchar(10) NOT NULL,
    sType varchar(50) NOT NULL DEFAULT '',
    PRIMARY KEY (id)
);

CREATE TABLE AppendMInfo (
    id varchar(20) NOT NULL,
    aMoneyFact numeric(19,4) NOT NULL DEFAULT 0,
    aMoneyAppe numeric(19,4) NOT NULL DEFAULT 0,
    aCompID varchar(10) NOT NULL DEFAULT '',
    aAdmin varchar(50) NOT NULL DEFAULT '',
    aClientName varchar(100) NOT NULL DEFAULT '',
    aMebID varchar(30) NOT NULL DEFAULT '',
    aDate varchar(10) NOT NULL DEFAULT '',
    aTime varchar(19) NOT NULL DEFAULT '',
    aUser varchar(10) NOT NULL DEFAULT '',
    aHandOver integer,
    aDayClose integer,
    aOffice smallint NOT NULL DEFAULT 0,
    PRIMARY KEY (id)
);

CREATE TABLE Member_CdsSds (
    ID integer GENERATED BY DEFAULT AS IDENTITY,
    Money_Sx numeric(19,4) NOT NULL DEFAULT 0,
    Money_Xx numeric(19,4) NOT NULL DEFAULT 0,
    Money_Je numeric(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE TransferInfo (
    tOutMebID varchar(30) NOT NULL DEFAULT '',
    tOutMebName varchar(50) NOT NULL DEFAULT '',
    tInMebID varchar(30) NOT NULL DEFAULT '',
    tInMebName varchar(50) NOT NULL DEFAULT '',
    tDate varchar(19) NOT NULL DEFAULT '',
    tMoney numeric(19,4) NOT NULL DEFAULT 0,
    tAdmin varchar(50) NOT NULL DEFAULT '',
    tComputerID varchar(10) NOT NULL DEFAULT ''
);

CREATE TABLE ChangeInfo (
    cID varchar(20) NOT NULL,
    cName varchar(100) NOT NULL DEFAULT '',
    cDate varchar(10) NOT NULL DEFAULT '',
    cMemberID varchar(30) NOT NULL DEFAULT '',
    cIntegral integer NOT NULL DEFAULT 0,
    cAdmin varchar(50) NOT NULL DEFAULT '',
    cMemo text NOT NULL DEFAULT '',
    PRIMARY KEY (cID)
);

CREATE TABLE ExchangeGoods (
    eId varchar(10) NOT NULL,
    eGoodsName varchar(100) NOT NULL DEFAULT '',
    eIntegral integer NOT NULL DEFAULT 0,
    PRIMARY KEY (eId)
);

CREATE TABLE CompanyInfo (
    cID varchar(20) NOT NULL,
    cName varchar(100) NOT NULL DEFAULT '',
    cAlias varchar(100) NOT NULL DEFAULT '',
    cDeputy varchar(50) NOT NULL DEFAULT '',
    cTallyCode varchar(50) NOT NULL DEFAULT '',
    cKind varchar(50) NOT NULL DEFAULT '',
    cAddr varchar(200) NOT NULL DEFAULT '',
    cTel varchar(50) NOT NULL DEFAULT '',
    cMemo text NOT NULL DEFAULT '',
    cState smallint NOT NULL DEFAULT 0,
    cSumMoney numeric(19,4) NOT NULL DEFAULT 0,
    cTallyMone numeric(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (cID)
);

CREATE TABLE SetDepot (
    sID varchar(10) NOT NULL,
    sName varchar(50) NOT NULL DEFAULT '',
    sAdmin varchar(10) NOT NULL DEFAULT '',
    sMemo text NOT NULL DEFAULT '',
    sIsDefault smallint NOT NULL DEFAULT 0,
    PRIMARY KEY (sID)
);

CREATE TABLE StockInfo (
    ID integer GENERATED BY DEFAULT AS IDENTITY,
    sID varchar(10) NOT NULL DEFAULT '',
    sGoodsID varchar(50) NOT NULL DEFAULT '',
    sNum numeric(19,4) NOT NULL DEFAULT 0,
    sPrice numeric(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (ID),
    UNIQUE (sID, sGoodsID)
);

CREATE TABLE YielderInfo (
    yID varchar(20) NOT NULL,
    yName varchar(100) NOT NULL DEFAULT '',
    yLinkMan varchar(50) NOT NULL DEFAULT '',
    yTel varchar(50) NOT NULL DEFAULT '',
    yMobileTel varchar(50) NOT NULL DEFAULT '',
    yAddr varchar(200) NOT NULL DEFAULT '',
    yMemo text NOT NULL DEFAULT '',
    yArrearage numeric(19,4) NOT NULL DEFAULT 0,
    yNameJm varchar(50) NOT NULL DEFAULT '',
    PRIMARY KEY (yID)
);

CREATE TABLE DepotInto (
    DID varchar(20) NOT NULL,
    dDate varchar(10) NOT NULL DEFAULT '',
    dSumMoney numeric(19,4) NOT NULL DEFAULT 0,
    dDepotId varchar(10) NOT NULL DEFAULT '',
    dAdmin varchar(10) NOT NULL DEFAULT '',
    dBuyer varchar(10) NOT NULL DEFAULT '',
    dWareHM varchar(10) NOT NULL DEFAULT '',
    dProvide varchar(20) NOT NULL DEFAULT '',
    dMemo text NOT NULL DEFAULT '',
    PRIMARY KEY (DID)
);

CREATE TABLE DepotDetailInto (
    GDepotBInId varchar(20) NOT NULL DEFAULT '',
    gGoodsID varchar(50) NOT NULL DEFAULT '',
    gGoodsPrice numeric(19,4) NOT NULL DEFAULT 0,
    gGoodsNum numeric(19,4) NOT NULL DEFAULT 0,
    gGoodsSumM numeric(19,4) NOT NULL DEFAULT 0,
    gClientShop varchar(50) NOT NULL DEFAULT '',
    UNIQUE (GDepotBInId, gGoodsID)
);

CREATE TABLE DeIntoCancel (
    DID varchar(20) NOT NULL,
    dDate varchar(10) NOT NULL DEFAULT '',
    dSumMoney numeric(19,4) NOT NULL DEFAULT 0,
    dDepotId varchar(10) NOT NULL DEFAULT '',
    dAdmin varchar(10) NOT NULL DEFAULT '',
    dBuyer varchar(10) NOT NULL DEFAULT '',
    dWareHM varchar(10) NOT NULL DEFAULT '',
    dProvide varchar(20) NOT NULL DEFAULT '',
    dMemo text NOT NULL DEFAULT '',
    PRIMARY KEY (DID)
);

CREATE TABLE DeIntoCelDetail (
    GDepotBInId varchar(20) NOT NULL DEFAULT '',
    gGoodsID varchar(50) NOT NULL DEFAULT '',
    gGoodsPrice numeric(19,4) NOT NULL DEFAULT 0,
    gGoodsNum numeric(19,4) NOT NULL DEFAULT 0,
    gGoodsSumM numeric(19,4) NOT NULL DEFAULT 0,
    gClientShop varchar(50) NOT NULL DEFAULT '',
    UNIQUE (GDepotBInId, gGoodsID)
);

CREATE TABLE DepotOut (
    DID varchar(20) NOT NULL,
    dDate varchar(10) NOT NULL DEFAULT '',
    dSumMoney numeric(19,4) NOT NULL DEFAULT 0,
    dDepotId varchar(10) NOT NULL DEFAULT '',
    dAdmin varchar(10) NOT NULL DEFAULT '',
    dChef varchar(10) NOT NULL DEFAULT '',
    dWareHM varchar(10) NOT NULL DEFAULT '',
    dShopMan varchar(10) NOT NULL DEFAULT '',
    dMemo text NOT NULL DEFAULT '',
    PRIMARY KEY (DID)
);

CREATE TABLE DepotDetailOut (
    gDepotBOutID varchar(20) NOT NULL DEFAULT '',
    gGoodsID varchar(50) NOT NULL DEFAULT '',
    gGoodsPrice numeric(19,4) NOT NULL DEFAULT 0,
    gGoodsNum numeric(19,4) NOT NULL DEFAULT 0,
    gGoodsSumM numeric(19,4) NOT NULL DEFAULT 0,
    gClientShop varchar(50) NOT NULL DEFAULT '',
    UNIQUE (gDepotBOutID, gGoodsID)
);

CREATE TABLE DeOutCancel (
    DID varchar(20) NOT NULL,
    dDate varchar(10) NOT NULL DEFAULT '',
    dSumMoney numeric(19,4) NOT NULL DEFAULT 0,
    dDepotId varchar(10) NOT NULL DEFAULT '',
    dAdmin varchar(10) NOT NULL DEFAULT '',
    dChef varchar(10) NOT NULL DEFAULT '',
    dWareHM varchar(10) NOT NULL DEFAULT '',
    dShopMan varchar(10) NOT NULL DEFAULT '',
    dMemo text NOT NULL DEFAULT '',
    PRIMARY KEY (DID)
);

CREATE TABLE DeOutCelDetail (
    gDepotBOutID varchar(20) NOT NULL DEFAULT '',
    gGoodsID varchar(50) NOT NULL DEFAULT '',
    gGoodsPrice numeric(19,4) NOT NULL DEFAULT 0,
    gGoodsNum numeric(19,4) NOT NULL DEFAULT 0,
    gGoodsSumM numeric(19,4) NOT NULL DEFAULT 0,
    gClientShop varchar(50) NOT NULL DEFAULT '',
    UNIQUE (gDepotBOutID, gGoodsID)
);

CREATE TABLE StorageMove (
    sID varchar(20) NOT NULL,
    sDate varchar(10) NOT NULL DEFAULT '',
    sOutDepot varchar(10) NOT NULL DEFAULT '',
    sIntoDepot varchar(10) NOT NULL DEFAULT '',
    sWareHMOut varchar(10) NOT NULL DEFAULT '',
    sWareHMInto varchar(10) NOT NULL DEFAULT '',
    sAdmin varchar(10) NOT NULL DEFAULT '',
    sMemo text NOT NULL DEFAULT '',
    PRIMARY KEY (sID)
);

CREATE TABLE StorageDetail (
    sStorBillID varchar(20) NOT NULL DEFAULT '',
    sGoodsID varchar(50) NOT NULL DEFAULT '',
    sGoodsPrice numeric(19,4) NOT NULL DEFAULT 0,
    sGoodsNum numeric(19,4) NOT NULL DEFAULT 0,
    sGoodsSumM numeric(19,4) NOT NULL DEFAULT 0,
    sClientShop varchar(50) NOT NULL DEFAULT '',
    UNIQUE (sStorBillID, sGoodsID)
);

-- Every change of a depot's stock (StockInfo.sNum), written with the change: its source (lKind:
-- 2-5 the purchase and requisition documents, 8 a transfer, 9 a front-desk settlement, 10 a
-- fast-food sale, 11 an undone settlement, 12 the adjustment made when the ledger began), the
-- document or settlement number, the date and the signed quantity.
CREATE TABLE StockLedger (
    ID bigint GENERATED BY DEFAULT AS IDENTITY,
    lDate varchar(19) NOT NULL DEFAULT '',
    lDepotID varchar(10) NOT NULL DEFAULT '',
    lGoodsID varchar(50) NOT NULL DEFAULT '',
    lKind smallint NOT NULL DEFAULT 0,
    lBillID varchar(20) NOT NULL DEFAULT '',
    lNum numeric(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (ID)
);

CREATE TABLE StockUP (
    sID integer GENERATED BY DEFAULT AS IDENTITY,
    sGoodsID varchar(50) NOT NULL DEFAULT '',
    sGoodsName varchar(50) NOT NULL DEFAULT '',
    sJm varchar(50) NOT NULL DEFAULT '',
    sUnit varchar(50) NOT NULL DEFAULT '',
    sSpec varchar(50) NOT NULL DEFAULT '',
    sStockUpper numeric(19,4) NOT NULL DEFAULT 0,
    sStockLower numeric(19,4) NOT NULL DEFAULT 0,
    sPrice numeric(19,4) NOT NULL DEFAULT 0,
    sNum numeric(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (sID)
);

CREATE TABLE CheckInfo (
    cID varchar(20) NOT NULL,
    cDate varchar(19) NOT NULL DEFAULT '',
    PRIMARY KEY (cID)
);

CREATE TABLE CheckDetail (
    dCheckBillID varchar(20) NOT NULL DEFAULT '',
    dGoodsID varchar(50) NOT NULL DEFAULT '',
    dCheckNum numeric(19,4) NOT NULL DEFAULT 0,
    dDepotNum numeric(19,4) NOT NULL DEFAULT 0,
    dDepotID varchar(10) NOT NULL DEFAULT ''
);

CREATE TABLE LossDepot (
    lID varchar(20) NOT NULL,
    lDate varchar(19) NOT NULL DEFAULT '',
    lDepot varchar(10) NOT NULL DEFAULT '',
    PRIMARY KEY (lID)
);

CREATE TABLE LossDepotDetail (
    dLossBillID varchar(20) NOT NULL DEFAULT '',
    dGoodsID varchar(50) NOT NULL DEFAULT '',
    dGoodsNum numeric(19,4) NOT NULL DEFAULT 0
);

CREATE TABLE OverflowDepot (
    fID varchar(20) NOT NULL,
    fDate varchar(19) NOT NULL DEFAULT '',
    fDepotID varchar(10) NOT NULL DEFAULT '',
    PRIMARY KEY (fID)
);

CREATE TABLE OverflowDetail (
    dOverflowID varchar(20) NOT NULL DEFAULT '',
    dGoodsID varchar(50) NOT NULL DEFAULT '',
    dGoodsNum numeric(19,4) NOT NULL DEFAULT 0
);

CREATE TABLE PersonnelInfo (
    pID varchar(10) NOT NULL,
    pName varchar(50) NOT NULL DEFAULT '',
    pJM varchar(50) NOT NULL DEFAULT '',
    pPassWord varchar(255) NOT NULL DEFAULT '',
    pSex varchar(2) NOT NULL DEFAULT '',
    pTel varchar(50) NOT NULL DEFAULT '',
    pAddr varchar(200) NOT NULL DEFAULT '',
    pIDcard varchar(30) NOT NULL DEFAULT '',
    pMemo text NOT NULL DEFAULT '',
    pDept varchar(10) NOT NULL DEFAULT '',
    pDuty varchar(10) NOT NULL DEFAULT '',
    pPowerGroupID varchar(10) NOT NULL DEFAULT '',
    pState smallint NOT NULL DEFAULT 0,
    PRIMARY KEY (pID)
);

CREATE TABLE SetPowerGroup (
    sID varchar(10) NOT NULL,
    sName varchar(50) NOT NULL DEFAULT '',
    sPower1 varchar(100) NOT NULL DEFAULT '',
    sPower2 varchar(100) NOT NULL DEFAULT '',
    sPower3 varchar(100) NOT NULL DEFAULT '',
    sPower4 varchar(100) NOT NULL DEFAULT '',
    sPower5 varchar(100) NOT NULL DEFAULT '',
    sPower6 varchar(100) NOT NULL DEFAULT '',
    sPower7 varchar(100) NOT NULL DEFAULT '',
    sPower8 varchar(100) NOT NULL DEFAULT '',
    sPower9 varchar(100) NOT NULL DEFAULT '',
    sPower10 varchar(100) NOT NULL DEFAULT '',
    sPower11 varchar(100) NOT NULL DEFAULT '',
    sMaxAgio numeric(19,4) NOT NULL DEFAULT 0,
    sMaxRound numeric(19,4) NOT NULL DEFAULT 0,
    sMaxArrearage numeric(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (sID)
);

CREATE TABLE SetDepartment (
    dID varchar(10) NOT NULL,
    dName varchar(50) NOT NULL DEFAULT '',
    PRIMARY KEY (dID)
);

CREATE TABLE SetDuty (
    dID varchar(10) NOT NULL,
    dName varchar(50) NOT NULL DEFAULT '',
    PRIMARY KEY (dID)
);

CREATE TABLE SetDeduct (
    id integer GENERATED BY DEFAULT AS IDENTITY,
    sGoodsID varchar(50) NOT NULL DEFAULT '',
    sWaiterID varchar(10) NOT NULL DEFAULT '',
    sDeduct numeric(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (id),
    UNIQUE (sGoodsID, sWaiterID)
);

CREATE TABLE SystemSet (
    sUseCard smallint NOT NULL DEFAULT 0,
    sUseID smallint NOT NULL DEFAULT 0,
    sCardCom varchar(10) NOT NULL DEFAULT '',
    sUseIntegral smallint NOT NULL DEFAULT 0,
    sMIntegral numeric(19,4) NOT NULL DEFAULT 1,
    sTimeInteg integer NOT NULL DEFAULT 0,
    sRManual smallint NOT NULL DEFAULT 0,
    sManualIC smallint NOT NULL DEFAULT 0,
    sUseBirthday smallint NOT NULL DEFAULT 0,
    sDays integer NOT NULL DEFAULT 0,
    sUseHint smallint NOT NULL DEFAULT 0,
    sTableState smallint NOT NULL DEFAULT 0,
    sMinuteState integer NOT NULL DEFAULT 0,
    sTelShow smallint NOT NULL DEFAULT 0,
    sSendSMS smallint NOT NULL DEFAULT 0,
    sRateUse smallint NOT NULL DEFAULT 0,
    sRate numeric(19,4) NOT NULL DEFAULT 0,
    sGiftUse smallint NOT NULL DEFAULT 0,
    sGiftPrice numeric(19,4) NOT NULL DEFAULT 0,
    sGiftMoney numeric(19,4) NOT NULL DEFAULT 0,
    sUseAllAgio smallint NOT NULL DEFAULT 0,
    sAgio numeric(19,4) NOT NULL DEFAULT 1,
    sSaleAgio smallint NOT NULL DEFAULT 0,
    sAgioAgain smallint NOT NULL DEFAULT 0,
    sMealAgio smallint NOT NULL DEFAULT 0,
    sFillIn smallint NOT NULL DEFAULT 0,
    sTcpPort varchar(10) NOT NULL DEFAULT '',
    sUdpPort varchar(10) NOT NULL DEFAULT '',
    sUseDisplay smallint NOT NULL DEFAULT 0,
    sDisplayCom varchar(10) NOT NULL DEFAULT '',
    sHalfBellUp smallint NOT NULL DEFAULT 0,
    sHalfBellDown smallint NOT NULL DEFAULT 0,
    sWholeBell smallint NOT NULL DEFAULT 0,
    sBellAccurateMinute smallint NOT NULL DEFAULT 0,
    sHalfHourUp smallint NOT NULL DEFAULT 0,
    sHalfHourDown smallint NOT NULL DEFAULT 0,
    sWholeHour smallint NOT NULL DEFAULT 0,
    sHourAccurateMinute smallint NOT NULL DEFAULT 0,
    sLabelCol smallint NOT NULL DEFAULT 1,
    sLabelNameStyle smallint NOT NULL DEFAULT 0,
    sLabelNameSize smallint NOT NULL DEFAULT 12,
    sLabelOtherSize smallint NOT NULL DEFAULT 9,
    sAdvanceHint smallint NOT NULL DEFAULT 0
);

CREATE TABLE PrintSet (
    BackWidth smallint NOT NULL DEFAULT 58,
    BackTitle text NOT NULL DEFAULT '',
    BackAppend smallint NOT NULL DEFAULT 1,
    BackCancel smallint NOT NULL DEFAULT 1,
    BackSend smallint NOT NULL DEFAULT 1,
    BackHasten smallint NOT NULL DEFAULT 1,
    BackListen smallint NOT NULL DEFAULT 1,
    BackInform smallint NOT NULL DEFAULT 1,
    BackBarter smallint NOT NULL DEFAULT 1,
    BackBeginLine smallint NOT NULL DEFAULT 1,
    BackEndLine smallint NOT NULL DEFAULT 10,
    BackPrintMove smallint NOT NULL DEFAULT 0,
    BackCut smallint NOT NULL DEFAULT 0,
    BackTitleFontName varchar(50) NOT NULL DEFAULT '',
    BackTableFontName varchar(50) NOT NULL DEFAULT '',
    BackFoodFontName varchar(50) NOT NULL DEFAULT '',
    BackFootFontName varchar(50) NOT NULL DEFAULT '',
    BackSignFontName varchar(50) NOT NULL DEFAULT '',
    BackTitleFontSize smallint NOT NULL DEFAULT 9,
    BackTableFontSize smallint NOT NULL DEFAULT 9,
    BackFoodFontSize smallint NOT NULL DEFAULT 9,
    BackFootFontSize smallint NOT NULL DEFAULT 9,
    BackSignFontSize smallint NOT NULL DEFAULT 9,
    BackTitleFontStyle varchar(3) NOT NULL DEFAULT '',
    BackTableFontStyle varchar(3) NOT NULL DEFAULT '',
    BackFoodFontStyle varchar(3) NOT NULL DEFAULT '',
    BackFootFontStyle varchar(3) NOT NULL DEFAULT '',
    BackSignFontStyle varchar(3) NOT NULL DEFAULT '',
    BackSignCount smallint NOT NULL DEFAULT 25,
    PosTitle text NOT NULL DEFAULT '',
    PosFoot text NOT NULL DEFAULT '',
    PosPrintCount smallint NOT NULL DEFAULT 1,
    PosBeginLine smallint NOT NULL DEFAULT 0,
    PosEndLine smallint NOT NULL DEFAULT 0,
    PosCut smallint NOT NULL DEFAULT 0
);

CREATE TABLE SysLog (
    id integer GENERATED BY DEFAULT AS IDENTITY,
    sType varchar(20) NOT NULL DEFAULT '',
    sContent text NOT NULL DEFAULT '',
    sDate varchar(19) NOT NULL DEFAULT '',
    sAdmin varchar(60) NOT NULL DEFAULT '',
    sHost varchar(50) NOT NULL DEFAULT '',
    PRIMARY KEY (id)
);

CREATE TABLE Data_Ver (
    id integer GENERATED BY DEFAULT AS IDENTITY,
    Ver integer,
    PRIMARY KEY (id)
);

-- The last sequence handed out per document stem (prefix + machine number + yymmdd) of a
-- table; it only moves up, so a withdrawn or undone document's number is never drawn again.
CREATE TABLE DocNumberSeq (
    sTable varchar(50) NOT NULL,
    sStem varchar(30) NOT NULL,
    sLast bigint NOT NULL,
    PRIMARY KEY (sTable, sStem)
);

-- The online payments taken for a bill before its settlement's transaction: a settlement that
-- fails afterwards leaves them on record, and the next settlement of the bill uses them instead
-- of charging the guest again (pDocNo: the settlement that took them in, '' until then).
CREATE TABLE BillPayment (
    pOrderNo varchar(40) NOT NULL,
    pBillID varchar(20) NOT NULL,
    pKind varchar(10) NOT NULL,
    pMoney numeric(19,4) NOT NULL,
    pDate varchar(19) NOT NULL,
    pDocNo varchar(20) NOT NULL DEFAULT '',
    PRIMARY KEY (pOrderNo)
);
CREATE INDEX billpayment_bill ON BillPayment (pBillID);

CREATE TABLE CompIP (
    cid varchar(10) NOT NULL,
    cName varchar(50) NOT NULL DEFAULT '',
    cIP varchar(50) NOT NULL DEFAULT '',
    cType smallint NOT NULL DEFAULT 0,
    PRIMARY KEY (cid)
);

CREATE TABLE DestineInfo (
    dID varchar(20) NOT NULL,
    dName varchar(50) NOT NULL DEFAULT '',
    dTel varchar(50) NOT NULL DEFAULT '',
    dPeriodTimeID varchar(20) NOT NULL DEFAULT '',
    dArriveTime varchar(19) NOT NULL DEFAULT '',
    dSaveTimes varchar(10) NOT NULL DEFAULT '',
    dCancelTime varchar(19) NOT NULL DEFAULT '',
    dMoney numeric(19,4) NOT NULL DEFAULT 0,
    dPersonNum varchar(10) NOT NULL DEFAULT '',
    dCriterion varchar(10) NOT NULL DEFAULT '',
    dMemo text NOT NULL DEFAULT '',
    dState smallint NOT NULL DEFAULT 0,
    dAutoCancel smallint NOT NULL DEFAULT 0,
    dDate varchar(10) NOT NULL DEFAULT '',
    dTime varchar(5) NOT NULL DEFAULT '',
    dNowDate varchar(19) NOT NULL DEFAULT '',
    dAdmin varchar(10) NOT NULL DEFAULT '',
    dMoney2 numeric(19,4) NOT NULL DEFAULT 0,
    dNameJm varchar(50) NOT NULL DEFAULT '',
    dTableID varchar(100) NOT NULL DEFAULT '',
    dHandOver integer,
    dDayClose integer,
    dPosID varchar(10) NOT NULL DEFAULT '',
    PRIMARY KEY (dID)
);

CREATE TABLE DestineTable (
    tID varchar(40) NOT NULL,
    tBillID varchar(20) NOT NULL DEFAULT '',
    tTabelID varchar(20) NOT NULL DEFAULT '',
    tRoomID varchar(10) NOT NULL DEFAULT '',
    tState smallint NOT NULL DEFAULT 0,
    tMoney numeric(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (tID)
);

CREATE TABLE DestineGoods (
    id integer GENERATED BY DEFAULT AS IDENTITY,
    gBillTableID varchar(40) NOT NULL DEFAULT '',
    gGoodsID varchar(50) NOT NULL DEFAULT '',
    gGoodsPrice numeric(19,4) NOT NULL DEFAULT 0,
    gGoodsNum numeric(19,4) NOT NULL DEFAULT 0,
    gGoodsMoney numeric(19,4) NOT NULL DEFAULT 0,
    gBillID varchar(20) NOT NULL DEFAULT '',
    gCostMoney numeric(19,4) NOT NULL DEFAULT 0,
    gRateAgio numeric(19,4) NOT NULL DEFAULT 1,
    gGoodsName varchar(100) NOT NULL DEFAULT '',
    gMemo text NOT NULL DEFAULT '',
    PRIMARY KEY (id)
);

CREATE TABLE DestineGoodsTemp (
    id integer GENERATED BY DEFAULT AS IDENTITY,
    gBillTableID varchar(40) NOT NULL DEFAULT '',
    gGoodsID varchar(50) NOT NULL DEFAULT '',
    gGoodsPrice numeric(19,4) NOT NULL DEFAULT 0,
    gGoodsNum numeric(19,4) NOT NULL DEFAULT 0,
    gGoodsMoney numeric(19,4) NOT NULL DEFAULT 0,
    gBillID varchar(20) NOT NULL DEFAULT '',
    gGoodsName varchar(100) NOT NULL DEFAULT '',
    gRateAgio numeric(19,4) NOT NULL DEFAULT 1,
    gCostMoney numeric(19,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (id)
);

CREATE TABLE SetDestineTime (
    sID varchar(20) NOT NULL,
    sName varchar(50) NOT NULL DEFAULT '',
    sBeginTime varchar(5) NOT NULL DEFAULT '',
    sEndTime varchar(5) NOT NULL DEFAULT '',
    PRIMARY KEY (sID)
);

CREATE TABLE CookWay (
    CookWayID varchar(20) NOT NULL,
    CookWayName varchar(50) NOT NULL DEFAULT '',
    AddPrice numeric(19,4) NOT NULL DEFAULT 0,
    AddStyle smallint NOT NULL DEFAULT 0,
    GroupID varchar(20) NOT NULL DEFAULT '',
    TypeID varchar(50) NOT NULL DEFAULT '',
    CookWayStyle smallint NOT NULL DEFAULT 0,
    PRIMARY KEY (CookWayID)
);

CREATE TABLE GoodsCookWay (
    CookWayTypeID varchar(20) NOT NULL DEFAULT '',
    GoodsID varchar(50) NOT NULL DEFAULT ''
);

CREATE TABLE UnDoCase (
    uid integer GENERATED BY DEFAULT AS IDENTITY,
    uCase varchar(20) NOT NULL DEFAULT '',
    PRIMARY KEY (uid)
);

CREATE TABLE SystemVer (
    DayClosing varchar(19) NOT NULL DEFAULT '',
    DayClosingNo integer NOT NULL DEFAULT 0
);

CREATE TABLE SMS_Record (
    id integer GENERATED BY DEFAULT AS IDENTITY,
    Date_Time varchar(19) NOT NULL DEFAULT '',
    Tel text NOT NULL DEFAULT '',
    nr text NOT NULL DEFAULT '',
    M_Name varchar(50) NOT NULL DEFAULT '',
    zt text NOT NULL DEFAULT '',
    U_Name varchar(60) NOT NULL DEFAULT '',
    sl integer NOT NULL DEFAULT 0,
    bz varchar(20) NOT NULL DEFAULT '',
    PRIMARY KEY (id)
);

CREATE TABLE CheckResInfo (
    cID varchar(20) NOT NULL,
    cDate varchar(19) NOT NULL DEFAULT '',
    cWaiter varchar(60) NOT NULL DEFAULT '',
    cName varchar(50) NOT NULL DEFAULT '',
    cRes varchar(100) NOT NULL DEFAULT '',
    cResBewrite text NOT NULL DEFAULT '',
    cTakeDate varchar(19),
    cTakePassWord varchar(50),
    cState varchar(10) NOT NULL DEFAULT '',
    cMemo text NOT NULL DEFAULT '',
    cNameJm varchar(50) NOT NULL DEFAULT '',
    cResJm varchar(50) NOT NULL DEFAULT '',
    cTakeOperation varchar(60) NOT NULL DEFAULT '',
    PRIMARY KEY (cID)
);

-- Named only by the range clean-up, which deletes from them by bill and settlement number.
CREATE TABLE BillFree (
    fDocNo varchar(20) NOT NULL DEFAULT ''
);

CREATE TABLE ReckonPM (
    pDocNo varchar(20) NOT NULL DEFAULT ''
);

-- Lookups the programs make often.
CREATE INDEX tableinfo_room ON TableInfo (tRoomID);
-- A table's number matched in any case (one table per number whatever its case).
CREATE INDEX tableinfo_upper_id ON TableInfo (upper(tID));
CREATE INDEX billinfo_table_open ON BillInfo (bTableID, bInRoom);
CREATE INDEX billinfo_open ON BillInfo (bInRoom, bTableID);
CREATE INDEX billinfo_docno ON BillInfo (bDocNo);
CREATE INDEX billinfo_mdocno ON BillInfo (bMDocNo);
CREATE INDEX billinfo_intime ON BillInfo (bInTime);
CREATE INDEX billinfo_outtime ON BillInfo (bOutTime);
CREATE INDEX appendminfo_date ON AppendMInfo (aDate);
CREATE INDEX appendminfo_user ON AppendMInfo (aUser, aTime);
CREATE INDEX appendminfo_handover ON AppendMInfo (aHandOver, aUser);
CREATE INDEX appendminfo_dayclose ON AppendMInfo (aDayClose);
CREATE INDEX billdetail_bill ON BillDetail (dBillID);
CREATE INDEX billcancel_bill ON BillCancel (cDocNo);
CREATE INDEX billcancel_date ON BillCancel (cDate);
CREATE INDEX tablegoods_room ON TableGoods (TableTypeID);
CREATE INDEX foregift_bill ON Foregift (FBID);
CREATE INDEX foregift_handover ON Foregift (FHandOver, FAdmin);
CREATE INDEX foregift_dayclose ON Foregift (FDayClose);
CREATE INDEX foregift_date ON Foregift (FDate);
CREATE INDEX withdrawtablemain_id ON WithdrawTableMain (wID);
CREATE INDEX withdrawtablemain_intime ON WithdrawTableMain (wInTime);
CREATE INDEX withdrawtabledetail_bill ON WithdrawTableDetail (wBillID);
CREATE INDEX goodsinfo_type ON GoodsInfo (gTypeID);
CREATE INDEX goodsinfo_jm ON GoodsInfo (gJM varchar_pattern_ops);
CREATE INDEX setmealdetail_meal ON SetMealDetail (DMealID);
CREATE INDEX reckonbf_date ON ReckonBF (bDate);
CREATE INDEX reckonbf_user ON ReckonBF (bUser);
CREATE INDEX reckonbf_handover ON ReckonBF (bHandOver, bUser, bZt);
CREATE INDEX reckonbf_dayclose ON ReckonBF (bDayClose);
CREATE INDEX reckondt_docno ON ReckonDT (dDocNo);
CREATE INDEX reckondt_bill ON ReckonDT (dBillID);
-- The gifts are a few of the lines; the sales of one goods.
CREATE INDEX reckondt_gift ON ReckonDT (dDocNo) WHERE dState = 2;
CREATE INDEX reckondt_goods ON ReckonDT (dGoodsID);
-- A goods item's member customers over every settlement, read from these two indexes alone.
CREATE INDEX reckondt_goods_lines ON ReckonDT (dGoodsID, dDocNo) INCLUDE (dGoodsName, dGoodsNum, dAgioPrice, dCostMoney);
CREATE INDEX reckonbf_member ON ReckonBF (bDocNo) INCLUDE (bMebID) WHERE bMebID <> '';
-- Gifts are counted by their own line time in the consumption summaries.
CREATE INDEX reckondt_gift_time ON ReckonDT (dBeginTime) WHERE dState = 2;
CREATE INDEX reckonic_docno ON ReckonIC (iDocNo);
CREATE INDEX reckonarrear_docno ON ReckonArrear (oDocNo);
CREATE INDEX reckonsign_docno ON ReckonSign (sDocNo);
CREATE INDEX reckonticket_docno ON ReckonTicket (tDocNo);
CREATE INDEX reckondm_docno ON ReckonDM (mDocNo);
CREATE INDEX reckondtdosage_bill ON ReckonDTDosage (BBillID);
-- One ingredient's consumption over a range (the stock movement ledger).
CREATE INDEX reckondtdosage_dosage_date ON ReckonDTDosage (BDosageID, BDate);
-- One stock-up row per goods: two stations stocking up one goods at once cannot both insert.
CREATE UNIQUE INDEX stockup_goods ON StockUP (sGoodsID);
CREATE INDEX handover_user ON HandOver (bUser, bZt, bDate);
CREATE INDEX custom_jm ON Custom (cjm varchar_pattern_ops);
CREATE INDEX custom_mobile ON Custom (cMobileTel);
CREATE INDEX changeinfo_member ON ChangeInfo (cMemberID);
CREATE INDEX syslog_date ON SysLog (sDate);
CREATE INDEX destineinfo_arrive ON DestineInfo (dArriveTime);
CREATE INDEX destineinfo_handover ON DestineInfo (dHandOver, dAdmin);
CREATE INDEX destineinfo_dayclose ON DestineInfo (dDayClose);
CREATE INDEX destineinfo_lapse ON DestineInfo (dCancelTime) WHERE dState = 0;
CREATE INDEX destinetable_bill ON DestineTable (tBillID);
CREATE INDEX destinetable_table ON DestineTable (tTabelID, tState);
CREATE INDEX destinegoods_billtable ON DestineGoods (gBillTableID);
CREATE INDEX destinegoodstemp_bill ON DestineGoodsTemp (gBillID);
-- The stock documents' queries: a range of document dates as the range compares them (the
-- index also gives the planner the figures of that expression), the lines of one goods.
CREATE INDEX depotinto_day ON DepotInto ((dDate || ' 00:00'));
CREATE INDEX deintocancel_day ON DeIntoCancel ((dDate || ' 00:00'));
CREATE INDEX depotout_day ON DepotOut ((dDate || ' 00:00'));
CREATE INDEX deoutcancel_day ON DeOutCancel ((dDate || ' 00:00'));
CREATE INDEX storagemove_day ON StorageMove ((sDate || ' 00:00'));
CREATE INDEX depotdetailinto_goods ON DepotDetailInto (gGoodsID);
CREATE INDEX deintoceldetail_goods ON DeIntoCelDetail (gGoodsID);
CREATE INDEX depotdetailout_goods ON DepotDetailOut (gGoodsID);
CREATE INDEX deoutceldetail_goods ON DeOutCelDetail (gGoodsID);
CREATE INDEX storagedetail_goods ON StorageDetail (sGoodsID);
CREATE INDEX stockledger_goods_date ON StockLedger (lGoodsID, lDate);
-- The highest document number of a stem, read a width of its sequence at a time (the
-- sequence grows a digit after 999): one descent per width however many numbers a day holds. The
-- number is compared in the "C" collation, which no other index of its table has, so no plan can
-- read the stem's range another way.
CREATE INDEX billinfo_bid_draw ON BillInfo ((length(bID)), (bID COLLATE "C"));
CREATE INDEX reckonbf_bdocno_draw ON ReckonBF ((length(bDocNo)), (bDocNo COLLATE "C"));
CREATE INDEX destineinfo_did_draw ON DestineInfo ((length(dID)), (dID COLLATE "C"));
CREATE INDEX appendminfo_id_draw ON AppendMInfo ((length(id)), (id COLLATE "C"));
CREATE INDEX changeinfo_cid_draw ON ChangeInfo ((length(cID)), (cID COLLATE "C"));
CREATE INDEX goodsagiotimebill_id_draw ON GoodsAgioTimeBill ((length(id)), (id COLLATE "C"));
CREATE INDEX companyinfo_cid_draw ON CompanyInfo ((length(cID)), (cID COLLATE "C"));
CREATE INDEX custom_cid_draw ON Custom ((length(cId)), (cId COLLATE "C"));
CREATE INDEX setdestinetime_sid_draw ON SetDestineTime ((length(sID)), (sID COLLATE "C"));
CREATE INDEX depotinto_did_draw ON DepotInto ((length(DID)), (DID COLLATE "C"));
CREATE INDEX deintocancel_did_draw ON DeIntoCancel ((length(DID)), (DID COLLATE "C"));
CREATE INDEX depotout_did_draw ON DepotOut ((length(DID)), (DID COLLATE "C"));
CREATE INDEX deoutcancel_did_draw ON DeOutCancel ((length(DID)), (DID COLLATE "C"));
CREATE INDEX storagemove_sid_draw ON StorageMove ((length(sID)), (sID COLLATE "C"));
CREATE UNIQUE INDEX custom_key ON Custom (cKey);

-- Ids that the programs use as markers can never name a real row: type 0 is the root of the
-- goods-type tree, rooms "0" and "-1" mean "all rooms", staff "TC000" means "every waiter".
ALTER TABLE GType ADD CONSTRAINT gtype_not_root CHECK (tID <> 0);
ALTER TABLE RoomInfo ADD CONSTRAINT roominfo_not_marker CHECK (rID NOT IN ('0', '-1'));
ALTER TABLE PersonnelInfo ADD CONSTRAINT personnelinfo_not_marker CHECK (pID <> 'TC000');

-- Single-login test. The argument is the database name, the program key and the operator id
-- run together ("Tavrin_CyFrnt0000"); the answer is 1 while another connection holds that
-- slot. The slot is a session advisory lock: the server frees it when the program that took
-- it ends or loses its connection, and the same connection may take it again.
CREATE FUNCTION p_LineData(pKey varchar)
RETURNS TABLE (LineData integer)
LANGUAGE sql VOLATILE AS $$
  SELECT CASE WHEN pg_try_advisory_lock(('x' || substr(md5(pKey), 1, 16))::bit(64)::bigint)
              THEN 0 ELSE 1 END
$$;

-- At most one open bill per table and sub-table number: two stations that open a table at
-- the same moment cannot both write it, whatever their checks saw before.
CREATE UNIQUE INDEX billinfo_open_table ON BillInfo (bTableID, bSubTableID) WHERE bInRoom = 1;

-- The ordering session of a bill: one station at a time orders on a bill. Action 1 takes the
-- session (held by the connection until action 0 or until the connection ends), action 0
-- frees it, action 2 takes it for the caller's transaction only (commands that move, withdraw,
-- transfer, settle or re-register a bill). The answer is 1 when taken (or freed), else 0.
CREATE FUNCTION p_BillSession(pBillID varchar, pAction integer)
RETURNS integer
LANGUAGE sql VOLATILE AS $$
  SELECT CASE pAction
           WHEN 1 THEN pg_try_advisory_lock(hashtext('BillSession'), hashtext(pBillID))::integer
           WHEN 0 THEN pg_advisory_unlock(hashtext('BillSession'), hashtext(pBillID))::integer
           ELSE pg_try_advisory_xact_lock(hashtext('BillSession'), hashtext(pBillID))::integer
         END
$$;

-- Seed rows.

-- A new installation is never upgraded, so it starts at the current version with its history.
-- Day summaries of the settlements for the reports: rebuilt for the days that the marks name.
-- A change of ReckonBF appends a mark of its day (no key, so no settlement ever waits on
-- another); a rebuild deletes only the marks its snapshot saw.
CREATE TABLE ReportDayMark (
    mDay varchar(10) NOT NULL
);

CREATE TABLE SumDayGoods (
    sDay varchar(10) NOT NULL,
    sGoodsID varchar(50) NOT NULL,
    sGoodsName varchar(100) NOT NULL,
    sGoodsUnit varchar(50) NOT NULL,
    sState smallint NOT NULL,
    sQty numeric(19,4) NOT NULL,
    sMoney numeric(19,4) NOT NULL,
    sPriceMoney numeric(19,4) NOT NULL,
    sLines integer NOT NULL,
    sCostMoney numeric(19,4) NOT NULL DEFAULT 0,
    -- the lines' unit prices, prices sold at and discount rates summed (their averages)
    sPrice numeric(19,4) NOT NULL DEFAULT 0,
    sAgioPrice numeric(19,4) NOT NULL DEFAULT 0,
    sRateAgio numeric(19,4) NOT NULL DEFAULT 0
);
CREATE INDEX sumdaygoods_day ON SumDayGoods (sDay);

CREATE TABLE SumDayWaiter (
    sDay varchar(10) NOT NULL,
    sWaiter varchar(60) NOT NULL,
    sState smallint NOT NULL,
    sQty numeric(19,4) NOT NULL,
    sMoney numeric(19,4) NOT NULL,
    sLines integer NOT NULL,
    sPriceMoney numeric(19,4) NOT NULL DEFAULT 0
);
CREATE INDEX sumdaywaiter_day ON SumDayWaiter (sDay);

CREATE TABLE SumDayTable (
    sDay varchar(10) NOT NULL,
    sRoomID varchar(10) NOT NULL,
    sTableID varchar(20) NOT NULL,
    sQty numeric(19,4) NOT NULL,
    sMoney numeric(19,4) NOT NULL,
    sLines integer NOT NULL
);
CREATE INDEX sumdaytable_day ON SumDayTable (sDay);

-- The minute is the time's first five characters and a colon when seconds follow, so it
-- compares with a five-character bound as the time itself does.
CREATE TABLE SumDayMinute (
    sDay varchar(10) NOT NULL,
    sMinute varchar(6) NOT NULL,
    sCount integer NOT NULL,
    sConsume numeric(19,4) NOT NULL,
    sIncome numeric(19,4) NOT NULL,
    sQty numeric(19,4) NOT NULL DEFAULT 0,
    sPriceMoney numeric(19,4) NOT NULL DEFAULT 0,
    sMoney numeric(19,4) NOT NULL DEFAULT 0
);
CREATE INDEX sumdayminute_day ON SumDayMinute (sDay);
-- The settled bills per day, room and table: bills, guests and the money of their settlements.
CREATE TABLE SumDayBill (
    sDay varchar(10) NOT NULL,
    sRoomID varchar(10) NOT NULL,
    sTableID varchar(20) NOT NULL,
    sBills integer NOT NULL,
    sGuests integer NOT NULL,
    sConsume numeric(19,4) NOT NULL,
    sIncome numeric(19,4) NOT NULL,
    sDeduct numeric(19,4) NOT NULL,
    sWaiter varchar(60) NOT NULL DEFAULT ''
);
CREATE INDEX sumdaybill_day ON SumDayBill (sDay);
-- The settled gifts per day of their own line time, waiter and goods.
CREATE TABLE SumDayGift (
    sDay varchar(10) NOT NULL,
    sWaiter varchar(60) NOT NULL,
    sGoodsID varchar(50) NOT NULL,
    sLines integer NOT NULL,
    sQty numeric(19,4) NOT NULL
);
CREATE INDEX sumdaygift_day ON SumDayGift (sDay);
-- The settlements per day and the cash point that took them: what each tender took, the
-- deposits they used among them.
CREATE TABLE SumDayPos (
    sDay varchar(10) NOT NULL,
    sPosID varchar(10) NOT NULL,
    sConsumeM numeric(19,4) NOT NULL,
    sIncomeM numeric(19,4) NOT NULL,
    sCash numeric(19,4) NOT NULL,
    sICCard numeric(19,4) NOT NULL,
    sTicket numeric(19,4) NOT NULL,
    sSignDoc numeric(19,4) NOT NULL,
    sArrear numeric(19,4) NOT NULL,
    sBankCard numeric(19,4) NOT NULL,
    sOther numeric(19,4) NOT NULL,
    sZfb numeric(19,4) NOT NULL,
    sWx numeric(19,4) NOT NULL,
    sTruncM numeric(19,4) NOT NULL,
    sDeductM numeric(19,4) NOT NULL,
    sDeposit numeric(19,4) NOT NULL DEFAULT 0
);
CREATE INDEX sumdaypos_day ON SumDayPos (sDay);
-- The settled bills per day and the operator who opened them: bills, guests, takings, credit.
CREATE TABLE SumDayUser (
    sDay varchar(10) NOT NULL,
    sUser varchar(60) NOT NULL,
    sBills integer NOT NULL,
    sGuests integer NOT NULL,
    sIncome numeric(19,4) NOT NULL,
    sArrear numeric(19,4) NOT NULL
);
CREATE INDEX sumdayuser_day ON SumDayUser (sDay);

CREATE FUNCTION p_MarkReportDays()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    INSERT INTO ReportDayMark (mDay) SELECT DISTINCT left(bDate, 10) FROM new_rows;
  END IF;
  IF TG_OP IN ('DELETE', 'UPDATE') THEN
    INSERT INTO ReportDayMark (mDay) SELECT DISTINCT left(bDate, 10) FROM old_rows;
  END IF;
  RETURN NULL;
END
$$;

-- Emptying the settlements empties their summaries.
CREATE FUNCTION p_ClearReportDays()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM SumDayGoods;
  DELETE FROM SumDayWaiter;
  DELETE FROM SumDayTable;
  DELETE FROM SumDayMinute;
  DELETE FROM SumDayBill;
  DELETE FROM SumDayGift;
  DELETE FROM SumDayPos;
  DELETE FROM SumDayUser;
  DELETE FROM ReportDayMark;
  RETURN NULL;
END
$$;

CREATE TRIGGER reckonbf_mark_insert AFTER INSERT ON ReckonBF
  REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION p_MarkReportDays();
CREATE TRIGGER reckonbf_mark_update AFTER UPDATE ON ReckonBF
  REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION p_MarkReportDays();
CREATE TRIGGER reckonbf_mark_delete AFTER DELETE ON ReckonBF
  REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION p_MarkReportDays();
CREATE TRIGGER reckonbf_clear AFTER TRUNCATE ON ReckonBF
  FOR EACH STATEMENT EXECUTE FUNCTION p_ClearReportDays();

-- A change of settled lines marks the days of their settlements and of the gifts' line times.
CREATE FUNCTION p_MarkReportLineDays()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    INSERT INTO ReportDayMark (mDay) SELECT DISTINCT left(bDate, 10) FROM ReckonBF
      WHERE bDocNo IN (SELECT dDocNo FROM new_rows);
    INSERT INTO ReportDayMark (mDay) SELECT DISTINCT left(dBeginTime, 10) FROM new_rows
      WHERE dState = 2 AND dBeginTime <> '';
  END IF;
  IF TG_OP IN ('DELETE', 'UPDATE') THEN
    INSERT INTO ReportDayMark (mDay) SELECT DISTINCT left(bDate, 10) FROM ReckonBF
      WHERE bDocNo IN (SELECT dDocNo FROM old_rows);
    INSERT INTO ReportDayMark (mDay) SELECT DISTINCT left(dBeginTime, 10) FROM old_rows
      WHERE dState = 2 AND dBeginTime <> '';
  END IF;
  RETURN NULL;
END
$$;

CREATE TRIGGER reckondt_mark_insert AFTER INSERT ON ReckonDT
  REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION p_MarkReportLineDays();
CREATE TRIGGER reckondt_mark_update AFTER UPDATE ON ReckonDT
  REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION p_MarkReportLineDays();
CREATE TRIGGER reckondt_mark_delete AFTER DELETE ON ReckonDT
  REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION p_MarkReportLineDays();

-- A table whose state changes is announced to every program on the database (the channel the
-- table maps listen on), whichever station or routine changed it; the notice goes out when the
-- change commits.
CREATE FUNCTION p_AnnounceTableState()
RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_notify('hall_tables', quote_literal(trim(NEW.tID)) || ',');
  RETURN NULL;
END
$$;

CREATE TRIGGER tableinfo_state_notice AFTER UPDATE OF tState ON TableInfo
  FOR EACH ROW WHEN (OLD.tState IS DISTINCT FROM NEW.tState) EXECUTE FUNCTION p_AnnounceTableState();

INSERT INTO Data_Ver (id, Ver) VALUES (1, 0), (2, 1), (3, 2), (4, 3), (5, 4), (6, 5), (7, 6), (8, 7), (9, 8), (10, 9), (11, 10), (12, 11), (13, 12), (14, 13), (15, 14), (16, 15), (17, 16), (18, 17), (19, 18), (20, 19), (21, 20), (22, 21), (23, 22), (24, 23), (25, 24), (26, 25), (27, 26), (28, 27), (29, 28), (30, 29), (31, 30), (32, 31), (33, 32), (34, 33), (35, 34), (36, 35), (37, 36), (38, 37), (39, 38), (40, 39), (41, 40), (42, 41), (43, 42);

INSERT INTO SetPowerGroup (sID, sName, sPower1, sPower2, sPower3, sPower4, sPower5, sPower6,
                           sPower7, sPower8, sPower9, sPower10, sPower11,
                           sMaxAgio, sMaxRound, sMaxArrearage)
VALUES ('001', '系统管理员', repeat('1', 27), repeat('1', 19), repeat('1', 13), repeat('1', 35),
        repeat('1', 16), repeat('1', 17), repeat('1', 3), repeat('1', 6), repeat('1', 13),
        repeat('1', 2), repeat('1', 11), 1, 100000, 100000);

INSERT INTO SetDepartment (dID, dName) VALUES ('001', '管理部');

INSERT INTO SetDuty (dID, dName)
VALUES ('001', '管理员'), ('002', '服务员'), ('003', '厨师'), ('004', '收银员');

INSERT INTO PersonnelInfo (pID, pName, pJM, pPassWord, pDept, pDuty, pPowerGroupID, pState)
VALUES ('0000', 'admin', 'admin', '@ADMIN_PASSWORD@', '001', '001', '001', 1);

INSERT INTO SystemSet (sUseIntegral, sMIntegral, sTimeInteg, sRateUse, sRate, sGiftUse,
                       sGiftPrice, sGiftMoney, sUseAllAgio, sAgio, sTcpPort, sUdpPort,
                       sUseDisplay, sDisplayCom, sUseCard, sUseID, sCardCom, sTableState,
                       sMinuteState, sBellAccurateMinute, sHourAccurateMinute, sLabelCol,
                       sLabelNameStyle, sLabelNameSize, sLabelOtherSize)
VALUES (0, 1, 0, 1, 80, 0, 100, 20, 0, 1, '65500', '65501', 1, ' ', 0, 0, 'USB', 0, 0, 1, 1, 1,
        0, 12, 9);

INSERT INTO PrintSet (BackWidth, BackTitle, BackAppend, BackCancel, BackSend, BackHasten,
                      BackListen, BackInform, BackBarter, BackBeginLine, BackEndLine,
                      BackPrintMove, BackCut, BackTitleFontName, BackTableFontName,
                      BackFoodFontName, BackFootFontName, BackSignFontName, BackSignCount,
                      PosTitle, PosFoot, PosPrintCount, PosBeginLine, PosEndLine, PosCut)
VALUES (58, '', 1, 1, 1, 1, 1, 1, 1, 1, 10, 0, 0, '宋体', '宋体', '宋体', '宋体', '宋体', 25,
        '', '', 1, 0, 0, 0);

INSERT INTO Mobile_Set (setSc, setWx) VALUES ('', '');

INSERT INTO SystemVer (DayClosing) VALUES ('');

INSERT INTO SetDepot (sID, sName, sAdmin, sMemo, sIsDefault)
VALUES ('000', '总仓库', '', '系统默认仓库', 1);

-- The minimum-charge supplement that checkout adds as a line; it needs a goods type of its own.
INSERT INTO GType (tID, tName, tParentID, tRebate) VALUES (1, '其他', 0, 1);
INSERT INTO GoodsInfo (gID, gTypeID, gName, gUnit, gIsSell) VALUES ('99999', 1, '最低消费补差', '份', 0);

-- Identity columns continue after any explicit ids given above.
DO $$
DECLARE c record;
BEGIN
  FOR c IN SELECT table_name, column_name FROM information_schema.columns
           WHERE table_schema = current_schema() AND is_identity = 'YES' LOOP
    EXECUTE format('SELECT setval(pg_get_serial_sequence(%L, %L), coalesce(max(%I), 0) + 1, false) FROM %I',
                   c.table_name, c.column_name, c.column_name, c.table_name);
  END LOOP;
END $$;
