#pragma once

// What the supplier and depot lists and their edit dialogs share.

#include <QString>

class QFormLayout;
class QMenu;
class QVBoxLayout;
class QWidget;
class TEditDialog;
class TKWMemo;
class TListPage;

// Between the two characters of a menu entry.
inline const QString kMenuSpacing = QStringLiteral("         ");

// The dialog's fields inside a group box captioned `title`.
void GroupMasterFields(TEditDialog *dialog, QVBoxLayout *body, QFormLayout *fields, const QString &title);
// The note field "KWMemo1".
TKWMemo *MasterMemoField(QWidget *parent);
// "设置显示列" first, then the standard entries with the list's spacing.
void StockListMenu(TListPage *page, QMenu *menu);
