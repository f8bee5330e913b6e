#pragma once

// What an action a window started came to, in one shape for every rule that writes: done,
// refused (nothing written, the person reads why), invalid (nothing written, an entry of the
// form is to be corrected) or failed (the server's or the connection's failure, nothing
// written), the texts to show in order, and whether what the window shows must
// be read again. A result carries it beside its own payload (a settlement number, the lines
// stored); the windows show it with ShowOutcome (foundation/outcomebox.h).

#include <QString>
#include <QStringList>

class EHallError;

enum class TOutcomeKind { Done, Refused, Invalid, Failed };

struct TOutcome {
    TOutcomeKind Kind = TOutcomeKind::Failed;
    QStringList Texts; // none for a success that says nothing
    bool Reload = false;

    bool IsDone() const { return Kind == TOutcomeKind::Done; }
    bool IsRefused() const { return Kind == TOutcomeKind::Refused; }
    // The texts as one ("" when none).
    QString Text() const { return Texts.join(QLatin1Char('\n')); }

    static TOutcome Done(const QString &text = QString()) { return Make(TOutcomeKind::Done, text); }
    static TOutcome Refused(const QString &text) { return Make(TOutcomeKind::Refused, text); }
    static TOutcome Invalid(const QString &text) { return Make(TOutcomeKind::Invalid, text); }
    static TOutcome Failed(const QString &text) { return Make(TOutcomeKind::Failed, text); }

private:
    static TOutcome Make(TOutcomeKind kind, const QString &text)
    {
        TOutcome o;
        o.Kind = kind;
        if (!text.isEmpty())
            o.Texts << text;
        return o;
    }
};

// What an action that caught `e` comes to, one rule for every program: a refusal (any ERefused:
// a rule's, an amount beyond what a Money holds) is refused and told in its own words; any other
// failure (the server's, the connection's, a file's) is failed and told with the program's
// words `failurePrefix` in front.
TOutcome OutcomeOfError(const EHallError &e, const QString &failurePrefix);
