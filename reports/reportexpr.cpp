/*
 * Turns the text of a report object into compiled parts and computes their values. CompileText
 * cuts the text at its brackets and hands each bracketed piece to the parser, which builds a tree
 * of nodes and looks names up through the TNameResolver while it reads. The nodes keep only the
 * indexes the resolver gave, so Evaluate later walks the tree and asks the TEvalContext for values
 * by index. An aggregate is registered with the resolver during parsing and its node holds just
 * the slot. TAggregateState gathers such values one by one with the same comparison rules as the
 * expressions. Malformed text raises TExprError while compiling.
 */
#include "reports/reportexpr.h"

#include <QHash>

namespace {

// The first four after Constant read their value from the context by index, Call and the operators
// work on args. An operator added here without its own case in Evaluate ends up in Arithmetic.
enum class Op {
    Constant,
    Field,
    Variable,
    System,
    Aggregate,
    Call,
    Neg,
    Not,
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    And,
    Or,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge
};

// The parser stores the enumerator as an int in the node's index and Evaluate casts it back. A new
// function needs an entry here, one in Functions() and a case in CallFunction.
enum class Func {
    FormatFloat,
    FormatDateTime,
    Format,
    IIF,
    Copy,
    Trim,
    UpperCase,
    LowerCase,
    Length,
    IntToStr,
    FloatToStr,
    StrToFloat,
    Pos,
    DateToStr,
    Abs,
    Round
};

// Keys must be upper case because Call looks up name.toUpper(). The count is exact: there are no
// optional arguments, and CallFunction relies on it when it indexes args.
const QHash<QString, std::pair<Func, int>> &Functions()
{
    // name (upper case) -> function and number of arguments
    static const QHash<QString, std::pair<Func, int>> table{
        {QStringLiteral("FORMATFLOAT"), {Func::FormatFloat, 2}},
        {QStringLiteral("FORMATDATETIME"), {Func::FormatDateTime, 2}},
        {QStringLiteral("FORMAT"), {Func::Format, 2}},
        {QStringLiteral("IIF"), {Func::IIF, 3}},
        {QStringLiteral("COPY"), {Func::Copy, 3}},
        {QStringLiteral("TRIM"), {Func::Trim, 1}},
        {QStringLiteral("UPPERCASE"), {Func::UpperCase, 1}},
        {QStringLiteral("LOWERCASE"), {Func::LowerCase, 1}},
        {QStringLiteral("LENGTH"), {Func::Length, 1}},
        {QStringLiteral("INTTOSTR"), {Func::IntToStr, 1}},
        {QStringLiteral("FLOATTOSTR"), {Func::FloatToStr, 1}},
        {QStringLiteral("STRTOFLOAT"), {Func::StrToFloat, 1}},
        {QStringLiteral("POS"), {Func::Pos, 2}},
        {QStringLiteral("DATETOSTR"), {Func::DateToStr, 1}},
        {QStringLiteral("ABS"), {Func::Abs, 1}},
        {QStringLiteral("ROUND"), {Func::Round, 1}},
    };
    return table;
}

// The form with and without "#" gives the same value. NameValue asks for a report variable first,
// so a variable named Date hides the system date.
const QHash<QString, TSystemValue> &SystemNames()
{
    static const QHash<QString, TSystemValue> table{
        {QStringLiteral("DATE"), TSystemValue::Date},
        {QStringLiteral("TIME"), TSystemValue::Time},
        {QStringLiteral("NOW"), TSystemValue::Now},
        {QStringLiteral("PAGE"), TSystemValue::Page},
        {QStringLiteral("PAGE#"), TSystemValue::Page},
        {QStringLiteral("TOTALPAGES"), TSystemValue::TotalPages},
        {QStringLiteral("TOTALPAGES#"), TSystemValue::TotalPages},
        {QStringLiteral("LINE"), TSystemValue::Line},
        {QStringLiteral("LINE#"), TSystemValue::Line},
    };
    return table;
}

// Call searches this table before Functions(), so a name found here is parsed by the aggregate
// rules, where one argument is a band and not a value.
const QHash<QString, TAggregateFunc> &AggregateNames()
{
    static const QHash<QString, TAggregateFunc> table{
        {QStringLiteral("SUM"), TAggregateFunc::Sum},     {QStringLiteral("AVG"), TAggregateFunc::Avg},
        {QStringLiteral("MIN"), TAggregateFunc::Min},     {QStringLiteral("MAX"), TAggregateFunc::Max},
        {QStringLiteral("COUNT"), TAggregateFunc::Count},
    };
    return table;
}

} // namespace

