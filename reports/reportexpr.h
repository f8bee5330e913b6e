#pragma once

// The expressions of a template's texts: "[frxDBDataset1."bName"]", "[BeginDate]",
// "[SUM(<frxDBDataset1."x">,MasterData1)]", "[Page#] / [TotalPages#]", "[FormatFloat('0.00',x)]".
// A text is compiled once against the report's names and then evaluated per row.

#include "reports/reportvalue.h"

#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

// A fault of one expression; the report adds the file and the object.
class TExprError : public std::runtime_error {
public:
    explicit TExprError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString Text() const { return m_text; }

private:
    QString m_text;
};

enum class TSystemValue { Date, Time, Now, Page, TotalPages, Line };
enum class TAggregateFunc { Sum, Avg, Min, Max, Count };

struct TExprNode;
using TExprPtr = std::shared_ptr<const TExprNode>;

// What an expression reads while it is evaluated.
class TEvalContext {
public:
    virtual ~TEvalContext() = default;
    virtual TReportValue Field(int index) const = 0;
    virtual TReportValue Variable(int index) = 0;
    virtual TReportValue System(TSystemValue which) const = 0;
    virtual TReportValue Aggregate(int slot) const = 0;
};

// What names mean while an expression is compiled; each call throws TExprError for a name
// the report does not know.
class TNameResolver {
public:
    virtual ~TNameResolver() = default;
    virtual int FieldIndex(const QString &dataset, const QString &field) = 0;
    virtual int VariableIndex(const QString &name) = 0; // -1: no such variable
    virtual int AddAggregate(TAggregateFunc func, TExprPtr argument, const QString &band, int flags) = 0;
};

TExprPtr CompileExpression(const QString &text, TNameResolver &names);
TReportValue Evaluate(const TExprNode &node, TEvalContext &context);

// A template text cut into literal pieces and bracketed expressions.
struct TTextPart {
    QString literal; // the text before the expression
    QString source;  // the expression as written, for errors
    QString format;  // an inline format after " #": "n0.00", "d yyyy-mm-dd"
    TExprPtr expr;   // null: only the literal
};
std::vector<TTextPart> CompileText(const QString &text, TNameResolver &names);
// Whether a text holds a bracket at all (an unclosed one is a fault of the text).
bool HasExpressions(const QString &text);

// A running total of one aggregate call.
struct TAggregateState {
    TAggregateFunc func = TAggregateFunc::Sum;
    TExprPtr argument;
    QString band;
    int flags = 0; // 2: running total, never reset by its band
    Money sum;
    qint64 count = 0;
    TReportValue extreme;

    void Reset();
    void Add(const TReportValue &value);
    TReportValue Result() const;
};
