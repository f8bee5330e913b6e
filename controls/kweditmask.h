#pragma once

// Edit masks in the library's notation ("!9999-99-99;1;_"): 0 a required digit, 9 an optional
// digit, # an optional digit or sign, L/l a letter, A/a a letter or digit, C/c any character
// (upper case required, lower case optional), > < <> case conversion, \ a literal, _ a space,
// "/" and ":" the date and time separators. The second field says whether the literals belong
// to the text (0: no), the third gives the blank character.
#include <QList>
#include <QString>

class TKWEditMask {
public:
    TKWEditMask() = default;
    explicit TKWEditMask(const QString &mask);

    bool IsEmpty() const { return m_literal.isEmpty(); }
    // The same mask in QLineEdit's notation, with the blank character.
    QString InputMask() const { return m_inputMask; }

    // The edit's Text for the characters shown: blanks read as spaces, literals kept only
    // when the mask saves them.
    QString TextOf(const QString &displayText) const;
    // The first required position still blank, or -1 when the text satisfies the mask.
    int FirstMissing(const QString &displayText) const;

private:
    QString m_inputMask;
    QChar m_blank = QLatin1Char('_');
    bool m_saveLiterals = true;
    QList<bool> m_literal;
    QList<bool> m_required;
};
