#pragma once

// Member card readers: the SLE4442 contact reader (library Mwr_ic) and the Mifare One
// contactless reader (library Mwr_F), each behind an interface with the library's calls and
// status codes (0 = success), and the reads the forms call.
//
// Which reader reads is the reader the person chose in the settings by its label: Settings.ini
// [syssetup] `sReaderType` holds the item index of "读卡器类型", 0 "接触式" (the SLE4442 contact
// reader) and 1 "非接触式" (the Mifare One reader); any other value reads nothing.

#include "devices/core/cardreadersetup.h"

#include <QString>

#include <memory>

class QLineEdit;
class QWidget;

// The calls of the contact-card library.
class TMwrIc {
public:
    virtual ~TMwrIc() = default;
    virtual short ic_exit(int handle) = 0;
    // A device handle; not above 0 when the reader cannot be opened.
    virtual int auto_init(int port, long baud) = 0;
    virtual short chk_4442(int handle) = 0;
    virtual short asc_hex(const QByteArray &text, unsigned char *bytes, int length) = 0;
    virtual short csc_4442(int handle, int length, const unsigned char *code) = 0;
    virtual short srd_4442(int handle, int address, int length, unsigned char *buffer) = 0;
    virtual short dv_beep(int handle, int time) = 0;
};

// The calls of the contactless library.
class TMwrF {
public:
    virtual ~TMwrF() = default;
    virtual short rf_halt(int handle) = 0;
    virtual short rf_reset(int handle, int time) = 0;
    virtual short rf_exit(int handle) = 0;
    virtual int rf_init(int port, long baud) = 0;
    virtual short rf_load_key_hex(int handle, int mode, int sector, const QByteArray &key) = 0;
    virtual short rf_card(int handle, int mode, unsigned long &serial) = 0;
    virtual short rf_authentication(int handle, int mode, int sector) = 0;
    virtual short rf_read(int handle, int block, unsigned char *buffer) = 0;
    virtual short rf_beep(int handle, int time) = 0;
};

// The libraries in use: the simulated readers unless a program sets others (taking ownership).
TMwrIc &MwrIc();
TMwrF &MwrF();
void SetMwrIc(std::unique_ptr<TMwrIc> library);
void SetMwrF(std::unique_ptr<TMwrF> library);

// Forgets both readers' device handles, as at program start.
void ResetCardReaderHandles();

// Reads the card number with the chosen reader when the station has a reader (`sUseCard`):
// on success the edit shows the number, selected, and the result is true; otherwise the edit
// is left as it was. The readers show their own messages ("系统信息").
bool ReadMemberCard(QWidget *owner, QLineEdit *edit);
bool ReadCardNo4442(QWidget *owner, QString &cardNo);
bool ReadCardNoM1(QWidget *owner, QString &cardNo);

// A card number from card bytes: up to the first `end` byte, trimmed of spaces and control
// characters.
QString CardNumberText(const QByteArray &bytes, char end);
