/*
 * Stands in for both card readers with a folder of ini files, so that readers and cards can be
 * played without hardware. Each call first adds a line to calls.log, then loads its library's ini
 * file and decides its result from the [Reader] and [Card] values there. Opening stores a handle
 * under Open, and the calls that touch a card compare their handle with it, so auto_init or
 * rf_init has to come before them. The one thing kept in memory is the key from rf_load_key_hex,
 * which rf_authentication compares later.
 */
#include "devices/cardreadersim.h"

#include "devices/core/serialports.h"
#include "core/globals.h"
#include "core/inifile.h"

#include <QDir>
#include <QFile>

namespace {

// Section names shared by both ini files; the part after the bracket in the file has to match
// them.
const QString kReader = QStringLiteral("Reader");
const QString kCard = QStringLiteral("Card");

TIniFile State(const QString &library)
{
    return TIniFile(CardReaderSimFolder() + library + QStringLiteral(".ini"));
}

// Creates the folder first, because opening a file for append does not create missing directories.
// When the log cannot be opened the line is dropped and the simulated call goes on.
void Record(const QString &library, const QString &call)
{
    QDir().mkpath(CardReaderSimFolder());
    QFile log(CardReaderSimFolder() + QStringLiteral("calls.log"));
    if (log.open(QIODevice::Append))
        log.write((library + QLatin1Char(' ') + call + QLatin1Char('\n')).toUtf8());
}

// A handle is good while it is the reader's open connection.
bool IsOpen(const TIniFile &state, int handle)
{
    // The test for above 0 matters because Open is 0 while the reader is closed; without it handle
    // 0 would count as an open connection.
    return handle > 0 && state.ReadInteger(kReader, QStringLiteral("Open"), 0) == handle;
}

bool CardIn(const TIniFile &state)
{
    return state.ReadBool(kCard, QStringLiteral("Inserted"), false);
}

// Opens the reader on `port` when the reader stands on that port: handle port + 1.
int OpenReader(TIniFile &state, int port)
{
    // No Port entry means no reader is attached. Otherwise the name is compared without regard to
    // case, so "com1" in the file matches COM1.
    const QString at = state.ReadString(kReader, QStringLiteral("Port"), QString());
    if (at.isEmpty() || at.compare(CardReaderPortName(port), Qt::CaseInsensitive) != 0)
        return -1;
    // Adding 1 keeps port 0 usable: it gives handle 1, since a handle of 0 means closed. Port 3
    // gives handle 4.
    const int handle = port + 1;
    state.WriteInteger(kReader, QStringLiteral("Open"), handle);
    return handle;
}

void CloseReader(TIniFile &state, int handle)
{
    // A stale or failed handle, such as -1, leaves a connection opened under another handle as it
    // is.
    if (IsOpen(state, handle))
        state.WriteInteger(kReader, QStringLiteral("Open"), 0);
}

// Each name serves twice: as the base name of the ini file and as the first word of the log line.
const QString kIc = QStringLiteral("Mwr_ic");
const QString kF = QStringLiteral("Mwr_F");

} // namespace

QString CardReaderSimFolder()
{
    return gAppPath + QStringLiteral("CardReader/");
}

