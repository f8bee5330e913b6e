/*
 * Converts between the stored font description and QFont, field by field in both directions.
 */
#pragma once

// The settings' fonts as the windows' fonts and back.

#include "core/fontspec.h"
#include "core/globals.h"

#include <QFont>

inline QFont ToQFont(const TFontSpec &spec)
{
    QFont font;
    // An empty family or a size of 0 leaves the application's default font in place for that part.
    if (!spec.family().isEmpty())
        font.setFamily(spec.family());
    if (spec.pointSize() > 0)
        font.setPointSize(spec.pointSize());
    font.setBold(spec.bold());
    font.setItalic(spec.italic());
    font.setUnderline(spec.underline());
    font.setStrikeOut(spec.strikeOut());
    return font;
}

inline TFontSpec ToFontSpec(const QFont &font)
{
    TFontSpec spec;
    spec.setFamily(font.family());
    // This is -1 for a font sized in pixels, a size that ToQFont skips.
    spec.setPointSize(font.pointSize());
    spec.setBold(font.bold());
    spec.setItalic(font.italic());
    spec.setUnderline(font.underline());
    spec.setStrikeOut(font.strikeOut());
    return spec;
}

// FontStyleLetters of a window's font.
inline QString FontStyleLetters(const QFont &font)
{
    // The converted argument selects the TFontSpec overload, so this does not call itself.
    return FontStyleLetters(ToFontSpec(font));
}
