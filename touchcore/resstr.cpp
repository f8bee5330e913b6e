/*
 * Keeps the message texts and makes finished sentences of them. The first call of ResStr loads the
 * message tables through AddText and SetValue; after that ResText looks a key up, and ResFormat
 * hands the text found to FormatResText to fill its placeholders. The keys are sorted by their
 * upper-cased form and searched by halving, so every lookup and insertion has to fold the key the
 * same way.
 */
#include "touchcore/resstr.h"

#include "core/money.h"
#include "core/textutil.h"
#include "touchcore/messagetables.h"

#include <QHash>
#include <QRegularExpression>

namespace {

QString Fold(const QString &key)
{
    return key.toUpper();
}

Money NumberOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    // Catching everything here keeps FormatResText free of exceptions; such a value then prints as
    // a default Money.
    try {
        return Money::FromVariant(value);
    } catch (...) { // beyond what a Money holds
        return Money();
    }
}

} // namespace

int TResStr::find(const QString &folded) const
{
    int low = 0, high = int(m_keys.size()) - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = QString::compare(m_keys.at(mid).folded, folded);
        if (c == 0)
            return mid;
        if (c < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    // The -1 keeps a missing key that belongs at 0 apart from one found at 0: it returns -1, and
    // one that belongs at 3 returns -4. SetValue turns this back with -at - 1.
    return -low - 1;
}

void TResStr::SetValue(const QString &key, const QString &value)
{
    const QString folded = Fold(key);
    const int at = find(folded);
    if (at >= 0) {
        m_values[m_keys.at(at).value] = value;
        return;
    }
    // Values are only appended and never move, so inserting a key in the middle of m_keys leaves
    // the indexes held by the other entries valid.
    m_values << value;
    m_keys.insert(-at - 1, Entry{folded, int(m_values.size()) - 1});
}

void TResStr::AddText(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(breaks);
    // The part before '=' of each line, as written, and the first value of each such part.
    QHash<QString, QString> firstValue;
    for (const QString &line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = Fold(line.left(eq));
        if (!firstValue.contains(name))
            firstValue.insert(name, line.mid(eq + 1).trimmed());
    }
    for (const QString &line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Each repeat of a key gets the first line's value: "A=1" then "a=2" stores 1 both times.
        // If the first is an empty "A=", the later "A=2" is skipped as well.
        const QString value = firstValue.value(Fold(key));
        if (!key.isEmpty() && !value.isEmpty())
            SetValue(key, value);
    }
}

QString TResStr::GetValue(const QString &key) const
{
    const int at = find(Fold(key));
    if (at < 0)
        return QString();
    const QString &value = m_values.at(m_keys.at(at).value);
    const int split = value.indexOf(QChar(3));
    if (split < 0)
        return value;
    if (Language == 0)
        return value.left(split);
    if (Language == 1)
        return value.mid(split + 1);
    return value;
}

TResStr &ResStr()
{
    static TResStr *store = [] {
        auto *s = new TResStr; // lives to the end: the last object any code reads
        // Within one table the first value of a key stands, but between tables the later one
        // replaces it through SetValue, so the order of the tables matters.
        for (const char *table : MessageTables())
            s->AddText(QString::fromUtf8(table));
        return s;
    }();
    return *store;
}

QString ResText(const QString &key)
{
    return ResStr().GetValue(key);
}

QString ResFormat(const QString &key, const QVariantList &args)
{
    return FormatResText(ResText(key), args);
}

QString FormatResText(const QString &format, const QVariantList &args)
{
    QString out;
    out.reserve(format.size() + 16);
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        const QChar spec = i + 1 < format.size() ? format.at(i + 1) : QChar();
        // Widths and precisions are not understood: in "%5d" the '5' is no specifier, so the whole
        // is printed as it stands. The null test covers a '%' at the very end of the text.
        if (c != QLatin1Char('%') || !QStringLiteral("sSdf%").contains(spec) || spec.isNull()) {
            out += c;
            continue;
        }
        // Steps over the specifier so that it is not copied as text. "%%" uses up no argument:
        // "%d%%" with 10 gives "10%".
        ++i;
        if (spec == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        if (next >= args.size())
            continue;
        const QVariant &arg = args.at(next++);
        // A QVariant holding a type of the program's own turns into text only if a converter is
        // registered, so a Money is formatted explicitly.
        if (spec == QLatin1Char('s') || spec == QLatin1Char('S'))
            out +=
                arg.metaType() == QMetaType::fromType<Money>() ? PlainNumberText(arg.value<Money>()) : arg.toString();
        else if (spec == QLatin1Char('d'))
            out += PlainNumberText(NumberOf(arg));
        else
            out += MoneyText(NumberOf(arg));
    }
    return out;
}