QStringList CardReaderSimCalls()
{
    QFile log(CardReaderSimFolder() + QStringLiteral("calls.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void ClearCardReaderSimCalls()
{
    QFile::remove(CardReaderSimFolder() + QStringLiteral("calls.log"));
}

short TSimMwrIc::ic_exit(int handle)
{
    Record(kIc, QStringLiteral("ic_exit %1").arg(handle));
    TIniFile state = State(kIc);
    CloseReader(state, handle);
    return 0;
}

int TSimMwrIc::auto_init(int port, long baud)
{
    Record(kIc, QStringLiteral("auto_init %1 %2").arg(port).arg(baud));
    TIniFile state = State(kIc);
    return OpenReader(state, port);
}

short TSimMwrIc::chk_4442(int handle)
{
    Record(kIc, QStringLiteral("chk_4442 %1").arg(handle));
    const TIniFile state = State(kIc);
    return IsOpen(state, handle) && CardIn(state) ? 0 : 1;
}

// `length` counts bytes, so it takes two digits for each. With "A1B2" and length 3 the buffer
// becomes A1 B2 00 and the result is 1, because 4 digits are fewer than the 6 needed. `bytes` must
// have room for `length` bytes.
short TSimMwrIc::asc_hex(const QByteArray &text, unsigned char *bytes, int length)
{
    Record(kIc, QStringLiteral("asc_hex %1").arg(length));
    const QByteArray value = QByteArray::fromHex(text.left(length * 2));
    for (int i = 0; i < length; ++i)
        bytes[i] = i < value.size() ? static_cast<unsigned char>(value.at(i)) : 0;
    return text.size() >= length * 2 ? 0 : 1;
}

// The whole array is compared, so a code of another length than the card's fails too. The log gets
// the length but not the code itself.
short TSimMwrIc::csc_4442(int handle, int length, const unsigned char *code)
{
    Record(kIc, QStringLiteral("csc_4442 %1 %2").arg(handle).arg(length));
    const TIniFile state = State(kIc);
    const QByteArray given(reinterpret_cast<const char *>(code), length);
    const QByteArray wanted =
        QByteArray::fromHex(state.ReadString(kCard, QStringLiteral("Code"), QString()).toLatin1());
    return IsOpen(state, handle) && CardIn(state) && given == wanted ? 0 : 1;
}

short TSimMwrIc::srd_4442(int handle, int address, int length, unsigned char *buffer)
{
    Record(kIc, QStringLiteral("srd_4442 %1 %2 %3").arg(handle).arg(address).arg(length));
    const TIniFile state = State(kIc);
    // The buffer is left untouched on failure. Address 250 with length 6 ends at 256 and is
    // accepted; length 7 is refused.
    if (!IsOpen(state, handle) || !CardIn(state) || state.ReadBool(kCard, QStringLiteral("ReadFails"), false)
        || address < 0 || address + length > 256)
        return 1;
    QByteArray memory = QByteArray::fromHex(state.ReadString(kCard, QStringLiteral("Memory"), QString()).toLatin1());
    // Pads short contents with FF and, through the last argument, cuts longer ones, so that the
    // index below stays within 256 bytes.
    memory = memory.leftJustified(256, '\xFF', true);
    for (int i = 0; i < length; ++i)
        buffer[i] = static_cast<unsigned char>(memory.at(address + i));
    return 0;
}

short TSimMwrIc::dv_beep(int handle, int time)
{
    Record(kIc, QStringLiteral("dv_beep %1 %2").arg(handle).arg(time));
    return 0;
}

short TSimMwrF::rf_halt(int handle)
{
    Record(kF, QStringLiteral("rf_halt %1").arg(handle));
    return 0;
}

short TSimMwrF::rf_reset(int handle, int time)
{
    Record(kF, QStringLiteral("rf_reset %1 %2").arg(handle).arg(time));
    return 0;
}

short TSimMwrF::rf_exit(int handle)
{
    Record(kF, QStringLiteral("rf_exit %1").arg(handle));
    TIniFile state = State(kF);
    CloseReader(state, handle);
    return 0;
}

int TSimMwrF::rf_init(int port, long baud)
{
    Record(kF, QStringLiteral("rf_init %1 %2").arg(port).arg(baud));
    TIniFile state = State(kF);
    return OpenReader(state, port);
}

short TSimMwrF::rf_load_key_hex(int handle, int mode, int sector, const QByteArray &key)
{
    Record(kF, QStringLiteral("rf_load_key_hex %1 %2 %3").arg(handle).arg(mode).arg(sector));
    // Lower case here and in rf_authentication makes the comparison independent of how the hex
    // digits are written. The key stays out of the log line above.
    m_loadedKey = key.toLower();
    return 0;
}

short TSimMwrF::rf_card(int handle, int mode, unsigned long &serial)
{
    Record(kF, QStringLiteral("rf_card %1 %2").arg(handle).arg(mode));
    const TIniFile state = State(kF);
    if (!IsOpen(state, handle) || !CardIn(state))
        return 1;
    // Read as a decimal number; text that is no number gives 0. `serial` changes only on success.
    serial = state.ReadString(kCard, QStringLiteral("Serial"), QStringLiteral("0")).toULong();
    return 0;
}

short TSimMwrF::rf_authentication(int handle, int mode, int sector)
{
    Record(kF, QStringLiteral("rf_authentication %1 %2 %3").arg(handle).arg(mode).arg(sector));
    const TIniFile state = State(kF);
    const QByteArray key = state.ReadString(kCard, QStringLiteral("Key"), QString()).toLatin1().toLower();
    // A card without a Key entry refuses every key, even an empty loaded one. The mode and sector
    // are logged but play no part in the result.
    return IsOpen(state, handle) && CardIn(state) && !key.isEmpty() && key == m_loadedKey ? 0 : 1;
}

short TSimMwrF::rf_read(int handle, int block, unsigned char *buffer)
{
    Record(kF, QStringLiteral("rf_read %1 %2").arg(handle).arg(block));
    const TIniFile state = State(kF);
    if (!IsOpen(state, handle) || !CardIn(state) || state.ReadBool(kCard, QStringLiteral("ReadFails"), false))
        return 1;
    const QString name = QStringLiteral("Block%1").arg(block);
    // Makes exactly 16 bytes whatever the file holds: a missing block reads as zeros and a longer
    // one is cut. The caller's buffer needs room for all 16.
    const QByteArray data =
        QByteArray::fromHex(state.ReadString(kCard, name, QString()).toLatin1()).leftJustified(16, '\0', true);
    for (int i = 0; i < 16; ++i)
        buffer[i] = static_cast<unsigned char>(data.at(i));
    return 0;
}

short TSimMwrF::rf_beep(int handle, int time)
{
    Record(kF, QStringLiteral("rf_beep %1 %2").arg(handle).arg(time));
    return 0;
}
