#pragma once

// HallDesk's report centre "报表查询": a navigation page of one button per report form, each
// testing its report right and opening its form in a closable tab, one tab per form.

#include "foundation/baseform.h"
#include "service/settlementundo.h"

#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QString>

class QTabWidget;
class TFormTabs;

struct TReportButton {
    int Row = 0;    // 1-based
    int Column = 0; // 1-based
    QString Title;  // the form's caption
    QString ClassName;
    int Right = 0; // position in the report rights
    QString FormName() const { return ClassName.mid(1); }
};

// The buttons in screen order.
const QList<TReportButton> &ReportCentreButtons();

// A navigation button: its picture carries its title.
class TAdvShapeButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TAdvShapeButton(const QString &title, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(138, 42); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

class TReportCentre : public TBaseForm {
    Q_OBJECT
public:
    explicit TReportCentre(QWidget *parent = nullptr);

    QTabWidget *AdvPageControl1 = nullptr;
    QWidget *pnlButtons = nullptr;
    TFormTabs *Tabs = nullptr;
    // The button of a form class.
    TAdvShapeButton *Button(const QString &className) const;

    void ButtonClick(const TReportButton &button);

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormResize();
    void KeepOnScreen();
};

// Registers "TF_Report" (shown modally) and the report forms' classes, which HallOffice's
// business-query frame opens in its own tabs. `place`: the program they are in, which decides
// where the undo of "结帐单查询" books its reversal.
void RegisterReportForms(TUndoPlace place = TUndoPlace::BackOffice);
