#pragma once

#include <QString>

// The member card key when a station has none set: the key the blank cards come with.
inline QString DefaultReaderKey()
{
    return QStringLiteral("3a9c5e17b2d4");
}
