#pragma once

// The station's serial ports by their Windows names. A port name ("COM1" ... "COM12") stands
// for a device path kept in Settings.ini, section Ports, one key per name; a name without a
// key is the usual serial device ("COM1" is /dev/ttyS0). The price scale and the card readers
// reach their ports through this one mapping.

#include <QString>

// "COM3" -> the device path of that port.
QString SerialPortPath(const QString &portName);
void SetSerialPortPath(const QString &portName, const QString &path);

// The card reader's port index as the settings store it: 0 "USB", 1 to 12 "COM1" to "COM12".
QString CardReaderPortName(int index);

// The baud rate as typed: true and the number when it is a whole number, else false and the
// platform's conversion message.
bool ParseBaudRate(const QString &text, int &baud, QString &message);
