#pragma once

// What each button of the back office opens and the right it tests first: the top bar and the
// four navigation frames, as tables. The forms come from the shared form registry by class
// name; one that is not registered passes its right test and then says it is not available.

#include <QList>
#include <QString>

class TFormTabs;

enum class TOfficeRight { None, Member, Stock, Report, Settings };

struct TOfficeEntry {
    QString Button; // the button's name in its bar or frame
    QString Title;  // the button's title; the tip of a missing form names it
    TOfficeRight Right = TOfficeRight::None;
    int Position = 0; // in the rights string of `Right`
    QString ClassName;
    QString FormName;             // hosted in a tab under this name; empty: shown modally
    bool ShowCloseButton = false; // the hosted form's own close button KWPNGButton8 is shown
};

const QList<TOfficeEntry> &TopBarEntries();
const QList<TOfficeEntry> &MemberEntries();
const QList<TOfficeEntry> &StockEntries();
const QList<TOfficeEntry> &SettingsEntries();
const QList<TOfficeEntry> &ReportEntries();
// The hidden "商品销售排行" button of the business-query frame.
const TOfficeEntry &GoodsSellSortEntry();

// The right test of the logged-in operator for the entry.
bool HasEntryRight(const TOfficeEntry &entry);
// A refused right: "权限不足，请联系管理员！" and nothing opens. Else the form opens in its tab
// of `tabs` (or the tab is activated) or modally.
void RunOfficeEntry(const TOfficeEntry &entry, TFormTabs &tabs);