// op decides which members count: value for a Constant, args for operators and calls, index for
// the rest and for the function of a Call.
struct TExprNode {
    Op op = Op::Constant;
    TReportValue value;
    int index = 0; // field, variable, aggregate slot, system value or function
    std::vector<TExprPtr> args;
};

namespace {

// Letters of any script count, so names need not be in Latin letters.
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Recursive descent, one method per precedence level, loosest first: Expression (relations),
// Simple (+ - or), Term (* / div mod and), Factor (not and signs), Primary. As in Pascal, "and"
// binds tighter than "=", so "a = 1 and b = 2" groups as a = (1 and b) and then fails on the
// leftover "= 2"; it has to be written "(a = 1) and (b = 2)". The resolver is held by reference
// and must outlive the parser.
class Parser {
public:
    Parser(const QString &text, TNameResolver &names) : m_text(text), m_names(names) {}

    TExprPtr ParseAll()
    {
        TExprPtr e = Expression();
        SkipBlanks();
        // Without this check "1 2" would compile as 1 and drop the rest silently.
        if (m_pos < m_text.size())
            Fail(QStringLiteral("多余的字符 \"%1\"").arg(m_text.mid(m_pos)));
        return e;
    }

private:
    [[noreturn]] void Fail(const QString &what) const { throw TExprError(what); }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // Moves past blanks even when the token does not match, so a caller that wants to go back must
    // keep its own position. Near the end mid() returns a shorter text, which simply does not
    // match.
    bool Peek(const QString &token)
    {
        SkipBlanks();
        return m_text.mid(m_pos, token.size()).compare(token, Qt::CaseInsensitive) == 0;
    }

    bool Take(const QString &token)
    {
        if (!Peek(token))
            return false;
        m_pos += static_cast<int>(token.size());
        return true;
    }

    // A word operator (and, or, div ...) not followed by more name characters.
    bool TakeWord(const QString &word)
    {
        if (!Peek(word))
            return false;
        const int end = m_pos + static_cast<int>(word.size());
        // Keeps a word such as "order" from being read as "or" followed by "der".
        if (end < m_text.size() && IsNameChar(m_text[end]))
            return false;
        m_pos = end;
        return true;
    }

    void Expect(const QString &token)
    {
        if (!Take(token))
            Fail(QStringLiteral("缺少 \"%1\"").arg(token));
    }

    static TExprPtr Node(Op op, std::vector<TExprPtr> args = {}, int index = 0)
    {
        auto n = std::make_shared<TExprNode>();
        n->op = op;
        n->args = std::move(args);
        n->index = index;
        return n;
    }

    // op stays at its default, which is Constant.
    static TExprPtr Constant(const TReportValue &value)
    {
        auto n = std::make_shared<TExprNode>();
        n->value = value;
        return n;
    }

    // Takes at most one relation. "1 < 2 < 3" leaves "< 3" unread, which ParseAll reports unless
    // the relation is put in parentheses.
    TExprPtr Expression()
    {
        TExprPtr left = Simple();
        // The two-character tokens must come first: if "<" were tried before "<=", it would match
        // and leave "=" in front of the right operand.
        static const std::pair<const char *, Op> relations[] = {{"<>", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge},
                                                                {"=", Op::Eq},  {"<", Op::Lt},  {">", Op::Gt}};
        for (const auto &[token, op] : relations)
            if (Take(QLatin1String(token)))
                return Node(op, {left, Simple()});
        return left;
    }

