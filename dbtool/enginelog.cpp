/*
 * Shapes engine log lines for display and appends to the manager's own log file.
 * FilterEngineLogLine drops or rewrites a raw line, and LogDisplayLines cuts a text into lines of
 * limited width. AppendManagerLog opens and closes its file on each call, so nothing is kept
 * between calls.
 */
#include "dbtool/enginelog.h"

#include "dbtool/engineblock.h"

#include <QFile>

namespace {

constexpr int kDisplayBytes = 72;
constexpr int kEngineStampLength = 23;

} // namespace

std::optional<TLogLine> FilterEngineLogLine(TColor colour, const QString &text)
{
    if (text.isEmpty() || text.contains(QStringLiteral("将 SQL Server 消息记录在文件")))
        return std::nullopt;
    if (text.contains(QLatin1String("Microsoft SQL Server")))
        return TLogLine{clRed, QStringLiteral("  MsVersion ") + text.mid(33)};
    if (text.startsWith(u'\t'))
        return TLogLine{clRed, QStringLiteral("  MsVersion ") + text.mid(1)};
    if (text.startsWith(u'*'))
        return TLogLine{clRed, text.mid(1)};
    // The launcher's stamp is 22 characters of time and a blank: "2024-05-06 07:08:09.12 ready"
    // becomes "  ready". A line shorter than the stamp leaves just the two blanks.
    return TLogLine{colour, QStringLiteral("  ") + text.mid(kEngineStampLength)};
}

QStringList LogDisplayLines(const QString &text, bool showTime, const QDateTime &now)
{
    QString rest = text;
    // "  ready" becomes "[24-05-06 07:08] ready": one of the two blanks set by the filter goes,
    // the other separates time and text.
    if (showTime)
        rest = u'[' + now.toString(QStringLiteral("yyyy-MM-dd HH:mm")).mid(2, 14) + u']' + rest.mid(1);
    const QString indent(showTime ? 27 : 12, u' ');
    QStringList lines;
    bool first = true;
    while (!rest.isEmpty()) {
        QString piece = GbkPrefix(rest, kDisplayBytes);
        if (piece.isEmpty()) // a character wider than a line cannot happen with GBK widths
            piece = rest.left(1);
        rest = rest.mid(piece.size());
        if (!first) {
            qsizetype blanks = 0;
            while (blanks < piece.size() && piece[blanks] == u' ')
                ++blanks;
            piece = piece.mid(blanks);
            if (piece.isEmpty())
                break;
            // The indent comes after the cut, so a following line may reach 27 + 72 = 99 bytes.
            piece = indent + piece;
        }
        lines.append(piece);
        first = false;
    }
    return lines;
}

void AppendManagerLog(const QString &runPath, const QString &text)
{
    QFile file(runPath + QStringLiteral("管理器日志.txt"));
    // The permissions count only when this call creates the file; if it cannot be opened, the text
    // is dropped silently.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup))
        return;
    file.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral(" : ")
                + text + u'\n')
                   .toUtf8());
}
