#pragma once

#include "dbtool/firewall.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

// The rule dialog, "新增防火墙规则" or "修改防火墙规则".
class TFireWallRuleDialog : public QDialog {
    Q_OBJECT
public:
    // `index` -1 appends a new rule to `list`, otherwise edits that rule.
    TFireWallRuleDialog(TGZList &list, int index, QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;            // name
    QComboBox *AddressKindCombo = nullptr; // IP / MAC
    QComboBox *RuleActionCombo = nullptr;  // 拦截 / 允许
    QLineEdit *Edit2 = nullptr;            // start address
    QLineEdit *Edit3 = nullptr;            // end address
    QPushButton *SaveButton = nullptr;

private:
    void Save();
    TGZList &m_list;
    int m_index;
};

// The page "网盾": the rule list in priority order, the local computer switch and the
// address tests.
class TFireWallPage : public QWidget {
    Q_OBJECT
public:
    TFireWallPage(const QString &configFile, QWidget *parent = nullptr);

    // LoadFireWall of the file used last (at first the program folder's Config.ini).
    void ShowPage();
    TGZList &Rules() { return m_list; }

    void AddRule();
    void EditRule(int index);
    void DeleteRule(int index);
    void MoveRule(int index, bool up);
    void TestIP();
    void TestMAC();

    QTreeWidget *List() const { return m_view; }
    QCheckBox *LocalLinkBox() const { return m_localLink; }
    QPushButton *TestIPButton() const { return m_testIP; }
    QPushButton *TestMACButton() const { return m_testMAC; }
    QMenu *Menu() const { return m_menu; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Check = std::optional<QString> (TGZList::*)(const QString &) const;
    void TestAddress(const QString &prompt, Check check, const QString &formatError);
    void Fill();
    int Selected() const;
    void OpenDialog(int index);

    QString m_configFile;
    TGZList m_list;
    QTreeWidget *m_view;
    QCheckBox *m_localLink;
    QPushButton *m_testIP;
    QPushButton *m_testMAC;
    QMenu *m_menu;
};