    // A left-associative chain of one precedence level; word operators need a word boundary.
    TExprPtr Chain(TExprPtr (Parser::*operand)(), std::initializer_list<std::pair<const char *, Op>> ops)
    {
        // The tree grows to the left: "10 - 4 - 3" becomes Sub(Sub(10, 4), 3), which is 3, where
        // grouping from the right would give 9.
        TExprPtr left = (this->*operand)();
        // After each match the operator list is tried again from its start, so different operators
        // of one level are applied in the order of the text.
        for (;;) {
            bool matched = false;
            for (const auto &[token, op] : ops) {
                const QString t = QLatin1String(token);
                if (t[0].isLetter() ? TakeWord(t) : Take(t)) {
                    left = Node(op, {left, (this->*operand)()});
                    matched = true;
                    break;
                }
            }
            if (!matched)
                return left;
        }
    }

    TExprPtr Simple() { return Chain(&Parser::Term, {{"+", Op::Add}, {"-", Op::Sub}, {"or", Op::Or}}); }

    TExprPtr Term()
    {
        return Chain(&Parser::Factor,
                     {{"*", Op::Mul}, {"/", Op::Div}, {"div", Op::IntDiv}, {"mod", Op::Mod}, {"and", Op::And}});
    }

    // Signs and "not" apply to the next factor alone: "not a = b" means (not a) = b, and "-2 * 3"
    // negates the 2 first. The recursion allows repeated signs.
    TExprPtr Factor()
    {
        if (TakeWord(QStringLiteral("not")))
            return Node(Op::Not, {Factor()});
        if (Take(QStringLiteral("-")))
            return Node(Op::Neg, {Factor()});
        if (Take(QStringLiteral("+")))
            return Factor();
        return Primary();
    }

    QString QuotedText(QChar quote)
    {
        // at the opening quote; a doubled quote stands for one
        QString out;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size())
                Fail(QStringLiteral("字符串没有结束"));
            const QChar c = m_text[m_pos++];
            if (c == quote) {
                // Two quotes in a row add one and reading goes on, so 'It''s' gives It's. A single
                // quote ends the text, with m_pos already behind it.
                if (m_pos < m_text.size() && m_text[m_pos] == quote) {
                    out += quote;
                    ++m_pos;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }

    // Reads a name without blanks and raises when there is none, so a stray character or a missing
    // operand is reported here. Names with blanks can be used in angle brackets or as the whole of
    // a bracketed piece.
    QString Name()
    {
        SkipBlanks();
        const int start = m_pos;
        while (m_pos < m_text.size() && IsNameChar(m_text[m_pos]))
            ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('#'))
            ++m_pos; // Page#, TotalPages#, Line#
        if (m_pos == start)
            Fail(m_pos < m_text.size() ? QStringLiteral("无法识别 \"%1\"").arg(m_text.mid(m_pos))
                                       : QStringLiteral("表达式不完整"));
        return m_text.mid(start, m_pos - start);
    }

    TExprPtr Number()
    {
        const int start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
            ++m_pos;
        const QString digits = m_text.mid(start, m_pos - start);
        // Without a point the number is an integer. With one it becomes Money and not a floating
        // value, so 0.1 + 0.2 is computed in fixed point.
        if (!digits.contains(QLatin1Char('.')))
            return Constant(TReportValue(static_cast<qint64>(digits.toLongLong())));
        Money m;
        if (!Money::TryParse(digits, m))
            Fail(QStringLiteral("无法识别的数字 \"%1\"").arg(digits));
        return Constant(TReportValue(m));
    }

    // name."field" after the name was read
    TExprPtr FieldOf(const QString &dataset)
    {
        // Primary calls this only after seeing a point directly followed by a quote.
        Expect(QStringLiteral("."));
        SkipBlanks();
        if (m_pos >= m_text.size() || m_text[m_pos] != QLatin1Char('"'))
            Fail(QStringLiteral("数据集 %1 后缺少字段名").arg(dataset));
        const QString field = QuotedText(QLatin1Char('"'));
        return Node(Op::Field, {}, m_names.FieldIndex(dataset, field));
    }

