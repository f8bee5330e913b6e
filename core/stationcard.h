#pragma once

// This station's member cards as Settings.ini keeps them: how the cards are shown and the card
// reader's keys, read here only, so every program and page sees the same values and defaults.

#include "core/readerkey.h"

#include <QString>

// How this station's members show their cards: Settings.ini `sUseCard` (ckReader) and
// `sUseCardID` (ckIdCard); neither is the magnetic stripe.
enum TCardKind { ckStripe, ckReader, ckIdCard };

// This station's reader setup: the port's item index (0 "USB", 1 to 12 "COM1" to "COM12"), the
// reader's item index (0 "接触式", the SLE4442 contact reader; 1 "非接触式", the Mifare One
// reader), the card key and the baud rate. The key is stored protected; a plain value of an
// older file reads as it stands. Missing keys read as port "USB", reader "接触式", the blank
// cards' key (DefaultReaderKey) and baud "115200"; a key protected under another
// installation's key reads as the blank cards' key too.
struct TCardReaderSetup {
    int CardCom = 0;
    int ReaderType = 0;
    QString ReaderKey = DefaultReaderKey();
    QString ReaderBauds = QStringLiteral("115200");
};
// The four keys of `section` of Settings.ini: [syssetup], where the readers read them, or
// [SystemSet], where the settings pages and the station globals read them.
TCardReaderSetup ReadCardReaderSetup(const QString &section = QStringLiteral("syssetup"));

// This station's number, its card kind and its reader.
struct TStationCard {
    QString CompId = QStringLiteral("01");
    int CardChoice = ckStripe;
    TCardReaderSetup Reader;
};
