/*
 * Reads a member card number through a contact or a radio card reader and puts it into an edit.
 * ReadMemberCard picks the path from the reader setup; each path opens the reader, finds the card,
 * presents the key, reads raw bytes and has CardNumberText turn them into text. The driver objects
 * and device handles outlive a read, and each open first closes what the previous one left.
 */
#include "devices/cardreaders.h"

#include "devices/cardreadersim.h"
#include "core/gbk.h"
#include "core/globals.h"
#include "core/inifile.h"
#include "core/prompts.h"

#include <QLineEdit>

namespace {

std::unique_ptr<TMwrIc> &IcLibrary()
{
    static std::unique_ptr<TMwrIc> library;
    return library;
}

std::unique_ptr<TMwrF> &FLibrary()
{
    static std::unique_ptr<TMwrF> library;
    return library;
}

// Each reader kind keeps its device open between reads; 0 before the first.
int gIcHandle = 0;
int gRfHandle = 0;

const QString kSysSetup = QStringLiteral("syssetup");

void ReaderMessage(const QString &text)
{
    Prompts().Message(TPromptKind::MessageBox, text, QStringLiteral("系统信息"));
}

// The reader keys are read afresh on every read.
int CardPort()
{
    return ReadCardReaderSetup().CardCom;
}

QByteArray CardKey()
{
    return ReadCardReaderSetup().ReaderKey.toLatin1();
}

bool OpenContactCardReader(QWidget *)
{
    // Closes the handle of the last read before opening again; on the first read that handle is 0.
    MwrIc().ic_exit(gIcHandle);
    gIcHandle = MwrIc().auto_init(CardPort(), 9600);
    if (gIcHandle <= 0) {
        ReaderMessage(QStringLiteral("打开读卡器失败！"));
        return false;
    }
    return true;
}

bool CheckContactCard(QWidget *)
{
    if (MwrIc().chk_4442(gIcHandle) != 0) {
        ReaderMessage(QStringLiteral("没找到卡片，请插入4442卡！"));
        return false;
    }
    return true;
}

// A wrong code should not be retried in a loop: a 4442 card counts failed attempts and blocks its
// code after three.
void PresentContactCardCode(QWidget *)
{
    unsigned char code[3] = {0, 0, 0};
    MwrIc().asc_hex(CardKey(), code, 3);
    if (MwrIc().csc_4442(gIcHandle, 3, code) != 0)
        ReaderMessage(QStringLiteral("卡片密码错误！")); // the read goes on
}

bool OpenRfCardReader(QWidget *)
{
    MwrF().rf_halt(gRfHandle);
    MwrF().rf_reset(gRfHandle, 10);
    // A failed rf_init leaves zero or a negative value here, which is no device to close.
    if (gRfHandle > 0)
        MwrF().rf_exit(gRfHandle);
    gRfHandle = MwrF().rf_init(CardPort(), 115200);
    if (gRfHandle <= 0) {
        ReaderMessage(QStringLiteral("打开读卡器失败！"));
        return false;
    }
    return true;
}

bool SelectRfCard(QWidget *)
{
    // The key must be in the reader before rf_authentication below can use it.
    MwrF().rf_load_key_hex(gRfHandle, 0, 0, CardKey());
    unsigned long serial = 0;
    const short found = MwrF().rf_card(gRfHandle, 1, serial);
    if (found != 0) {
        ReaderMessage(QStringLiteral("没有发现IC卡或读卡器关闭！"));
        MwrF().rf_halt(gRfHandle);
        MwrF().rf_reset(gRfHandle, 10);
    }
    const short opened = MwrF().rf_authentication(gRfHandle, 0, 0);
    return found == 0 && opened == 0;
}

} // namespace

// Falls back to the simulated driver when none is set, so a real one has to be installed with
// SetMwrIc before the first read.
TMwrIc &MwrIc()
{
    if (!IcLibrary())
        IcLibrary() = std::make_unique<TSimMwrIc>();
    return *IcLibrary();
}

TMwrF &MwrF()
{
    if (!FLibrary())
        FLibrary() = std::make_unique<TSimMwrF>();
    return *FLibrary();
}

// Destroys the previous driver, so references obtained from MwrIc earlier become invalid. The old
// handle stays in gIcHandle until ResetCardReaderHandles is called. Passing null brings the
// simulated driver back on the next use.
void SetMwrIc(std::unique_ptr<TMwrIc> library)
{
    IcLibrary() = std::move(library);
}

void SetMwrF(std::unique_ptr<TMwrF> library)
{
    FLibrary() = std::move(library);
}

// Forgets the handles without closing the devices behind them.
void ResetCardReaderHandles()
{
    gIcHandle = 0;
    gRfHandle = 0;
}

// Cuts at the first end byte, trims blanks and control bytes on both sides, then decodes GBK: "
// 8012 " followed by the end byte gives "8012", and all blanks give an empty text.
QString CardNumberText(const QByteArray &bytes, char end)
{
    QByteArray text = bytes;
    const int at = text.indexOf(end);
    if (at >= 0)
        text.truncate(at);
    int first = 0;
    int last = text.size();
    // The unsigned cast keeps GBK bytes above 0x7F, negative as signed char, from counting as
    // blanks.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (first < last && blank(text.at(first)))
        ++first;
    while (last > first && blank(text.at(last - 1)))
        --last;
    return FromGbk(text.mid(first, last - first));
}

bool ReadCardNo4442(QWidget *owner, QString &cardNo)
{
    if (!OpenContactCardReader(owner) || !CheckContactCard(owner))
        return false;
    PresentContactCardCode(owner);
    unsigned char buffer[20] = {};
    if (MwrIc().srd_4442(gIcHandle, 32, 20, buffer) != 0) {
        // Nothing was read: no number, and the read fails after its message.
        ReaderMessage(QStringLiteral("读IC卡数据失败！"));
        return false;
    }
    // The explicit length stops the copy at the buffer's 20 bytes even when no zero byte is among
    // them.
    cardNo = CardNumberText(QByteArray(reinterpret_cast<const char *>(buffer), 20), '\0');
    MwrIc().dv_beep(gIcHandle, 10);
    return true;
}

bool ReadCardNoM1(QWidget *owner, QString &cardNo)
{
    if (!OpenRfCardReader(owner) || !SelectRfCard(owner))
        return false;
    unsigned char block[16] = {};
    if (MwrF().rf_read(gRfHandle, 1, block) != 0) {
        ReaderMessage(QStringLiteral("读IC卡失败！"));
        MwrF().rf_halt(gRfHandle);
        MwrF().rf_reset(gRfHandle, 10);
        return false;
    }
    // The card is released before the number is decoded, but the reader stays open until the next
    // OpenRfCardReader.
    MwrF().rf_halt(gRfHandle);
    MwrF().rf_reset(gRfHandle, 10);
    MwrF().rf_beep(gRfHandle, 10);
    cardNo = CardNumberText(QByteArray(reinterpret_cast<const char *>(block), 16), '\xFF');
    return true;
}

// The edit changes only after a successful read, and its text is selected so that typing replaces
// it. Disabled member cards or an unknown reader type return false without a message.
bool ReadMemberCard(QWidget *owner, QLineEdit *edit)
{
    if (!gUseMemberCard)
        return false;
    QString cardNo;
    bool read = false;
    switch (ReadCardReaderSetup().ReaderType) {
    case 0: read = ReadCardNo4442(owner, cardNo); break;
    case 1: read = ReadCardNoM1(owner, cardNo); break;
    default: break;
    }
    if (!read)
        return false;
    edit->setText(cardNo);
    edit->selectAll();
    return true;
}
