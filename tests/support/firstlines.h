#pragma once

// Texts cut at their first line: a server's failure goes on with its context ("CONTEXT: PL/pgSQL
// function …"), which a test of what the person reads first leaves out.

#include <QStringList>

inline QStringList FirstLines(const QStringList &texts)
{
    QStringList lines;
    for (const QString &text : texts)
        lines << text.section(QLatin1Char('\n'), 0, 0);
    return lines;
}