    // The order sets who wins: report variable, system value, then True or False. An unknown name
    // raises, so a misspelling shows up at compile time and not in the printed report.
    TExprPtr NameValue(const QString &name)
    {
        const int variable = m_names.VariableIndex(name);
        if (variable >= 0)
            return Node(Op::Variable, {}, variable);
        const auto system = SystemNames().constFind(name.toUpper());
        if (system != SystemNames().constEnd())
            return Node(Op::System, {}, static_cast<int>(*system));
        if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return Constant(TReportValue(true));
        if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return Constant(TReportValue(false));
        Fail(QStringLiteral("未知的名称 %1").arg(name));
    }

    // <frxDBDataset1."field">, <Variable>, <Page#>
    TExprPtr Angle()
    {
        // m_pos is already behind the "<". The first ">" ends the reference, wherever it stands,
        // so a field name in this form cannot contain one.
        const int close = static_cast<int>(m_text.indexOf(QLatin1Char('>'), m_pos));
        if (close < 0)
            Fail(QStringLiteral("缺少 \">\""));
        const QString inner = m_text.mid(m_pos, close - m_pos).trimmed();
        const int quote = static_cast<int>(inner.indexOf(QLatin1String(".\"")));
        // A dataset name must stand before the point. Anything that is not of this form is looked
        // up as one name, blanks included.
        if (quote > 0 && inner.endsWith(QLatin1Char('"'))) {
            const QString dataset = inner.left(quote).trimmed();
            // Drops the point, the opening quote and the closing quote. For DS."Amount" the size
            // is 11 and quote is 2, so mid(4, 6) gives Amount.
            QString field = inner.mid(quote + 2, inner.size() - quote - 3);
            field.replace(QLatin1String("\"\""), QLatin1String("\""));
            m_pos = close + 1;
            return Node(Op::Field, {}, m_names.FieldIndex(dataset, field));
        }
        m_pos = close + 1;
        return NameValue(inner);
    }

    // Entered with "(" already taken. Whether a lone word is a band or a value depends on the
    // function, so such words are set aside first and interpreted after the whole list is read.
    TExprPtr Call(const QString &name)
    {
        // args and bare run in parallel: for each argument either args[k] is set and bare[k] is
        // empty, or args[k] is null and bare[k] holds the word.
        std::vector<TExprPtr> args;
        std::vector<QString> bare; // an argument that is only a name (a band of an aggregate)
        if (!Take(QStringLiteral(")"))) {
            do {
                SkipBlanks();
                const int start = m_pos;
                while (m_pos < m_text.size() && IsNameChar(m_text[m_pos]))
                    ++m_pos;
                const QString word = m_text.mid(start, m_pos - start);
                // A word counts as bare when a comma or parenthesis follows directly and it is
                // neither a variable, a system name nor a number. True and False land here too and
                // are resolved further down.
                if (!word.isEmpty() && (Peek(QStringLiteral(",")) || Peek(QStringLiteral(")")))
                    && m_names.VariableIndex(word) < 0 && !word[0].isDigit()
                    && !SystemNames().contains(word.toUpper())) {
                    bare.push_back(word);
                    args.push_back(nullptr);
                } else {
                    // Goes back to the start of the argument, because the word just read may be
                    // the beginning of a longer expression such as "Price * 2".
                    m_pos = start;
                    bare.emplace_back();
                    args.push_back(Expression());
                }
            } while (Take(QStringLiteral(",")));
            Expect(QStringLiteral(")"));
        }
        const QString upper = name.toUpper();
        const auto aggregate = AggregateNames().constFind(upper);
        if (aggregate != AggregateNames().constEnd()) {
            // SUM(expr, Band[, flags]); COUNT(Band[, flags])
            const bool isCount = *aggregate == TAggregateFunc::Count;
            // Position of the band: SUM(x, Band) has it second, COUNT(Band) first. One more
            // argument, the flags, may follow it.
            const size_t bandAt = isCount ? 0 : 1;
            if (args.size() < bandAt + 1 || args.size() > bandAt + 2 || bare[bandAt].isEmpty()
                || (!isCount && !args[0]))
                Fail(QStringLiteral("%1 的参数应为 (表达式, 数据带[, 选项])").arg(name));
            int flags = 0;
            if (args.size() == bandAt + 2) {
                // The flags are handed to the resolver now, while nothing can be evaluated yet, so
                // they have to be a literal. "-1" is refused as well, since it parses to a Neg
                // node.
                if (!args[bandAt + 1] || args[bandAt + 1]->op != Op::Constant)
                    Fail(QStringLiteral("%1 的选项应为数字").arg(name));
                flags = static_cast<int>(args[bandAt + 1]->value.ToInteger());
            }
            // The argument's tree goes to the resolver and is not kept in this node. Evaluating
            // the node only asks the context for the slot's result.
            const int slot = m_names.AddAggregate(*aggregate, isCount ? nullptr : args[0], bare[bandAt], flags);
            return Node(Op::Aggregate, {}, slot);
        }
        const auto function = Functions().constFind(upper);
        if (function == Functions().constEnd())
            Fail(QStringLiteral("未知的函数 %1").arg(name));
        // For an ordinary function no argument may stay null, since CallFunction dereferences
        // them. This is where True and False turn into constants.
        for (size_t k = 0; k < args.size(); ++k)
            if (!args[k])
                args[k] = NameValue(bare[k]); // raises for the unknown name
        // CallFunction indexes args without a check of its own and relies on this one.
        if (static_cast<int>(args.size()) != function->second)
            Fail(QStringLiteral("函数 %1 需要 %2 个参数").arg(name).arg(function->second));
        return Node(Op::Call, std::move(args), static_cast<int>(function->first));
    }

