/*
 * Reads and writes an ini file through a parsed copy held in memory. A read goes down to Refresh,
 * which parses the file again when its stamp on disk differs from the cached one, then searches
 * the list of sections. A write hands Update a function that edits that same list and says whether
 * anything changed; Update holds the lock from re-reading to replacing the file. Element 0 of the
 * list holds the lines before the first header and has no name, so searches by name start at 1.
 * Pointers into the list last only until the next refresh or edit.
 */
#include "core/inifile.h"

#include "core/gbk.h"

#include <QFile>
#include <QLocale>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <sys/stat.h>

namespace {

// How long a writer waits for another program's write to finish.
constexpr int kLockWaitMs = 10000;

// One invalid sequence anywhere sends the whole file to GBK; the two are never mixed within a
// file.
QString DecodeIniText(QByteArray bytes)
{
    // The byte order mark goes first, so that neither decoding sees it and a '[' opening the file
    // is its first character.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of one held
    // back for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return FromGbk(bytes);
}

// Windows drops one pair of matching quotes around a value.
QString UnquoteValue(const QString &value)
{
    // The size test keeps a lone quote, which is both front and back, as it is. "a b" in quotes
    // reads as a b, while a value with differing quotes at its ends is unchanged.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// The result has at least element 0, so last() is valid before any header is met, and an empty
// list can only mean that nothing was loaded yet.
QList<TIniFile::Section> Parse(const QString &text)
{
    QList<TIniFile::Section> sections{TIniFile::Section{}}; // lines before the first section
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        // "a=1" and a line feed split into "a=1" and an empty string; keeping the latter would add
        // a blank line at each rewrite.
        if (i == lines.size() - 1 && raw.isEmpty())
            break; // the text's final line break
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.contains(u']')) {
            sections.append({line.mid(1, line.indexOf(u']') - 1).trimmed(), {}});
            continue;
        }
        // An empty key marks a line that is not a key line, so "=x" is kept as plain text. Only
        // the first '=' divides: "a = b=c" gives key "a" and text "b=c".
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && !line.startsWith(u';'))
            sections.last().lines.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
        else
            sections.last().lines.append({QString(), raw});
    }
    return sections;
}

// Key lines come out as key=text without the spaces once around '=', other lines as they were
// read. Every line ends in a bare LF, also in a file that had CR LF.
QByteArray Serialize(const QList<TIniFile::Section> &sections)
{
    QString text;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const TIniFile::Section &s = sections[i];
        if (i > 0)
            text += u'[' + s.name + QStringLiteral("]\n");
        for (const TIniFile::Line &l : s.lines)
            text += (l.key.isEmpty() ? l.text : l.key + u'=' + l.text) + u'\n';
    }
    return text.toUtf8();
}

// Names the version of the file on disk: an atomic replace gives a new inode, an edit in place
// a new size or modification time.
QByteArray FileStamp(const QString &fileName)
{
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return QByteArrayLiteral("missing");
    // With nanoseconds, two edits of equal size within one second can still be told apart.
    return QByteArray::number(static_cast<qulonglong>(st.st_ino)) + ':'
           + QByteArray::number(static_cast<qlonglong>(st.st_size)) + ':'
           + QByteArray::number(static_cast<qlonglong>(st.st_mtim.tv_sec)) + '.'
           + QByteArray::number(static_cast<qlonglong>(st.st_mtim.tv_nsec));
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Of sections with the same name the first is found, for reading and writing alike.
TIniFile::Section *FindIn(QList<TIniFile::Section> &sections, const QString &name)
{
    for (qsizetype i = 1; i < sections.size(); ++i)
        if (SameName(sections[i].name, name))
            return &sections[i];
    return nullptr;
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName) {}

bool TIniFile::Refresh() const
{
    // The stamp is taken before the content is read. If the file is replaced in between, newer
    // content sits under the older stamp and the next call reads again; the other order could hide
    // that change.
    const QByteArray stamp = FileStamp(m_fileName);
    if (stamp == m_stamp && !m_sections.isEmpty())
        return true;
    QFile file(m_fileName);
    const bool readable = file.open(QIODevice::ReadOnly);
    // A missing or unreadable file becomes one empty nameless section, so lookups find nothing and
    // reads answer their defaults.
    m_sections = readable ? Parse(DecodeIniText(file.readAll())) : QList<Section>{Section{}};
    m_stamp = stamp;
    // A file that does not exist counts as read, which lets the first write create it.
    return readable || !file.exists();
}

const TIniFile::Section *TIniFile::FindSection(const QString &section) const
{
    Refresh();
    return FindIn(m_sections, section);
}

const TIniFile::Line *TIniFile::FindLine(const QString &section, const QString &ident) const
{
    const Section *s = FindSection(section);
    if (!s)
        return nullptr;
    for (const Line &l : s->lines)
        if (!l.key.isEmpty() && SameName(l.key, ident))
            return &l;
    return nullptr;
}

// The default stands in for a missing key only; a key present with nothing after '=' answers its
// empty text.
QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const Line *l = FindLine(section, ident);
    return l ? UnquoteValue(l->text) : defaultValue;
}

// "$1F" and "0x1F" both give 31. Text that is not a number as a whole, such as "12px", or that
// overflows an int gives the default.
int TIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    const QString text = ReadString(section, ident, QString());
    bool ok = false;
    int value = 0;
    if (text.startsWith(u'$'))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

int TIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue, int min, int max) const
{
    const int value = ReadInteger(section, ident, defaultValue);
    if (value >= min && value <= max)
        return value;
    // Shared by all objects and threads of the program, hence the lock. The value is part of the
    // entry, so another bad value for the same key is logged again.
    static QMutex lock;
    static QSet<QString> named;
    const QString what = m_fileName + u'|' + section.toLower() + u'|' + ident.toLower() + u'|' + QString::number(value);
    QMutexLocker locked(&lock);
    if (!named.contains(what)) {
        named.insert(what);
        qWarning("%s [%s] %s=%d is outside %d..%d: %d is used", qUtf8Printable(m_fileName), qUtf8Printable(section),
                 qUtf8Printable(ident), value, min, max, defaultValue);
    }
    return defaultValue;
}

// Any number but 0 is true; a word such as "yes" is no number and gives the default.
bool TIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const
{
    bool ok = false;
    const double value = ReadString(section, ident, QString()).toDouble(&ok);
    return ok ? value : defaultValue;
}

// `change` edits the cached list in place and returns false when there is nothing to write, which
// still counts as success. The lock file is released on every way out.
bool TIniFile::Update(const std::function<bool(QList<Section> &)> &change)
{
    QLockFile lock(m_fileName + QStringLiteral(".lock"));
    lock.setStaleLockTime(0); // a live writer's lock never goes stale; a dead one's is taken over
    if (!lock.tryLock(kLockWaitMs))
        return false;
    m_stamp.clear(); // read what is on disk now, whatever the cache says
    if (!Refresh())
        return false; // a file that cannot be read is never replaced by one key
    if (!change(m_sections))
        return true;
    QSaveFile out(m_fileName);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (QFile::exists(m_fileName))
        out.setPermissions(QFile::permissions(m_fileName));
    out.write(Serialize(m_sections));
    // commit also fails when the write before it failed, so this one result covers both.
    const bool written = out.commit();
    // After a failure the cache holds an edit the disk lacks; the empty stamp matches no file, so
    // the next read loads it afresh.
    m_stamp = written ? FileStamp(m_fileName) : QByteArray();
    return written;
}

bool TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    return Update([&](QList<Section> &sections) {
        Section *s = FindIn(sections, section);
        if (!s) {
            sections.append({section, {}});
            // Taken only after the append, which may move the list's elements.
            s = &sections.last();
        }
        for (Line &l : s->lines)
            if (!l.key.isEmpty() && SameName(l.key, ident)) {
                // An equal value leaves the file untouched, so its stamp stays and other programs
                // need not read it again.
                if (l.text == value)
                    return false;
                l.text = value;
                return true;
            }
        // New keys go after the section's last key, before trailing blank lines.
        qsizetype at = s->lines.size();
        // With the lines a=1, b=2, blank, blank, `at` goes from 4 to 2 and the key lands after
        // b=2. A comment at the end stops the walk, so the key then follows it.
        while (at > 0 && s->lines[at - 1].key.isEmpty() && s->lines[at - 1].text.trimmed().isEmpty())
            --at;
        s->lines.insert(at, {ident, value});
        return true;
    });
}

bool TIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    return WriteString(section, ident, QString::number(value));
}

bool TIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    return WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    // Writes the fewest digits that read back as the same double: 0.1 is stored as "0.1".
    return WriteString(section, ident, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

bool TIniFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return FindLine(section, ident) != nullptr;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    if (const Section *s = FindSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty())
                keys.append(l.key);
    return keys;
}

QStringList TIniFile::ReadSections() const
{
    Refresh();
    QStringList names;
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        names.append(m_sections[i].name);
    return names;
}

// The section's comments go with its keys, and only the first section of that name is removed. A
// name not found answers true, with nothing written.
bool TIniFile::EraseSection(const QString &section)
{
    return Update([&](QList<Section> &sections) {
        for (qsizetype i = 1; i < sections.size(); ++i)
            if (SameName(sections[i].name, section)) {
                sections.removeAt(i);
                return true;
            }
        return false;
    });
}

bool TIniFile::WriteSection(const QString &section, const QList<QPair<QString, QString>> &keys)
{
    return Update([&](QList<Section> &sections) {
        Section *s = FindIn(sections, section);
        if (!s) {
            sections.append({section, {}});
            s = &sections.last();
        }
        QList<Line> lines;
        for (const auto &[key, value] : keys)
            lines.append({key, value});
        // Comments and blank lines stay after the keys.
        for (const Line &l : s->lines)
            if (l.key.isEmpty())
                lines.append(l);
        // Assigned last, since the loop above still reads the old lines.
        s->lines = lines;
        return true;
    });
}

// Removes the first line with that key, the one reads answer from; a later duplicate then takes
// its place. A key not found answers true.
bool TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    return Update([&](QList<Section> &sections) {
        Section *s = FindIn(sections, section);
        if (!s)
            return false;
        for (qsizetype i = 0; i < s->lines.size(); ++i)
            if (!s->lines[i].key.isEmpty() && SameName(s->lines[i].key, ident)) {
                s->lines.removeAt(i);
                return true;
            }
        return false;
    });
}
