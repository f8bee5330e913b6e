#pragma once

// The name dialog: one name (and, for exchange goods, a points figure) of a department, a duty
// or an exchange goods, added or modified by its mode.

#include "foundation/baseform.h"

class QGroupBox;
class QLabel;
class TKWButton;
class TKWEdit;
class TKWIntEdit;

class TNameDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TNameDialog(QWidget *parent = nullptr);

    // 21/22 add/modify department, 31/32 duty, 41/42 exchange goods.
    int EditMode = 0;
    QString EditId;

    QGroupBox *GroupBox1 = nullptr;
    QLabel *lblName = nullptr;
    TKWEdit *KWEdit1 = nullptr; // the name
    QLabel *lblIntegral = nullptr;
    TKWIntEdit *KWIntEdit1 = nullptr; // 所需积分数
    TKWButton *btnOK = nullptr;
    TKWButton *btnCancel = nullptr;

    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// The mode's table, key and name column, window, group and edit captions, and empty-name
// message; false for a mode outside the table.
struct TNameDialogMode {
    QString Table, Key, NameField, Caption, Group, Edit, EmptyText;
    bool Points = false;
    bool Adds = false;
};
bool NameDialogMode(int mode, TNameDialogMode &out);
// What stops a save in the mode: the empty-name message, for an exchange goods the points
// message (an exchange costs more than 0 points); empty when it may be saved.
QString NameDialogFault(const TNameDialogMode &mode, const QString &name, int points);
inline const QString kNoPointsText = QStringLiteral("所需积分必须大于0！");
// Writes the name in the mode (a new three-digit key for an add); returns the key. Throws
// ERefused with NameDialogFault's text when that refuses it.
QString SaveNameDialog(int mode, const QString &id, const QString &name, int points);
