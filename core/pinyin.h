#pragma once

#include <QString>

// Quick codes: operators find goods, members and customers by typing the pinyin initials of
// their names. Texts are read as GBK (code page 936) bytes.

// The bits of PinyinCode's flags.
enum PinyinFlag {
    PinyinWholeSyllables = 1, // whole syllables; else the first letter only
    PinyinMarkUnreadable = 2, // "?" for a character without a reading; else nothing
    PinyinKeepAllBytes = 4,   // keep every single-byte character; else only 0-9, A-Z, a-z
};

// The pinyin of `text` in upper case, cut to `maxLength` characters; empty for negative flags.
// A character outside GBK counts as a character without a reading.
QString PinyinCode(const QString &text, int flags, int maxLength);

// The quick code of a name: initials, "?" for a character without a reading, every other
// single-byte character kept upper-cased.
QString PinyinInitials(const QString &text);

// Typed text in the form quick codes are stored (upper case), so that a search matches codes
// without regard to case while the column is compared as it is (its index stays usable).
QString QuickCodeSearchText(const QString &typed);
