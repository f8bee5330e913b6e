#pragma once

// The member levels: the list `TMemberLevelsForm` and the level dialog `TMemberLevelDialog`, which
// binds a level to a discount scheme.

#include "members/memberlistpage.h"

class TKWButton;
class TKWComboBox;
class TKWEdit;

class TMemberLevelDialog : public TEditDialog {
    Q_OBJECT
public:
    explicit TMemberLevelDialog(QWidget *parent = nullptr);

    TEditKind EditMode = TEditKind::Add;
    QString LevelId; // drawn when shown in add mode; the saved level's code after OK

    TKWEdit *KWEdit1 = nullptr;         // 会员级别
    TKWComboBox *KWComboBox1 = nullptr; // 优惠方案: name & scheme code
    TKWButton *btnAddAgio = nullptr;    // adds a scheme

    // Selects the scheme whose name is `name`; none when no entry has it.
    void SelectScheme(const QString &name);
    // Opens the scheme dialog in add mode; after OK its scheme is listed and selected.
    void AddSchemeClick();

protected:
    bool Save() override;
    void showEvent(QShowEvent *event) override;

private:
    void FillSchemes();
};

class TMemberLevelsForm : public TMemberListPage {
    Q_OBJECT
public:
    explicit TMemberLevelsForm(QWidget *parent = nullptr);

    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;

protected:
    void OpenRows(TQuery &query) override;
};
