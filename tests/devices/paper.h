#pragma once

// What a job looks like on the paper of a printer `columns` characters wide, as an ESC/POS
// printer lays it out: a line feed ends a line, and a character that no longer fits on its line
// goes to the start of the next one (the printer's own wrap). The size commands (ESC ! and GS !)
// set how many columns a character takes; the other commands the suite sends take none.
#include "core/gbk.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TPaper {
    QStringList Lines;    // each printed line's text, its leading spaces as printed
    int PrinterWraps = 0; // lines the printer broke itself: their ends start the next line at column 0
};

inline TPaper PaperOf(const QByteArray &job, int columns)
{
    TPaper paper;
    QByteArray line;
    int used = 0;
    int factor = 1;
    const auto end = [&] {
        paper.Lines << FromGbk(line);
        line.clear();
        used = 0;
    };
    for (qsizetype i = 0; i < job.size();) {
        const auto byte = static_cast<unsigned char>(job.at(i));
        const auto next = [&](qsizetype k) {
            return static_cast<unsigned char>(i + k < job.size() ? job.at(i + k) : 0);
        };
        if (byte == 0x1B || byte == 0x1D) {
            const unsigned char command = next(1);
            if (command == '!') {
                factor = byte == 0x1B ? ((next(2) & 0x20) ? 2 : 1) : (next(2) >> 4) + 1;
                i += 3;
            } else if (byte == 0x1B && command == 'p') {
                i += 5; // the drawer
            } else if (byte == 0x1B && command == '*') {
                i += 5 + (next(3) + next(4) * 256) * 3; // a band of the logo
            } else if (command == 'V' || command == '3') {
                i += 3;
            } else {
                i += 2; // ESC i, ESC @
            }
            continue;
        }
        if (byte == 0x0D) { // the head stays on its line
            ++i;
            continue;
        }
        if (byte == 0x0A) {
            end();
            ++i;
            continue;
        }
        const int bytes = byte >= 0x81 ? 2 : 1;
        if (used + bytes * factor > columns) {
            end();
            ++paper.PrinterWraps;
        }
        line += job.mid(i, bytes);
        used += bytes * factor;
        i += bytes;
    }
    if (!line.isEmpty())
        end();
    return paper;
}

// The lines of `paper` from the first that starts with `first`, `count` of them.
inline QStringList LinesFrom(const TPaper &paper, const QString &first, int count)
{
    for (qsizetype i = 0; i < paper.Lines.size(); ++i)
        if (paper.Lines[i].startsWith(first))
            return paper.Lines.mid(i, count);
    return {QStringLiteral("no line starts with ") + first};
}
