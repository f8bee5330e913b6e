#pragma once

// The card reader's setup as the settings keep it: written by the settings pages of every
// program, which need no reader to do so (core/stationcard.h reads it).

#include "core/stationcard.h"

#include <QString>
#include <QStringList>

// Writes the four keys into `section` of Settings.ini, the key protected; ReadCardReaderSetup
// (core/stationcard.h) reads them from `section` the same way.
void WriteCardReaderSetup(const TCardReaderSetup &setup, const QString &section = QStringLiteral("syssetup"));
// Writes the setup where the settings pages show it ([SystemSet]) and where the readers read it
// ([syssetup]).
void WriteStationCardReader(const TCardReaderSetup &setup);
// This station's number, card kind and reader: Settings.ini [SystemSet] (the reader also
// [syssetup] when written).
TStationCard ReadStationCard();
void WriteStationCard(const TStationCard &card);

// The items of the port list, by the index CardCom keeps: "USB", "COM1" ... "COM12".
QStringList CardReaderPortNames();
// The items of "读卡器类型", by the index ReaderType keeps: "接触式", "非接触式".
QStringList CardReaderTypeNames();
