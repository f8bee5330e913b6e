-- Sample rooms, tables, goods, operators and open bills for the front desk's table map.
-- Loads into a new, empty restaurant database (made from the schema); see docs/sample-data.md.
-- Times of today's bills are taken from the server's clock so that the map shows them as today's.

BEGIN;

INSERT INTO RoomInfo (rID, rName, rLowConsume) VALUES
  ('001', '大厅', 0),
  ('002', '包间', 300);

INSERT INTO TableInfo (tID, tName, tRoomID, tState, tSeatQty, tCanJoin) VALUES
  ('A1', '一号桌', '001', 0, 4, 0),
  ('A2', '二号桌', '001', 1, 4, 0),
  ('A3', '三号桌', '001', 2, 6, 0),
  ('A4', '四号桌', '001', 3, 4, 0),
  ('A5', '五号桌', '001', 4, 4, 0),
  ('A10', '十号桌', '001', 0, 8, 0),
  ('S1', '散座', '001', 1, 10, 1),
  ('B1', '牡丹厅', '002', 1, 12, 0),
  ('B2', '芙蓉厅', '002', 1, 10, 0),
  ('B3', '兰花厅', '002', 0, 10, 0);

INSERT INTO GType (tID, tName, tParentID) VALUES (2, '热菜', 0), (3, '酒水', 0), (4, '主食', 0);

INSERT INTO GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell, gUseCookRoom) VALUES
  ('G001', 2, '宫保鸡丁', 'GBJD', '份', 38, 1, 1),
  ('G002', 3, '啤酒', 'PJ', '瓶', 10, 1, 0),
  ('G003', 4, '米饭', 'MF', '碗', 2, 1, 0);

-- A rights group for the front desk, a department of the dining room, and an active and a
-- disabled operator, both with the password "123", stored as the back office's staff form
-- stores one (a salted argon2id hash, made once for this file); every operator has the
-- department and the duty that the staff list goes by.
INSERT INTO SetPowerGroup (sID, sName, sPower1, sPower2, sPower4) VALUES
  ('002', '前台', repeat('1', 27), '0', '0');
INSERT INTO SetDepartment (dID, dName) VALUES ('002', '前厅部');
INSERT INTO PersonnelInfo (pID, pName, pJM, pPassWord, pDept, pDuty, pPowerGroupID, pState, pSex) VALUES
  ('0001', '张三', 'ZS', '$argon2id$v=19$m=65536,t=2,p=1$S4n+4GLpltO/xcrEbX9PFw$F5cb8x3RHXPeCdn9jeluVHeC4NhrT6WWP/cIeKBWFM0',
   '002', '004', '002', 1, '男'),
  ('0002', '李四', 'LS', '$argon2id$v=19$m=65536,t=2,p=1$xmu+5qxlh2olwqv2XePMaw$WKRWA+S04orZ0m5IluD+aMLWJGTWbrBHLBfv9ajlOMc',
   '002', '002', '002', 0, '男');

-- Open bills: A2 alone, two sub-bills on the shared table S1, B1 and B2 linked (B1 master).
INSERT INTO BillInfo (bID, bPosID, bRoomID, bRoomName, bTableID, bTableName, bManNum, bInRoom,
                      bInTime, bUser, bUseUnite, bMDocNo, bForegift, bMemo, bSubTableID) VALUES
  ('BI01261214001', '01', '001', '大厅', 'A2', '二号桌', 3, 1,
   to_char(now() - interval '65 minutes', 'YYYY-MM-DD HH24:MI'), '0000', '*', '', 100, '靠窗', 0),
  ('BI01261214002', '01', '001', '大厅', 'S1', '散座', 2, 1,
   to_char(now() - interval '30 minutes', 'YYYY-MM-DD HH24:MI'), '0000', '*', '', 0, '', 0),
  ('BI01261214003', '01', '001', '大厅', 'S1', '散座+1', 2, 1,
   to_char(now() - interval '10 minutes', 'YYYY-MM-DD HH24:MI'), '0000', '*', '', 0, '', 1),
  ('BI01261214004', '01', '002', '包间', 'B1', '牡丹厅', 6, 1,
   to_char(now() - interval '90 minutes', 'YYYY-MM-DD HH24:MI'), '0000', 'M', 'BI01261214004', 0, '', 0),
  ('BI01261214005', '01', '002', '包间', 'B2', '芙蓉厅', 4, 1,
   to_char(now() - interval '90 minutes', 'YYYY-MM-DD HH24:MI'), '0000', 'D', 'BI01261214004', 0, '', 0);

