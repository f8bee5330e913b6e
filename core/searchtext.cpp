#include "core/searchtext.h"

#include "core/pinyin.h"

namespace {

// A pattern that finds `text` anywhere, its LIKE marks escaped (the backslash is LIKE's escape).
QString ContainsPattern(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

QString SearchCondition(const TSearchColumns &columns, const QString &typed, TParameterMaps &params,
                        const QString &name)
{
    const QString text = typed.trimmed();
    const QString codeName = name + QStringLiteral("Code");
    QStringList any;
    for (const QString &column : columns.Plain)
        any << column + QStringLiteral(" ilike :") + name;
    // Codes are stored upper-case, but rows of older installations and imports may hold them in
    // lower case: they are found too.
    for (const QString &column : columns.Codes)
        any << column + QStringLiteral(" ilike :") + codeName;
    if (!columns.Plain.isEmpty())
        params.emplace_back(name, ContainsPattern(text));
    if (!columns.Codes.isEmpty())
        params.emplace_back(codeName, ContainsPattern(QuickCodeSearchText(text)));
    return QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

bool SearchMatches(const QString &typed, const QStringList &plain, const QStringList &codes)
{
    const QString text = typed.trimmed();
    for (const QString &value : plain)
        if (value.contains(text, Qt::CaseInsensitive))
            return true;
    const QString code = QuickCodeSearchText(text);
    for (const QString &value : codes)
        if (value.contains(code, Qt::CaseInsensitive))
            return true;
    return false;
}