    TExprPtr Primary()
    {
        SkipBlanks();
        if (m_pos >= m_text.size())
            Fail(QStringLiteral("表达式不完整"));
        const QChar c = m_text[m_pos];
        if (c == QLatin1Char('(')) {
            ++m_pos;
            TExprPtr e = Expression();
            Expect(QStringLiteral(")"));
            return e;
        }
        if (c == QLatin1Char('\''))
            return Constant(TReportValue(QuotedText(c)));
        if (c.isDigit())
            return Number();
        // At the start of an operand "<" opens a reference; after an operand Expression takes it
        // as "less than". That is how "<A> < <B>" can be told apart.
        if (c == QLatin1Char('<')) {
            ++m_pos;
            return Angle();
        }
        const QString name = Name();
        // The quote is part of the test, so only a point followed by a quoted name makes a field.
        if (Peek(QStringLiteral(".\"")))
            return FieldOf(name);
        if (Take(QStringLiteral("(")))
            return Call(name);
        return NameValue(name);
    }

    QString m_text;
    int m_pos = 0;
    TNameResolver &m_names;
};

// Arithmetic keeps money exact: any money or integer pair stays fixed-point.
TReportValue Arithmetic(Op op, const TReportValue &a, const TReportValue &b)
{
    // Only "+" joins text, and one text operand is enough: 'No. ' + 5 is a joined text, not a sum.
    if (op == Op::Add && (a.IsText() || b.IsText()))
        return a.ToText() + b.ToText();
    // One floating operand makes the whole operation floating. div and mod are left out and go
    // through Money below.
    if ((a.IsFloat() || b.IsFloat()) && op != Op::IntDiv && op != Op::Mod) {
        const double x = a.ToFloat(), y = b.ToFloat();
        switch (op) {
        case Op::Add: return x + y;
        case Op::Sub: return x - y;
        case Op::Mul: return x * y;
        // A zero divisor gives 0, so a row with an empty quantity does not put infinity on the
        // page.
        default: return y == 0 ? TReportValue(0.0) : TReportValue(x / y);
        }
    }
    // "/" is excluded so that 7 / 2 gives 3.5 through Money, while 7 div 2 gives 3. div cuts
    // toward zero: -7 div 2 is -3.
    if (a.IsInteger() && b.IsInteger() && op != Op::Div) {
        const qint64 x = a.ToInteger(), y = b.ToInteger();
        switch (op) {
        case Op::Add: return x + y;
        case Op::Sub: return x - y;
        case Op::Mul: return x * y;
        case Op::IntDiv: return y == 0 ? qint64(0) : x / y;
        default: return y == 0 ? qint64(0) : x % y;
        }
    }
    const Money x = a.ToMoney(), y = b.ToMoney();
    switch (op) {
    case Op::Add: return x + y;
    case Op::Sub: return x - y;
    case Op::Mul: return x * y;
    case Op::Div: return x / y;
    // Both sides carry the same scale of 10000 units to one, so it cancels out: 7.5 div 2 is 75000
    // / 20000 = 3. mod keeps the scale: 75000 % 20000 = 15000 units, which is 1.5.
    case Op::IntDiv: return y.IsZero() ? qint64(0) : static_cast<qint64>(x.Units() / y.Units());
    default: return y.IsZero() ? Money() : Money::FromUnits(x.Units() % y.Units());
    }
}

// Only the sign of the result has meaning. Two numbers compare as numbers whatever their kinds, so
// integer 2 equals 2.0. Two booleans put False before True. Any other pair compares as text, with
// case: '10' comes before '9'.
int Compare(const TReportValue &a, const TReportValue &b)
{
    if (a.IsNumber() && b.IsNumber()) {
        if (a.IsFloat() || b.IsFloat())
            return a.ToFloat() < b.ToFloat() ? -1 : (a.ToFloat() > b.ToFloat() ? 1 : 0);
        const Money x = a.ToMoney(), y = b.ToMoney();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.IsBool() && b.IsBool())
        return int(a.ToBool()) - int(b.ToBool());
    return a.ToText().compare(b.ToText());
}

// Arguments are evaluated when a case asks for them, not beforehand. An argument asked for twice
// would be evaluated twice, which is why Abs keeps its value in a local.
TReportValue CallFunction(Func f, const std::vector<TExprPtr> &args, TEvalContext &c)
{
    auto arg = [&](size_t k) { return Evaluate(*args[k], c); };
    switch (f) {
    case Func::FormatFloat: return FormatFloatPattern(arg(0).ToText(), arg(1).ToMoney());
    case Func::FormatDateTime: {
        const QDateTime dt = arg(1).ToDateTime();
        // A value that is no valid date prints as empty text.
        return dt.isValid() ? FormatDateTimePattern(arg(0).ToText(), dt) : QString();
    }
    case Func::Format: return FormatPrintf(arg(0).ToText(), arg(1));
    // Only the chosen branch is evaluated.
    case Func::IIF: return arg(0).ToBool() ? arg(1) : arg(2);
    case Func::Copy: {
        const QString s = arg(0).ToText();
        // Positions count from 1: Copy('abcdef', 2, 3) is mid(1, 3), "bcd". A start below 1 is
        // taken as 1. A negative length has to become 0, because mid() reads it as "up to the
        // end".
        const qint64 from = std::max<qint64>(1, arg(1).ToInteger());
        return s.mid(from - 1, std::max<qint64>(0, arg(2).ToInteger()));
    }
    case Func::Trim: return arg(0).ToText().trimmed();
    case Func::UpperCase: return arg(0).ToText().toUpper();
    case Func::LowerCase: return arg(0).ToText().toLower();
    case Func::Length: return static_cast<qint64>(arg(0).ToText().size());
    case Func::IntToStr: return QString::number(arg(0).ToInteger());
    case Func::FloatToStr: return TReportValue(arg(0).ToMoney()).ToText();
    case Func::StrToFloat: return arg(0).ToMoney();
    // The text sought comes first and the result counts from 1: Pos('c', 'abc') is 3. indexOf
    // returns -1 when nothing is found, so the result is then 0.
    case Func::Pos: return static_cast<qint64>(arg(1).ToText().indexOf(arg(0).ToText()) + 1);
    case Func::DateToStr: {
        const QDateTime dt = arg(0).ToDateTime();
        return dt.isValid() ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    case Func::Abs: {
        const TReportValue v = arg(0);
        if (v.IsFloat())
            return std::abs(v.ToFloat());
        // Whatever is not floating comes back as Money, integers included.
        const Money m = v.ToMoney();
        return m < Money() ? -m : m;
    }
    // After rounding the units are a multiple of 10000, so the division is exact: 2.7 becomes
    // 30000 units and then 3.
    case Func::Round: return static_cast<qint64>(arg(0).ToMoney().Rounded(0).Units() / 10000);
    }
    // Reached only by a value that has no case above.
    return TReportValue();
}

} // namespace

// Recursive and without state of its own: the same tree can be evaluated again for the next row,
// and what changes comes from the context.
TReportValue Evaluate(const TExprNode &n, TEvalContext &c)
{
    switch (n.op) {
    case Op::Constant: return n.value;
    case Op::Field: return c.Field(n.index);
    case Op::Variable: return c.Variable(n.index);
    case Op::System: return c.System(static_cast<TSystemValue>(n.index));
    case Op::Aggregate: return c.Aggregate(n.index);
    case Op::Call: return CallFunction(static_cast<Func>(n.index), n.args, c);
    case Op::Neg: {
        // Negation keeps the kind of number, so a negated integer can still take part in integer
        // arithmetic.
        const TReportValue v = Evaluate(*n.args[0], c);
        if (v.IsFloat())
            return -v.ToFloat();
        if (v.IsInteger())
            return -v.ToInteger();
        return -v.ToMoney();
    }
    case Op::Not: return !Evaluate(*n.args[0], c).ToBool();
    // The right side is evaluated only if the left one does not settle the result. Both operators
    // give a boolean whatever their operands were.
    case Op::And: return Evaluate(*n.args[0], c).ToBool() && Evaluate(*n.args[1], c).ToBool();
    case Op::Or: return Evaluate(*n.args[0], c).ToBool() || Evaluate(*n.args[1], c).ToBool();
    case Op::Eq: return Compare(Evaluate(*n.args[0], c), Evaluate(*n.args[1], c)) == 0;
    case Op::Ne: return Compare(Evaluate(*n.args[0], c), Evaluate(*n.args[1], c)) != 0;
    case Op::Lt: return Compare(Evaluate(*n.args[0], c), Evaluate(*n.args[1], c)) < 0;
    case Op::Gt: return Compare(Evaluate(*n.args[0], c), Evaluate(*n.args[1], c)) > 0;
    case Op::Le: return Compare(Evaluate(*n.args[0], c), Evaluate(*n.args[1], c)) <= 0;
    case Op::Ge: return Compare(Evaluate(*n.args[0], c), Evaluate(*n.args[1], c)) >= 0;
    // Add, Sub, Mul, Div, IntDiv and Mod. Both sides are always evaluated.
    default: return Arithmetic(n.op, Evaluate(*n.args[0], c), Evaluate(*n.args[1], c));
    }
}

// Raises TExprError for bad text. Each aggregate in the text calls AddAggregate, so compiling the
// same text twice registers it twice.
TExprPtr CompileExpression(const QString &text, TNameResolver &names)
{
    return Parser(text, names).ParseAll();
}

namespace {

// The end of a bracketed expression starting after '[': nested brackets and quoted texts
// inside it are skipped. -1 when it never closes.
int ClosingBracket(const QString &text, int from)
{
    // Starts at 1 for the bracket the caller has already passed.
    int depth = 1;
    QChar quote;
    for (int k = from; k < text.size(); ++k) {
        const QChar c = text[k];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        // Either quote opens a stretch that only the same quote ends, so the "]" in [IIF(a, ']',
        // '')] does not close the expression. A doubled quote closes and reopens at once, which
        // comes out right.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(']') && --depth == 0)
            return k;
    }
    return -1;
}

// " #n0.00" or " #dyyyy-mm-dd" at the top level of an expression (outside quotes).
int FormatMark(const QString &expr)
{
    QChar quote;
    for (int k = 0; k + 1 < expr.size(); ++k) {
        const QChar c = expr[k];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        // The blank before "#" tells a format from names such as Page#, and the letter after it
        // must be n or d. In "Total #n0.00" the mark is at 6.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('#') && k > 0 && expr[k - 1].isSpace()
                 && QStringLiteral("nNdD").contains(expr[k + 1]))
            return k;
    }
    return -1;
}

} // namespace

