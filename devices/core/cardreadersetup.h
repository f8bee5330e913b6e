#pragma once

// The card reader's setup as the settings keep it: read and written by the settings pages of
// every program, which need no reader to do so.

#include "core/readerkey.h"

#include <QString>
#include <QStringList>

// How this station's members show their cards: Settings.ini `sUseCard` (ckReader) and
// `sUseCardID` (ckIdCard); neither is the magnetic stripe.
enum TCardKind { ckStripe, ckReader, ckIdCard };

// This station's reader setup, Settings.ini [syssetup]: the port's item index (0 "USB", 1 to 12
// "COM1" to "COM12"), the reader's item index (0 "接触式", the SLE4442
// contact reader; 1 "非接触式", the Mifare One reader), the card key and the baud rate. The key
// is stored protected; a plain value of an older file reads as it stands, one protected under
// another installation's key reads empty. Missing keys read as port "USB", reader "接触式", no
// key and baud "115200".
struct TCardReaderSetup {
    int CardCom = 0;
    int ReaderType = 0;
    QString ReaderKey;
    QString ReaderBauds = QStringLiteral("115200");
};
TCardReaderSetup ReadCardReaderSetup(const QString &section = QStringLiteral("syssetup"));
// Writes the four keys into `section` of Settings.ini, the key protected; Read reads them
// from `section` the same way.
void WriteCardReaderSetup(const TCardReaderSetup &setup, const QString &section = QStringLiteral("syssetup"));
// Writes the setup where the settings pages show it ([SystemSet]) and where the readers read it
// ([syssetup]).
void WriteStationCardReader(const TCardReaderSetup &setup);

// The items of the port list, by the index CardCom keeps: "USB", "COM1" ... "COM12".
QStringList CardReaderPortNames();
// The items of "读卡器类型", by the index ReaderType keeps: "接触式", "非接触式".
QStringList CardReaderTypeNames();
