#pragma once

// A font as the settings keep it (family, size in points, style), without the windowing
// library: the core reads and writes it, a window turns it into its own font (foundation/
// housefont.h). The calls are named as the windowing library's, so code reads the same.

#include <QString>

class TFontSpec {
public:
    QString family() const { return m_family; }
    void setFamily(const QString &family) { m_family = family; }
    // -1 when no size was set.
    int pointSize() const { return m_pointSize; }
    void setPointSize(int size) { m_pointSize = size; }
    bool bold() const { return m_bold; }
    void setBold(bool on) { m_bold = on; }
    bool italic() const { return m_italic; }
    void setItalic(bool on) { m_italic = on; }
    bool underline() const { return m_underline; }
    void setUnderline(bool on) { m_underline = on; }
    bool strikeOut() const { return m_strikeOut; }
    void setStrikeOut(bool on) { m_strikeOut = on; }

    bool operator==(const TFontSpec &) const = default;

private:
    QString m_family;
    int m_pointSize = -1;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
};
