#include "reports/memoheight.h"

#include <QRectF>
#include <QTextBoundaryFinder>

TMemoHeight::TMemoHeight(const QFont &font, double width, int flags) : m_metrics(font), m_width(width), m_flags(flags)
{}

double TMemoHeight::Measured(const QString &text, double width) const
{
    return m_metrics.boundingRect(QRectF(0, 0, width, 1e6), m_flags, text).height();
}

// Printable ASCII without a space, and no place where the line breaking lets a line end (as
// after the comma of "1,234.50"): such a text stays on one line however narrow the memo.
bool TMemoHeight::CannotBreak(const QString &text) const
{
    if (text.isEmpty())
        return false;
    bool alphanumeric = true; // letters and digits hold together (a line never ends between them)
    for (const QChar c : text) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
        alphanumeric = alphanumeric && (c.isDigit() || c.isLetter());
    }
    if (alphanumeric)
        return true;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    return breaks.toNextBoundary() == text.size();
}

double TMemoHeight::Of(const QString &text)
{
    if (CannotBreak(text)) {
        if (m_asciiLine < 0) {
            QString all;
            for (char16_t c = 0x21; c < 0x7f; ++c)
                all += QChar(c);
            constexpr double kOneLine = 1e6; // wide enough for all of them on one line
            m_asciiLine = Measured(all, kOneLine);
            for (const QChar c : all)
                if (Measured(QString(c), kOneLine) != m_asciiLine)
                    m_asciiLine = 0;
        }
        if (m_asciiLine > 0)
            return m_asciiLine;
    }
    auto known = m_heights.find(text);
    if (known == m_heights.end())
        known = m_heights.emplace(text, Measured(text, m_width)).first;
    return known->second;
}
