#pragma once

// The message store of the touch terminal: every text a screen shows, the order service logs or
// a receipt prints is looked up here by a short key. Filled once from the message tables
// (touchcore/messagetables.h) before any window exists, never changed afterwards.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class TResStr {
public:
    // Replaces the value of an existing key (case-insensitive), else adds the key.
    void SetValue(const QString &key, const QString &value);
    // Loads the key=value lines of `text`: the key is the part before the first '=', trimmed;
    // its value the trimmed rest of the first line of `text` whose part before '=' equals that
    // key, so a key repeated in one text keeps its first value, and a key written with spaces
    // around it matches no line and is skipped. Empty keys or values are skipped.
    void AddText(const QString &text);
    // "" for an unknown key. A value with two language versions (split by the byte 03) gives
    // the one of Language: 0 the first, 1 the second, any other the whole value.
    QString GetValue(const QString &key) const;

    // Selects the half of a two-language value; 0 in this suite, nothing changes it.
    int Language = 0;
    int Count() const { return int(m_keys.size()); }

private:
    // Sorted by upper-cased key; each entry gives the index of its value.
    struct Entry {
        QString folded;
        int value;
    };
    int find(const QString &folded) const; // index in m_keys, or -(insertion point) - 1
    QList<Entry> m_keys;
    QStringList m_values;
};

// The one store, filled from the message tables on first use.
TResStr &ResStr();

// The text of `key`.
QString ResText(const QString &key);
// The text of `key` with its placeholders filled from `args` (FormatResText).
QString ResFormat(const QString &key, const QVariantList &args);

// Fills the placeholders of a message text, in order from `args`, and never throws:
// "%s" and "%S" a text; "%d" a whole number, or the shortest decimal of a fractional one (a line
// weighed at the front desk: 2.5 prints "2.5"); "%f" a number with two decimals, through Money
// (rounded half to even); "%%" a percent sign. A Money argument reads as its amount, a text as
// the number it spells (0 when it is not one). A placeholder with no argument left prints
// nothing; any other "%" stays as it stands.
QString FormatResText(const QString &format, const QVariantList &args);
