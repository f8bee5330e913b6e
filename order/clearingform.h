#pragma once

// The terminal's closing form: the shift hand-over of the logged-in operator and the day close,
// each summing the takings of its time window.

#include "touch/touchform.h"
#include "touchcore/orderclearing.h"

class TKWTouchButton;
class TKWTouchGrid;

// What the closing form closes.
enum class TClearingKind { HandOver, DayClose };

// Shows the closing form modally for `kind`; the caller has tested the right.
void ShowClearing(TClearingKind kind);

class TClearingForm : public TTouchForm {
    Q_OBJECT
public:
    explicit TClearingForm(TClearingKind kind, QWidget *parent = nullptr);

    // The figures of the window up to now, in the grid (on show).
    void FillFigures();
    // The hand-over receipt of the figures shown.
    void PrintHandOver();
    // "交班": the HandOver row of the figures on the screen, the log line, the operator logged out;
    // the form closes. When the open shift took a settlement since the screen read it (the
    // operator's at another terminal), the screen shows the new figures and asks first; declined,
    // nothing is stored and the form stays.
    void ChangeWork();
    // "日结": the day closed with the figures on the screen, the log line; the form closes. When
    // the open day took a row since the screen read it (a settlement at another station), the
    // screen shows the new figures and asks first; declined, nothing is closed and the form
    // stays.
    void DayClosing();

    TClearingKind Kind;
    TClearingFigures Figures;
    TKWTouchGrid *grd_Sums = nullptr;
    TKWTouchButton *bt_ChangeWork = nullptr;
    TKWTouchButton *bt_Print = nullptr;
    TKWTouchButton *bt_Exit = nullptr;
    TKWTouchButton *bt_Prior = nullptr;
    TKWTouchButton *bt_Next = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The grid of `Figures`.
    void ShowFigures();
    // Whether the figures on the screen are the open shift's: true when it holds the settlements
    // shown, else after the new figures are on the screen and the person confirmed them.
    bool ShownShiftConfirmed();
    void addRow(const QString &a, const QString &b, const QString &c, const QString &d);
    void log(const char *key);
    bool m_filled = false;
};