-- The deposit of A2, taken as the bill opened.
INSERT INTO Foregift (FBID, FDate, FAdmin, FForegift, FDocSign, FPosID)
SELECT bID, bInTime, '0000', bForegift, 0, bPosID FROM BillInfo WHERE bID = 'BI01261214001';

-- A bill of A1 settled today in cash, as the settlement writes it: the bill closed under its
-- settlement number, the settlement and its lines. A1 has turned over once. Its times are just
-- after midnight, never after the time the sample is made (a run in the first half hour of a
-- day would otherwise hold a settlement not yet made).
INSERT INTO BillInfo (bID, bPosID, bRoomID, bRoomName, bTableID, bTableName, bManNum, bInRoom,
                      bInTime, bOutTime, bUser, bUseUnite, bSubTableID, bDocNo) VALUES
  ('BI01261214000', '01', '001', '大厅', 'A1', '一号桌', 2, 0,
   least(to_char(now(), 'YYYY-MM-DD') || ' 00:01', to_char(now(), 'YYYY-MM-DD HH24:MI')),
   least(to_char(now(), 'YYYY-MM-DD') || ' 00:30', to_char(now(), 'YYYY-MM-DD HH24:MI')), '0000', '*', 0,
   'ZD01261214000');
INSERT INTO ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM, bCash, bFkfs) VALUES
  ('ZD01261214000', least(to_char(now(), 'YYYY-MM-DD') || ' 00:30', to_char(now(), 'YYYY-MM-DD HH24:MI')), '0000', 42, 42, 42, '现金');
INSERT INTO ReckonDT (dDocNo, dBillID, dBeginTime, dGoodsID, dGoodsName, dGoodsUnit, dRateAgio, dGoodsNum,
                      dGoodsPrice, dAgioPrice, dUser, dAddMan) VALUES
  ('ZD01261214000', 'BI01261214000', least(to_char(now(), 'YYYY-MM-DD') || ' 00:05', to_char(now(), 'YYYY-MM-DD HH24:MI')), 'G001', '宫保鸡丁', '份', 1, 1,
   38, 38, '[0000]admin', '[0000]admin'),
  ('ZD01261214000', 'BI01261214000', least(to_char(now(), 'YYYY-MM-DD') || ' 00:05', to_char(now(), 'YYYY-MM-DD HH24:MI')), 'G003', '米饭', '碗', 1, 2,
   2, 2, '[0000]admin', '[0000]admin');

-- Lines of the open bills, each ordered a few minutes after its bill opened: committed
-- (dIsTemp 0) and pending (dIsTemp 1).
INSERT INTO BillDetail (dBillID, dIsTemp, dBeginTime, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dRateAgio,
                        dAgioPrice, dGoodsNum, dWaiter, dUser)
SELECT l.bill, l.temp, to_char(b.bInTime::timestamp + interval '5 minutes', 'YYYY-MM-DD HH24:MI'), l.goods,
       l.name, l.unit, l.price, l.rate, l.agio, l.qty, l.waiter, '[0000]admin'
FROM (VALUES
  ('BI01261214001', 0, 'G001', '宫保鸡丁', '份', 38, 1, 38, 2, '[0001]张三', 1),
  ('BI01261214001', 1, 'G002', '啤酒', '瓶', 10, 1, 10, 2, '[0001]张三', 2),
  ('BI01261214002', 0, 'G001', '宫保鸡丁', '份', 38, 1, 38, 1, '', 3),
  ('BI01261214002', 0, 'G003', '米饭', '碗', 2, 1, 2, 6, '', 4),
  ('BI01261214003', 1, 'G002', '啤酒', '瓶', 10, 1, 10, 3, '', 5),
  ('BI01261214004', 0, 'G001', '宫保鸡丁', '份', 38, 0.5, 19, 4, '', 6),
  ('BI01261214005', 0, 'G002', '啤酒', '瓶', 10, 1, 10, 6, '', 7))
  AS l(bill, temp, goods, name, unit, price, rate, agio, qty, waiter, n)
JOIN BillInfo b ON b.bID = l.bill
ORDER BY l.n;

COMMIT;
