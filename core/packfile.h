#pragma once

// The packed backup file ".zipx": the source's size as a signed 32-bit little-endian number,
// then the source as one zlib stream at the best compression level.

#include "core/hallerror.h"

#include <QString>

// Why a packed file could not be unpacked; the restore shows the text.
class EPackError : public THallErrorKind<EPackError, EHallError> {
public:
    using THallErrorKind::THallErrorKind;
};

// Writes path + ".zipx" and returns that name; on any failure returns `path` itself and leaves
// no packed file (a source of 2 GiB or more does not fit the size field).
QString PackFile(const QString &path);

// Writes the unpacked file beside the packed one under its name without ".zipx" and returns
// that name. Nothing in the packed file is trusted: a size out of range, a stream that is cut
// short, runs on past the end or fails its checksum throws EPackError, and nothing is written.
QString UnpackFile(const QString &packedPath);
