#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// A Windows-style ini file: sections of key=value lines, section and key names compared
// without regard to case, every read with a default.
//
// Several programs share one file (Settings.ini, system.ini), so the object keeps no state
// of its own beyond a cache: a read re-reads the file when it changed on disk, and every write
// re-reads it under a lock file beside it, applies its one change and replaces the file
// atomically. One program's write never drops another's keys.
//
// Files are written in UTF-8; a file that is not valid UTF-8 is read as GBK (older files).
class TIniFile {
public:
    explicit TIniFile(const QString &fileName);

    const QString &FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    // A number that drives a count, a size or a time: a value outside `min`..`max` (a file
    // edited by hand, damaged or from elsewhere) reads as the default, and the program's log
    // names it once.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue, int min, int max) const;
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    double ReadFloat(const QString &section, const QString &ident, double defaultValue) const;

    // Each write answers false when the file could not be locked or written.
    bool WriteString(const QString &section, const QString &ident, const QString &value);
    bool WriteInteger(const QString &section, const QString &ident, int value);
    bool WriteBool(const QString &section, const QString &ident, bool value);
    bool WriteFloat(const QString &section, const QString &ident, double value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;
    // The key names of a section, in file order.
    QStringList ReadSection(const QString &section) const;
    QStringList ReadSections() const;
    bool EraseSection(const QString &section);
    // Replaces every key of the section by `keys`, in one write: a reader never sees the
    // section half written.
    bool WriteSection(const QString &section, const QList<QPair<QString, QString>> &keys);
    bool DeleteKey(const QString &section, const QString &ident);

    // One line of the file: a key line has a key; other lines (comments, blanks) keep `text`.
    struct Line {
        QString key;
        QString text;
    };
    struct Section {
        QString name;
        QList<Line> lines;
    };

private:
    // Brings the cache up to date; false when the file exists but cannot be read.
    bool Refresh() const;
    bool Update(const std::function<bool(QList<Section> &)> &change);
    const Section *FindSection(const QString &section) const;
    const Line *FindLine(const QString &section, const QString &ident) const;

    QString m_fileName;
    mutable QList<Section> m_sections;
    mutable QByteArray m_stamp; // identity of the file version held in m_sections
};
