#pragma once

// Reading a member's picture file for the member dialog; the picture decoder is the windowing
// library's, so this stays with the forms (service/memberrecords.h stores the bytes).

#include "service/memberrecords.h"

#include <QByteArray>
#include <QString>

// The bytes of a chosen picture file, checked before any transaction: throws EMemberRefused
// for a file that cannot be read, one larger than kMemberPictureCap or one that is no JPEG.
QByteArray ReadMemberPicture(const QString &path);
