/*
 * Shows and edits the engine's firewall rules in a tree, with a rule dialog, a context menu and
 * address tests. The page owns one rule list, and the dialog works on that same list by reference.
 * ShowPage replaces the list with what the file holds and then rebuilds the tree, so a change must
 * reach the file before ShowPage runs or it is lost. Tree rows stand in list order, which lets a
 * row number serve as the rule index throughout.
 */
#include "dbtool/firewallpage.h"

#include "dbtool/dbtooldialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("VSQL");

// The block sign (image 0) and the allow sign (image 1).
QIcon ActionIcon(int action)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (action == gzAllow) {
        p.setPen(QPen(QColor(0x2E, 0x8B, 0x57), 3));
        p.drawLine(3, 8, 7, 12);
        p.drawLine(7, 12, 13, 3);
    } else {
        // Any value other than gzAllow gets the block sign, which matches the dialog, where such a
        // value preselects 拦截.
        p.setPen(QPen(QColor(0xC8, 0x10, 0x10), 2));
        p.drawEllipse(2, 2, 12, 12);
        p.drawLine(4, 12, 12, 4);
    }
    return QIcon(pixmap);
}

} // namespace

TFireWallRuleDialog::TFireWallRuleDialog(TGZList &list, int index, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_list(list), m_index(index)
{
    setWindowTitle(index < 0 ? QStringLiteral("新增防火墙规则") : QStringLiteral("修改防火墙规则"));
    // The dialog is created with new and shown without waiting, so it has to delete itself once
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    auto *form = new QFormLayout(this);
    Edit1 = new QLineEdit(this);
    AddressKindCombo = new QComboBox(this);
    AddressKindCombo->addItems({QStringLiteral("IP"), QStringLiteral("MAC")});
    RuleActionCombo = new QComboBox(this);
    // The order must follow the TGZAction values, because Save stores the combo index directly as
    // ISLJ: 0 is 拦截 (gzBlock), 1 is 允许 (gzAllow).
    RuleActionCombo->addItems({QStringLiteral("拦截"), QStringLiteral("允许")});
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(AddressKindCombo);
    typeRow->addWidget(RuleActionCombo);
    Edit2 = new QLineEdit(this);
    Edit3 = new QLineEdit(this);
    form->addRow(QStringLiteral("规则名称："), Edit1);
    form->addRow(QStringLiteral("规则类型："), typeRow);
    form->addRow(QStringLiteral("开始地址："), Edit2);
    form->addRow(QStringLiteral("结束地址："), Edit3);
    SaveButton = AddSaveCancelRow(this, form);
    connect(SaveButton, &QPushButton::clicked, this, &TFireWallRuleDialog::Save);
    if (index >= 0) {
        const TGZ &r = list.Rules[index];
        Edit1->setText(r.Name);
        AddressKindCombo->setCurrentText(r.GZType == gzIP ? QStringLiteral("IP") : QStringLiteral("MAC"));
        RuleActionCombo->setCurrentIndex(r.ISLJ == gzAllow ? 1 : 0);
        Edit2->setText(r.D1.trimmed());
        Edit3->setText(r.D2.trimmed());
    }
    resize(340, sizeHint().height());
    CentreOnScreen(this);
}

// Only an empty start address is refused here; the form of the addresses isn't checked. The list
// is changed and written to the file before accept, because the accepted signal makes the page
// reread that file.
void TFireWallRuleDialog::Save()
{
    const QString from = Edit2->text().trimmed();
    if (from.isEmpty()) {
        DbToolMessage(this, TPromptKind::WarningBox, kCaption, QStringLiteral("开始地址不能为空"));
        return;
    }
    const QString to = Edit3->text().trimmed();
    TGZ rule{Edit1->text(), AddressKindCombo->currentText() == QLatin1String("IP") ? gzIP : gzMAC,
             RuleActionCombo->currentIndex(), from, to.isEmpty() ? from : to};
    if (m_index < 0)
        m_list.Rules.append(rule);
    else if (m_index < m_list.Rules.size())
        m_list.Rules[m_index] = rule;
    m_list.SaveFireWall();
    accept();
}

TFireWallPage::TFireWallPage(const QString &configFile, QWidget *parent)
    : QWidget(parent), m_configFile(configFile), m_view(new QTreeWidget(this)), m_menu(new QMenu(this))
{
    auto *layout = new QVBoxLayout(this);
    m_view->setRootIsDecorated(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHeaderLabels(
        {QString(), QStringLiteral("ID"), QStringLiteral("协议名称"), QStringLiteral("类型"), QStringLiteral("条件")});
    const int widths[] = {22, 24, 123, 36, 234};
    for (int i = 0; i < 5; ++i)
        m_view->setColumnWidth(i, widths[i]);
    // Mouse presses in an item view arrive at its viewport, not at the view itself, so the filter
    // has to sit there.
    m_view->viewport()->installEventFilter(this);
    layout->addWidget(m_view, 1);
    auto *notes = new QLabel(QStringLiteral("1 没被协议规定的将允许连接\n2 协议越前优先权越大"), this);
    notes->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(notes);
    auto *row = new QHBoxLayout;
    m_localLink = new QCheckBox(QStringLiteral("允许本机连接"), this);
    m_testIP = new QPushButton(QStringLiteral("测试 IP"), this);
    m_testMAC = new QPushButton(QStringLiteral("测试 MAC"), this);
    row->addWidget(m_localLink);
    row->addStretch();
    row->addWidget(m_testIP);
    row->addWidget(m_testMAC);
    layout->addLayout(row);
    // The clicked signal comes from the user alone. With toggled, the setChecked in ShowPage would
    // also trigger a save.
    connect(m_localLink, &QCheckBox::clicked, this, [this](bool checked) {
        m_list.LocalLink = checked;
        m_list.SaveFireWall();
    });
    connect(m_testIP, &QPushButton::clicked, this, &TFireWallPage::TestIP);
    connect(m_testMAC, &QPushButton::clicked, this, &TFireWallPage::TestMAC);

    QAction *edit = m_menu->addAction(QStringLiteral("修改规则..."), this, [this] { EditRule(Selected()); });
    m_menu->addAction(QStringLiteral("添加规则..."), this, &TFireWallPage::AddRule);
    QAction *remove = m_menu->addAction(QStringLiteral("删除规则"), this, [this] { DeleteRule(Selected()); });
    m_menu->addAction(QStringLiteral("上移规则"), this, [this] { MoveRule(Selected(), true); });
    m_menu->addAction(QStringLiteral("下移规则"), this, [this] { MoveRule(Selected(), false); });
    // The state is worked out each time the menu opens, after eventFilter has settled the
    // selection. Without exactly one selected row, editing and deleting are disabled.
    connect(m_menu, &QMenu::aboutToShow, this, [=, this] {
        edit->setEnabled(Selected() >= 0);
        remove->setEnabled(Selected() >= 0);
    });
}

void TFireWallPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ShowPage();
}

// The file name in the list is empty until the first load, so that load uses m_configFile; later
// ones pass an empty path, meaning the file used last. Loading also writes the section back, so
// merely showing the page can touch Config.ini.
void TFireWallPage::ShowPage()
{
    m_list.LoadFireWall(m_list.FileName().isEmpty() ? m_configFile : QString());
    m_localLink->setChecked(m_list.LocalLink);
    Fill();
}

// Clearing the tree drops the selection too; a caller that wants a row selected must set it again
// afterwards. The ID column shows the zero-based list index.
void TFireWallPage::Fill()
{
    m_view->clear();
    for (int n = 0; n < m_list.Rules.size(); ++n) {
        const TGZ &r = m_list.Rules[n];
        auto *item = new QTreeWidgetItem(m_view, {QString(), QString::number(n), r.Name,
                                                  r.GZType == gzIP ? QStringLiteral("IP") : QStringLiteral("MAC"),
                                                  r.D1 + QStringLiteral(" - ") + r.D2});
        item->setIcon(0, ActionIcon(r.ISLJ));
    }
}

// Gives the rule index of the selected row, or -1 when no row or more than one is selected.
int TFireWallPage::Selected() const
{
    const QList<QTreeWidgetItem *> items = m_view->selectedItems();
    return items.size() == 1 ? m_view->indexOfTopLevelItem(items.first()) : -1;
}

// A right click selects the row under the pointer before the menu opens, so the menu actions apply
// to that row. A click on empty space leaves nothing selected, and Selected then gives -1. The
// press is consumed here, so the view doesn't handle it a second time.
bool TFireWallPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
            m_view->clearSelection();
            if (index.isValid())
                m_view->setCurrentIndex(index);
            m_menu->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFireWallPage::AddRule()
{
    OpenDialog(-1);
}

void TFireWallPage::EditRule(int index)
{
    if (index >= 0 && index < m_list.Rules.size())
        OpenDialog(index);
}

// open returns at once, so the result arrives through accepted; a cancelled dialog leaves the page
// as it is. The dialog is window modal, which keeps the user from reordering or deleting rules
// while it holds an index into the list.
void TFireWallPage::OpenDialog(int index)
{
    auto *dialog = new TFireWallRuleDialog(m_list, index, this);
    connect(dialog, &QDialog::accepted, this, &TFireWallPage::ShowPage);
    dialog->open();
}

void TFireWallPage::DeleteRule(int index)
{
    if (index < 0 || index >= m_list.Rules.size())
        return;
    // The question takes the name from the list, so it has to come before removeAt.
    if (!DbToolMessage(this, TPromptKind::Question, kCaption,
                       QStringLiteral("您确认删除规则 \"") + m_list.Rules[index].Name + QStringLiteral("\" 么?")))
        return;
    m_list.Rules.removeAt(index);
    m_list.SaveFireWall();
    ShowPage();
}

// A refused move ends here with the tree and selection untouched.
void TFireWallPage::MoveRule(int index, bool up)
{
    if (!(up ? m_list.MoveRuleUp(index) : m_list.MoveRuleDown(index)))
        return;
    ShowPage();
    // Refilling the tree lost the selection, so it is put on the rule's new row: moving rule 3 up
    // selects row 2, moving it down selects row 4. Repeated moves therefore follow the same rule.
    const int moved = up ? index - 1 : index + 1;
    m_view->setCurrentItem(m_view->topLevelItem(moved));
}

void TFireWallPage::TestIP()
{
    TestAddress(QStringLiteral("IP地址："), &TGZList::CheckIP,
                QStringLiteral("错误的 IP 地址格式!\r或防火墙规则错误!"));
}

void TFireWallPage::TestMAC()
{
    TestAddress(QStringLiteral("Mac地址："), &TGZList::CheckMAC,
                QStringLiteral("错误的 MAC 地址格式!\r或防火墙规则错误!"));
}

// Shared by both tests; `check` is the TGZList method to run, called through a member pointer.
// Cancelling or entering only blanks ends without a message.
void TFireWallPage::TestAddress(const QString &prompt, Check check, const QString &formatError)
{
    QString address;
    if (!Prompts().Input(TPromptKind::InputText, address, prompt) || address.trimmed().isEmpty())
        return;
    // The rules are read again first, so the test judges what the file holds now and the tree
    // shows those same rules.
    ShowPage();
    const std::optional<QString> blockedBy = (m_list.*check)(address.trimmed());
    // The missing result must be handled before the value is read. A name means blocked by that
    // rule, and an empty string means allowed.
    if (!blockedBy)
        DbToolMessage(this, TPromptKind::ErrorBox, kCaption, formatError);
    else if (!blockedBy->isEmpty())
        DbToolMessage(this, TPromptKind::WarningBox, kCaption,
                      QStringLiteral("此地址被规则 \"") + *blockedBy + QStringLiteral("\" 拦截!"));
    else
        DbToolMessage(this, TPromptKind::WarningBox, kCaption, QStringLiteral("此地址允许连接!"));
}
