#pragma once

// The price scale on a serial port: opening it as the scale wants it and reading its chunks.

#include "core/money.h"

#include <QByteArray>
#include <QString>

class QSerialPort;

// Opens `port` on the station's port name (see SerialPortPath) at the baud rate as typed:
// 8 data bits, no parity, 1 stop bit, XON/XOFF, DTR and RTS on. False with the message to show
// when the rate is not a number or the port does not open.
bool OpenScalePort(QSerialPort &port, const QString &portName, const QString &baudText, QString &message);

// The weight in kilograms of one chunk the scale sent: trimmed, its first five characters
// are grams; anything that is not a number weighs 0.
Money ScaleWeight(const QByteArray &chunk);
