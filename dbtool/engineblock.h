#pragma once

#include "dbtool/enginepackage.h"

#include <QString>

// The engine block: the shared memory section that the manager and the engine launcher both
// open ("created by whichever side opens it first"). No lock: each side writes its own fields.
// It is a POSIX shared memory object of the engine's account alone (mode 0600, owned by the
// package folder's account when root makes it): a block that any other account made first is
// refused, never used.
// It outlives its users, as a section of a killed process did: whether an engine runs is told
// by the alive mark alone.
class TEngineBlock {
public:
    TEngineBlock() = default;
    ~TEngineBlock() { CloseEngineBlock(); }
    TEngineBlock(const TEngineBlock &) = delete;
    TEngineBlock &operator=(const TEngineBlock &) = delete;

    enum OpenResult { obCreated = 0, obOpened = 1, obFailed = 2 };
    // Opens the named block, creating it (zero-filled) when none exists. `packageAccount`:
    // the account of the package folder (PackageAccount), trusted besides this one and root.
    OpenResult OpenEngineBlock(const QString &blockName, uint packageAccount);
    // Why the last open failed.
    QString Error() const { return m_error; }
    void CloseEngineBlock();
    bool IsMapped() const { return m_data != nullptr; }
    // Zero-fills the block: a block that no live engine holds is made anew.
    void Clear();

    qint32 Manager() const { return ReadInt(0); }
    void SetManager(qint32 value) { WriteInt(0, value); }
    qint32 EnginePid() const { return ReadInt(4); }
    void SetEnginePid(qint32 value) { WriteInt(4, value); }

    struct Slot {
        QString text;
        TColor colour = clBlack;
    };
    // Slot i (0..127); an empty slot outside the range.
    Slot ReadSlot(int index) const;
    // Stores at most 128 GBK bytes of `text`, never half a character.
    void WriteSlot(int index, const QString &text, TColor colour);

private:
    qint32 ReadInt(int offset) const;
    void WriteInt(int offset, qint32 value);

    uchar *m_data = nullptr;
    QString m_error;
};

// The shared memory object's name for a block name ("/" + the name, "/" inside it made "_").
QByteArray EngineBlockObjectName(const QString &blockName);

// The leading part of `text` that fits in `maxBytes` GBK bytes without splitting a character,
// and its byte count through `bytes`.
QString GbkPrefix(const QString &text, int maxBytes, int *bytes = nullptr);
// The width of one character in GBK: 1 for ASCII, else 2.
inline int GbkWidth(QChar c)
{
    return c.unicode() < 0x80 ? 1 : 2;
}

// The alive mark, seen from the manager: true while a launcher holds the lock on it.
bool EngineAlive(const QString &aliveMarkPath);
// The launcher's process id as it wrote it into the alive mark, while the mark is held; else 0.
qint32 AliveMarkPid(const QString &aliveMarkPath);

// The alive mark, held by the launcher while its server runs.
class TAliveMark {
public:
    TAliveMark() = default;
    ~TAliveMark() { Release(); }
    TAliveMark(const TAliveMark &) = delete;
    TAliveMark &operator=(const TAliveMark &) = delete;
    // False when another launcher holds it (or the file cannot be made).
    bool Take(const QString &path);
    void Release();

private:
    int m_fd = -1;
};