// A quick test for an opening bracket only. Text with an unclosed one also passes, and CompileText
// then raises.
bool HasExpressions(const QString &text)
{
    return text.contains(QLatin1Char('['));
}

// Each part is a literal followed by an expression; only a last part may have no expression. "Sum:
// [x] pcs" gives "Sum: " with x, then " pcs" alone.
std::vector<TTextPart> CompileText(const QString &text, TNameResolver &names)
{
    std::vector<TTextPart> parts;
    int pos = 0;
    QString literal;
    while (pos < text.size()) {
        const int open = static_cast<int>(text.indexOf(QLatin1Char('['), pos));
        if (open < 0)
            break;
        const int close = ClosingBracket(text, open + 1);
        if (close < 0)
            throw TExprError(QStringLiteral("\"[\" 没有对应的 \"]\""));
        literal += text.mid(pos, open - pos);
        TTextPart part;
        part.literal = literal;
        literal.clear();
        QString body = text.mid(open + 1, close - open - 1);
        // Taken before the format is cut off, so source holds everything between the brackets.
        part.source = body;
        const int mark = FormatMark(body);
        if (mark >= 0) {
            // Skips the "#" itself: "x #n0.00" leaves the format "n0.00" and the expression "x".
            part.format = body.mid(mark + 1).trimmed();
            body = body.left(mark);
        }
        const QString trimmed = body.trimmed();
        // A variable's name may hold blanks; the whole text naming one is that variable.
        const int variable = names.VariableIndex(trimmed);
        // Has to come before parsing, which would stop at the first blank in such a name or read a
        // sign in it as an operator.
        if (variable >= 0) {
            auto node = std::make_shared<TExprNode>();
            node->op = Op::Variable;
            node->index = variable;
            part.expr = node;
        } else {
            part.expr = CompileExpression(trimmed, names);
        }
        parts.push_back(std::move(part));
        pos = close + 1;
    }
    literal += text.mid(pos);
    // Text that ends with an expression gets no empty tail, but empty text still yields one part,
    // so the result is never empty.
    if (!literal.isEmpty() || parts.empty()) {
        TTextPart tail;
        tail.literal = literal;
        parts.push_back(std::move(tail));
    }
    return parts;
}

