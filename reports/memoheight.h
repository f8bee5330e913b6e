#pragma once

// How tall a stretching memo's text is, wrapped at the memo's width as QFontMetricsF lays it
// out. A long report measures every row's texts in its counting pass and again as it fills
// the pages; shaping a text costs microseconds, which over 100,000 rows is seconds. So a memo
// keeps its font, remembers each text it measured, and takes a text that cannot break (printable
// ASCII with no place to wrap: a bill number, an amount, a count) as one line without shaping it.

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <string_view>
#include <unordered_map>

class TMemoHeight {
public:
    // `width` is where the text wraps; `flags` are the alignment and word wrap it is drawn with.
    TMemoHeight(const QFont &font, double width, int flags);

    double Of(const QString &text);

private:
    double Measured(const QString &text, double width) const;
    bool CannotBreak(const QString &text) const;

    QFontMetricsF m_metrics;
    double m_width;
    int m_flags;
    // The height of one line of printable ASCII: known once every such character alone takes the
    // same height as all of them together, so that one font draws them all; 0 when that is not
    // so, and every text is measured.
    double m_asciiLine = -1; // -1: not looked at yet
    // Hashed as UTF-16 by the standard library: a QHash look-up of a dish's name took over ten
    // times as long (Qt 6.4.2), a tenth of a long report's counting.
    struct THashText {
        size_t operator()(const QString &text) const
        {
            return std::hash<std::u16string_view>()(
                std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())));
        }
    };
    std::unordered_map<QString, double, THashText> m_heights;
};
