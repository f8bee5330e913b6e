#pragma once

// The work of the front-desk settings form that needs no window: the receipt layout per paper
// width, the kitchen and dish-pass ticket keys, their preview text, the printer routing per
// goods type, the station's options and card reader, and the mobile payment settings with
// their check and test payment.

#include "devices/core/cardreadersetup.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// What a settings control holds.
enum class TSettingKind { Check, Text, Int, Combo, Printer };

struct TSettingControl {
    QString Name; // the control's name, which is also its key (after the width for layouts)
    TSettingKind Kind;
    QVariant Shown; // the value shown when the key is missing
    int Min = 0;    // integers
    int Max = 99;
};

// Every printer the station can choose: the CUPS queues and the raw printers it has configured
// anywhere (receipt, back, kitchen and dish-pass keys, the goods types' routing, the payment
// slips), so a network printer ("socket://...") shows in each list instead of a blank.
QStringList ConfiguredPrinters();

// The receipt paper widths in the order of "打印宽度", their items, and the index of a width
// (58 mm for one not in the list).
const QList<int> &ReceiptWidths();
QStringList ReceiptWidthItems();
int ReceiptWidthIndex(int width);

// The detail modes, title sizes and printer kinds of the combo boxes.
QStringList DetailModeItems();
QStringList TitleSizeItems();
QStringList PrinterKindItems();

// The layout controls of the receipt page, in their order.
const QList<TSettingControl> &ReceiptLayoutControls();
// The layout of paper `width` as stored, each missing key with its shown default.
QVariantMap ReadReceiptLayout(int width);
void WriteReceiptLayout(int width, const QVariantMap &values);

// The thirteen keys of the kitchen ("Hc") or dish-pass ("Cphc") tickets; the first is the mode.
const QList<TSettingControl> &TicketControls(const QString &kind);
QString TicketKey(const QString &kind, const QString &hcName);
// The mode; the other keys only in mode 1, else their shown defaults.
QVariantMap ReadTicketSettings(const QString &kind);
// False when the mode is 1 and no printer is chosen: such settings are not written.
bool TicketSettingsComplete(const QString &kind, const QVariantMap &values);
// False, writing nothing, when the settings are not complete; otherwise the mode and, in mode
// 1, the other keys.
bool WriteTicketSettings(const QString &kind, const QVariantMap &values);

// The preview of the receipt layout `values` on paper `width`, with fixed sample data.
QStringList BuildLayoutPreview(const QVariantMap &values, int width);

// The thirteen GType columns of the per-type routing of `kind`, in the order of the ticket
// keys (switch, printer, width, alias, whole tickets, copies, size, split tickets, copies,
// size, cut, blank lines, printer kind).
QStringList GoodsTypePrintColumns(const QString &kind);
// Updates the goods type `typeId` with `values` (column name -> value).
void SaveGoodsTypePrint(int typeId, const QVariantMap &values);

// "其它设置": the station's number and card reader (without a reader chosen the blank cards'
// key is what the page shows and stores), depot, options and price scale.
struct TStationOptions : TStationCard {
    QString DepotId; // empty: no depot chosen, the stored keys stay
    QString DepotName;
    bool AddDishHint = true;
    bool ShowBillQty = false;
    bool ClearChar = false;
    bool FastOpenTable = false;
    bool ShowHotKey = true;
    bool ScaleAttached = false;
    QString ScalePort = QStringLiteral("COM1");
    QString ScaleBaudRate = QStringLiteral("9600");
    bool ManualIC = false;
};
// From the station globals (loaded settings).
TStationOptions ReadStationOptions();
// Writes them to section SystemSet (the reader keys also to syssetup, where the readers read
// them) and section Jjc.
void WriteStationOptions(const TStationOptions &options);
QStringList ScalePortItems(); // "COM1" ... "COM10"

// "在线支付设置": SysSetup.ini [TnPay].
struct TPaySettings {
    bool AlipayEnabled = false;
    bool AlipayRecordOnly = false;
    QString AlipayAppId;
    QString AlipaySubject = QStringLiteral("沃岚软件消费");
    QString AlipayKeyFile;
    bool WeChatEnabled = false;
    bool WeChatRecordOnly = false;
    QString WeChatAppId;
    QString WeChatBody = QStringLiteral("沃岚软件消费");
    QString WeChatMerchantId;
    QString WeChatKey;
    bool Xp = false;
    QString PrintName;
    bool Qz = false;
    QString Mdid;
    QString Mdmc;
    int Fs = 1;
    int Kh = 10;
};
TPaySettings ReadPaySettings();

// The first failed check: its message, the sub-page to show and the field to focus (the
// control's name); an empty message when every check passes.
struct TPayCheck {
    QString Message;
    int SubPage = 0;
    QString Field;
};
TPayCheck CheckPaySettings(const TPaySettings &settings);
// Writes the settings and copies the Alipay key file into the program folder; false with a
// message when the key file cannot be read or copied.
bool WritePaySettings(const TPaySettings &settings, QString &error);

// "FB" and the moment as yyyyMMddHHmmss.
QString TestPayOrderNumber(const QDateTime &moment);
// A test payment through the library: true when it was paid.
bool RunTestPayment(bool weChat, const QString &payCode, const QString &orderNo, double amount);
