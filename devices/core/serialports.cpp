/*
 * Turns port names into device paths through one settings section, so a path stored by
 * SetSerialPortPath is what SerialPortPath finds under the same name. CardReaderPortName builds
 * names that SerialPortPath takes.
 */
#include "devices/core/serialports.h"

#include "core/globals.h"
#include "core/inifile.h"

namespace {

const QString kPorts = QStringLiteral("Ports");

} // namespace

QString SerialPortPath(const QString &portName)
{
    QString fallback;
    if (portName.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int number = portName.mid(3).toInt(&ok);
        // "COM3" falls back to /dev/ttyS2, while "COM0", "COMx" and "USB" have no fallback,
        // leaving only a stored key.
        if (ok && number > 0)
            fallback = QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    return gSettingsIni->ReadString(kPorts, portName, fallback);
}

void SetSerialPortPath(const QString &portName, const QString &path)
{
    gSettingsIni->WriteString(kPorts, portName, path);
}

QString CardReaderPortName(int index)
{
    if (index == 0)
        return QStringLiteral("USB");
    return QStringLiteral("COM%1").arg(index);
}

bool ParseBaudRate(const QString &text, int &baud, QString &message)
{
    bool ok = false;
    baud = text.trimmed().toInt(&ok);
    if (!ok)
        message = QStringLiteral("'%1' is not a valid integer value").arg(text);
    return ok;
}
