#pragma once

// The templates the programs ship in the program folder's report folder: one manifest of every
// template name the forms use, and the makers that write the default content.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// One column of a list template.
struct TReportColumn {
    QString caption;
    QString field;
    double widthMm = 25;
    bool total = false; // summed in the footer
    QString format;     // "0.00" for amounts; empty: as the value reads
};

// A list template: the title, the period (when BeginDate holds one), column heads repeated on
// every page, a row per record, the totals of summed columns, "第 x 页 共 y 页" at the foot.
// With `heads` it is the template of one document: each (caption, variable) of its head shown
// under the title as the caption and the variable's value, three to a line.
QString MakeListTemplate(const QString &title, const QList<TReportColumn> &columns,
                         const QList<QPair<QString, QString>> &heads = {});

struct TReportTemplate {
    QString name;                  // the file name without ".fr3"
    std::function<QString()> make; // the default content; empty while no caller ships it yet
    QStringList variables;         // what callers set
    QStringList fields;            // the columns of the rows callers bind
    bool Shipped() const { return static_cast<bool>(make); }
};

// Every template name the programs use, shipped or not yet.
const QList<TReportTemplate> &ReportTemplates();
const TReportTemplate *FindReportTemplate(const QString &name);
// Writes every shipped template into `folder`; returns the number written.
int WriteShippedTemplates(const QString &folder);
