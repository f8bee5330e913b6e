#pragma once

// The simulated card readers behind TMwrIc and TMwrF. Their state lives in the program
// folder, where a test or a person sets it and watches it:
//   CardReader/Mwr_ic.ini  [Reader] Port ("COM1"..., "USB"; empty: no reader), Open (the
//                          handle of the open connection, 0 when closed);
//                          [Card] Inserted, Code (six hex digits), Memory (hex bytes from
//                          address 0; the rest of the 256 bytes read as FF), ReadFails
//   CardReader/Mwr_F.ini   [Reader] Port, Open; [Card] Inserted, Serial, Key (twelve hex
//                          digits of sector 0), Block1 (hex, 16 bytes), ReadFails
//   CardReader/calls.log   one line per call: the library, the call and its arguments.

#include "devices/cardreaders.h"

#include <QByteArray>
#include <QString>

// The folder of the simulators' files.
QString CardReaderSimFolder();
// The calls made so far, one per line ("Mwr_ic auto_init 1 9600").
QStringList CardReaderSimCalls();
void ClearCardReaderSimCalls();

class TSimMwrIc : public TMwrIc {
public:
    short ic_exit(int handle) override;
    int auto_init(int port, long baud) override;
    short chk_4442(int handle) override;
    short asc_hex(const QByteArray &text, unsigned char *bytes, int length) override;
    short csc_4442(int handle, int length, const unsigned char *code) override;
    short srd_4442(int handle, int address, int length, unsigned char *buffer) override;
    short dv_beep(int handle, int time) override;
};

class TSimMwrF : public TMwrF {
public:
    short rf_halt(int handle) override;
    short rf_reset(int handle, int time) override;
    short rf_exit(int handle) override;
    int rf_init(int port, long baud) override;
    short rf_load_key_hex(int handle, int mode, int sector, const QByteArray &key) override;
    short rf_card(int handle, int mode, unsigned long &serial) override;
    short rf_authentication(int handle, int mode, int sector) override;
    short rf_read(int handle, int block, unsigned char *buffer) override;
    short rf_beep(int handle, int time) override;

private:
    QByteArray m_loadedKey; // the key loaded into the reader for sector 0
};