// Clears what was gathered and leaves func, so the same state can serve the next group.
void TAggregateState::Reset()
{
    sum = Money();
    count = 0;
    extreme = TReportValue();
}

void TAggregateState::Add(const TReportValue &value)
{
    // Counted before the comparison below, which relies on count being 1 for the first value. Each
    // call counts, whatever the value is.
    ++count;
    if (func == TAggregateFunc::Sum || func == TAggregateFunc::Avg) {
        sum += value.ToMoney();
    } else if (func == TAggregateFunc::Min || func == TAggregateFunc::Max) {
        // The first value is taken as it is, because extreme is still empty and comparing with it
        // would mean nothing.
        if (count == 1 || (func == TAggregateFunc::Min ? Compare(value, extreme) < 0 : Compare(value, extreme) > 0))
            extreme = value;
    }
}

// Changes nothing, so it can be read in the middle of a run. With no values Avg, Min and Max give
// a zero amount, which for Avg also avoids dividing by zero. The average of 1 and 2 is 1.5, since
// both sides of the division are Money.
TReportValue TAggregateState::Result() const
{
    switch (func) {
    case TAggregateFunc::Sum: return sum;
    case TAggregateFunc::Avg: return count == 0 ? Money() : sum / Money::FromInt(count);
    case TAggregateFunc::Count: return count;
    default: return count == 0 ? TReportValue(Money()) : extreme;
    }
}
