#include "dbtool/schedule.h"

#include <array>

namespace {

// Character positions (0-based) of the twelve digits YYYYMMDDHHNN and of W.
constexpr std::array<int, 12> kDigitAt = {0, 1, 2, 3, 5, 6, 8, 9, 14, 15, 17, 18};
constexpr int kWeekdayAt = 12;

int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// A pattern digit: 0..9, or -1 for "?".
using Digits = std::array<int, 12>;

// Fixed digits and W that no date or time can have: the search would run through every
// candidate of eight thousand years without a match.
bool Impossible(const Digits &p, int weekday)
{
    const auto fixed = [&](int i) { return p[size_t(i)] >= 0; };
    const auto at = [&](int i) { return p[size_t(i)]; };
    if (weekday == 0 || weekday > 7)
        return true;
    // Month: tens 0-1; 00 and 13-19 do not exist.
    if (fixed(4) && at(4) > 1)
        return true;
    if (fixed(4) && fixed(5) && ((at(4) == 0 && at(5) == 0) || (at(4) == 1 && at(5) > 2)))
        return true;
    // Day: tens 0-3; 00 and 32-39 do not exist.
    if (fixed(6) && at(6) > 3)
        return true;
    if (fixed(6) && fixed(7) && ((at(6) == 0 && at(7) == 0) || (at(6) == 3 && at(7) > 1)))
        return true;
    // Hour 00-23, minute 00-59.
    if (fixed(8) && at(8) > 2)
        return true;
    if (fixed(8) && fixed(9) && at(8) == 2 && at(9) > 3)
        return true;
    if (fixed(10) && at(10) > 5)
        return true;
    return false;
}

class Search {
public:
    Search(const Digits &pattern, int weekday, const Digits &t) : p(pattern), w(weekday), t(t) {}

    bool Run() { return Step(0, true); }
    Digits c{};

private:
    int Value(int from, int count) const
    {
        int v = 0;
        for (int i = from; i < from + count; ++i)
            v = v * 10 + c[size_t(i)];
        return v;
    }

    // The "?" range of position i, given the digits chosen before it.
    void Range(int i, bool onTrack, int &low, int &high) const
    {
        low = 0;
        if ((i == 5 && c[4] == 0) || (i == 7 && c[6] == 0))
            low = 1;
        if (onTrack)
            low = t[size_t(i)];
        switch (i) {
        case 4: high = 1; break;
        case 5: high = c[4] == 1 ? 2 : 9; break;
        case 6: high = Days() / 10; break;
        case 7: high = c[6] == Days() / 10 ? Days() % 10 : 9; break;
        case 8: high = 2; break;
        case 9: high = c[8] == 2 ? 3 : 9; break;
        case 10: high = 5; break;
        default: high = 9; break;
        }
    }

    int Days() const
    {
        const int month = Value(4, 2);
        return month >= 1 && month <= 12 ? DaysInMonth(Value(0, 4), month) : 31;
    }

    bool ValidDate() const
    {
        const int month = Value(4, 2);
        const int day = Value(6, 2);
        return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(Value(0, 4), month);
    }

    bool Step(int i, bool onTrack)
    {
        if (i == 8) {
            // The date is complete: its validity and weekday are tested once, before its hours.
            if (!ValidDate())
                return false;
            if (w > 0 && PatternWeekday(QDate(Value(0, 4), Value(4, 2), Value(6, 2))) != w)
                return false;
        }
        if (i == 12)
            return Value(8, 2) <= 23 && Value(10, 2) <= 59;
        int low, high;
        if (p[size_t(i)] >= 0) {
            low = high = p[size_t(i)];
            if (onTrack && low < t[size_t(i)])
                return false;
        } else {
            Range(i, onTrack, low, high);
        }
        for (int d = low; d <= high; ++d) {
            c[size_t(i)] = d;
            if (Step(i + 1, onTrack && d == t[size_t(i)]))
                return true;
        }
        return false;
    }

    const Digits &p;
    int w;
    const Digits &t;
};

} // namespace

int PatternWeekday(const QDate &date)
{
    return date.dayOfWeek() % 7 + 1;
}

QString NextRunTime(const QString &pattern, const QDateTime &reference)
{
    if (pattern.size() < 19)
        return kTaskBadPattern;
    // Every place is read before the search, so a bad character is found whatever it is next to.
    Digits p{};
    for (size_t i = 0; i < kDigitAt.size(); ++i) {
        const QChar ch = pattern[kDigitAt[i]];
        if (ch == u'?')
            p[i] = -1;
        else if (ch >= u'0' && ch <= u'9')
            p[i] = ch.unicode() - u'0';
        else
            return kTaskBadPattern;
    }
    const QChar wc = pattern[kWeekdayAt];
    int weekday = -1;
    if (wc >= u'0' && wc <= u'9')
        weekday = wc.unicode() - u'0';
    else if (wc != u'?')
        return kTaskBadPattern;
    if (Impossible(p, weekday))
        return kTaskNever;

    const QDateTime next = reference.addSecs(60);
    if (next.date().year() > 9999)
        return kTaskNever;
    const QString text = next.toString(QStringLiteral("yyyyMMddHHmm"));
    Digits t{};
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = text[qsizetype(i)].unicode() - u'0';
    Search search(p, weekday < 0 ? 0 : weekday, t);
    if (!search.Run())
        return kTaskNever;
    QString out = QStringLiteral("0000-00-00 00:00");
    for (size_t i = 0; i < kDigitAt.size(); ++i)
        out[kDigitAt[i] > 12 ? kDigitAt[i] - 3 : kDigitAt[i]] = QChar(u'0' + search.c[i]);
    return out;
}
