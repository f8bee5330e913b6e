#pragma once

// The member picker of the top-up and transfer forms: an edit whose drop-down panel lists the
// members found by the rule of SearchCustomers (number, name or quick code containing the
// search text), with a search edit, "确定" and "取消".
//
// Dropping the panel down reads the members and lists them all (the first 500, when there are
// more). Typing in the search edit searches again among the members read, so each keystroke is
// answered at once even among tens of thousands. Enter in the picker reads the members afresh
// and copies its text into the search edit; Enter there (or in the picker) then selects the
// text when nobody is found, picks the one member found, or moves to the grid (the panel
// dropped down) when several are. Enter or a double-click in the grid, or "确定", picks the
// focused member; "取消" closes the panel. A picked member's name stays in the picker.

#include "controls/kwbuttonedit.h"
#include "foundation/housegrid.h"
#include "core/sqlhelper.h"
#include "service/memberrecords.h"

class TKWButton;
class TKWEdit;

class TMemberPicker : public TKWPopupEdit {
    Q_OBJECT
public:
    // `columns`: the grid's columns (fields of SearchCustomers); `searchCaption` the caption of
    // the search edit; `gridName` names the grid's stored layout.
    TMemberPicker(const QList<TGridColumn> &columns, const QString &searchCaption, const QString &gridName,
                  QWidget *parent = nullptr);

    QWidget *Panel = nullptr;
    TKWEdit *KWEdit1 = nullptr; // the search edit
    THouseGrid *Grid = nullptr;
    TKWButton *KWButton3 = nullptr; // 确定
    TKWButton *KWButton4 = nullptr; // 取消

    // Reads the members from the database (SearchCustomers with no text).
    void Reload();
    // Lists the members read (read first when they were not yet) that the trimmed text finds;
    // returns how many are listed.
    int Search(const QString &text);
    // Picks the grid's focused member, if any.
    void PickFocused();
    // Enter in the picker: reads the members afresh and looks its text up.
    void LookUp();
    // The card lookup of the checkout: the mobile number and the inner number are searched
    // too, a single hit is taken as it is typed, and in the search edit Up and Down walk the
    // hits and Enter takes the current one.
    void SetCardLookup(bool on) { m_cardLookup = on; }

signals:
    void Picked(const TMemberSummary &member);

protected:
    void ExtraButtonClick() override;
    bool KeyDown(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The rule of Enter after a search: nobody, one member, several.
    void TakeSearchResult(QLineEdit *typedIn, int found);
    void Pick(int sourceRow);

    TQuery m_all;                // every member, as read
    TQuery m_rows;               // those listed
    QList<QStringList> m_plain;  // number and name of each member
    QList<QStringList> m_phones; // mobile and inner number, searched by a card lookup
    QStringList m_codes;
    bool m_loaded = false;
    bool m_cardLookup = false;
};
