/*
 * Translates an edit mask into QLineEdit's notation once, in the constructor, and records for each
 * shown position whether it is a literal and whether it must be filled. TextOf and FirstMissing
 * then index the displayed text by those two lists, so the lists must grow together, one entry per
 * visible character. "!9999-99-99;1;_" becomes "0000-00-00;_" with literals at 4 and 7.
 */
#include "controls/kweditmask.h"

namespace {

// What each position character of our notation means in QLineEdit's notation.
QChar qtPositionChar(QChar c)
{
    switch (c.unicode()) {
    // 0 and 9 trade meanings: Qt's 9 is the required digit, its 0 the optional one.
    case '0': return QLatin1Char('9');
    case '9': return QLatin1Char('0');
    case '#': return QLatin1Char('#');
    case 'L': return QLatin1Char('A');
    case 'l': return QLatin1Char('a');
    case 'A': return QLatin1Char('N');
    case 'a': return QLatin1Char('n');
    case 'C': return QLatin1Char('X');
    case 'c': return QLatin1Char('x');
    default: return QChar();
    }
}

bool isRequired(QChar c)
{
    // Takes the library's character, not the translated one, since 0 is optional in Qt's notation.
    return c == QLatin1Char('0') || c == QLatin1Char('L') || c == QLatin1Char('A') || c == QLatin1Char('C');
}

QString qtLiteral(QChar c)
{
    static const QString reserved = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\");
    // A literal A becomes \A; unescaped, Qt would read it as a letter position.
    return reserved.contains(c) ? QStringLiteral("\\") + c : QString(c);
}

} // namespace

TKWEditMask::TKWEditMask(const QString &mask)
{
    // The fields are separated by the first ';' that is not escaped.
    QString positions;
    int i = 0;
    for (; i < mask.size() && mask[i] != QLatin1Char(';'); ++i) {
        positions += mask[i];
        // The escaped character is copied with its backslash, so "\;" does not end the field.
        if (mask[i] == QLatin1Char('\\') && i + 1 < mask.size())
            positions += mask[++i];
    }
    const QStringList fields = mask.mid(i + 1).split(QLatin1Char(';'));
    // Any character but 0 saves the literals; a missing or empty field keeps the default.
    if (i < mask.size() && !fields.value(0).isEmpty())
        m_saveLiterals = fields[0][0] != QLatin1Char('0');
    if (fields.size() > 1 && !fields[1].isEmpty())
        m_blank = fields[1][0];

    for (int k = 0; k < positions.size(); ++k) {
        const QChar c = positions[k];
        if (c == QLatin1Char('!'))
            continue; // only moves optional blanks in the stored text
        // Must come before the single signs, or "<>" would turn into two case switches.
        if (c == QLatin1Char('<') && k + 1 < positions.size() && positions[k + 1] == QLatin1Char('>')) {
            m_inputMask += QLatin1Char('!');
            ++k;
            continue;
        }
        if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
            m_inputMask += c;
            continue;
        }
        QChar literal;
        // A backslash at the very end has nothing to escape and falls through to become a literal
        // itself.
        if (c == QLatin1Char('\\') && k + 1 < positions.size())
            literal = positions[++k];
        else if (c == QLatin1Char('/'))
            literal = QLatin1Char('-'); // the system's date separator
        else if (c == QLatin1Char('_'))
            literal = QLatin1Char(' ');
        else if (qtPositionChar(c).isNull())
            literal = c;
        if (!literal.isNull()) {
            m_inputMask += qtLiteral(literal);
            m_literal.append(true);
            m_required.append(false);
        } else {
            m_inputMask += qtPositionChar(c);
            m_literal.append(false);
            m_required.append(isRequired(c));
        }
    }
    if (!m_literal.isEmpty())
        m_inputMask += QLatin1Char(';') + m_blank;
}

QString TKWEditMask::TextOf(const QString &displayText) const
{
    QString text;
    // With unsaved literals and blank _, "2024-0_-__" gives "20240" and three spaces.
    for (int i = 0; i < m_literal.size() && i < displayText.size(); ++i) {
        if (m_literal[i]) {
            if (m_saveLiterals)
                text += displayText[i];
        } else {
            text += displayText[i] == m_blank ? QLatin1Char(' ') : displayText[i];
        }
    }
    return text;
}

int TKWEditMask::FirstMissing(const QString &displayText) const
{
    // The result counts literals too: "00-00" showing "12-_4" gives 3. A display text that is too
    // short counts as blank.
    for (int i = 0; i < m_required.size(); ++i)
        if (m_required[i] && (i >= displayText.size() || displayText[i] == m_blank))
            return i;
    return -1;
}
