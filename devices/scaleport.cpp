/*
 * Sets up the serial line to the price scale and turns what arrives on it into a weight.
 */
#include "devices/scaleport.h"

#include "devices/core/serialports.h"

#include <QSerialPort>

bool OpenScalePort(QSerialPort &port, const QString &portName, const QString &baudText, QString &message)
{
    int baud = 0;
    // A bad rate returns before the port is touched, so a port already open stays open.
    if (!ParseBaudRate(baudText, baud, message))
        return false;
    port.close();
    port.setPortName(SerialPortPath(portName));
    port.setBaudRate(baud);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::SoftwareControl);
    port.setReadBufferSize(4096);
    if (!port.open(QIODevice::ReadWrite)) {
        message = QStringLiteral("打开端口%1失败:%2").arg(portName, port.errorString());
        return false;
    }
    port.setDataTerminalReady(true);
    port.setRequestToSend(true);
    return true;
}

Money ScaleWeight(const QByteArray &chunk)
{
    const QString grams = QString::fromLatin1(chunk).trimmed().left(5);
    Money value;
    if (!Money::TryParse(grams, value))
        return Money();
    // "12500kg" is cut to "12500", parsed as grams and divided by 1000, giving 12.5.
    return value / Money::FromInt(1000);
}
