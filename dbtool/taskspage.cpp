#include "dbtool/taskspage.h"

#include "dbtool/dbtooldialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The schedule format help of the "？" button. W counts 1 = Sunday, as the format line's example
// (2007-12-20 was a Thursday, +5).
const QString kTaskPatternHelp =
    QStringLiteral("格式： 2007-12-20 +5 12:00 通配符 \"?\"\r       年-月-日 +星期 时:分\r\r"
                   "示例： "
                   R"(????-??-?? +1 12:00)"
                   "\r       每个星期日12点时执行");

const QString kCaption = QStringLiteral("VSQL");
constexpr int kRowHeight = 40;
constexpr int kTaskRole = Qt::UserRole;

// Image 0 (a running task) and image 1 (a paused one) of the task images.
QPixmap TaskImage(bool active)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(active ? QColor(0x2E, 0x8B, 0x57) : QColor(0x99, 0x99, 0x99));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 28, 28);
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(16, 16, 16, 7);
    p.drawLine(16, 16, 23, 19);
    return pixmap;
}

class TaskRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), kRowHeight};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(r, selected ? option.palette.color(QPalette::Highlight) : QColor(Qt::white));
        p->setPen(selected ? Qt::white : Qt::black);
        p->setFont(option.font);
        const QVariant task = index.data(kTaskRole);
        if (!task.isValid()) {
            p->drawText(r, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        } else {
            const QStringList t = task.toStringList(); // active, name, last, next
            const bool active = t[0] == QLatin1String("1");
            const int ascent = option.fontMetrics.ascent();
            p->drawPixmap(r.left() + 10, r.top() + 1, TaskImage(active));
            p->drawText(r.left() + 55, r.top() + 5 + ascent, t[1]);
            p->drawText(r.left() + 230, r.top() + 22 + ascent, QStringLiteral("上次运行: ") + DayWords(t[2]));
            p->drawText(r.left() + 55, r.top() + 22 + ascent,
                        active ? QStringLiteral("下次运行: ") + DayWords(t[3]) : QStringLiteral("下次运行: 暂不运行."));
        }
        p->restore();
    }
};

} // namespace

TTaskDialog::TTaskDialog(const TEngineConfig &config, const QString &caption, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_config(config)
{
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *form = new QFormLayout(this);
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    HelpButton = new QPushButton(QStringLiteral("？"), this);
    HelpButton->setFixedWidth(30);
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(Edit2);
    timeRow->addWidget(HelpButton);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems({QStringLiteral("执行(.sql)文件"), QStringLiteral("运行程序"), QStringLiteral("启动 SQL"),
                         QStringLiteral("停止 SQL")});
    ComboBox1->setCurrentIndex(-1);
    Edit3 = new QLineEdit(this);
    form->addRow(QStringLiteral("任务名称："), Edit1);
    form->addRow(QStringLiteral("执行时间："), timeRow);
    form->addRow(QStringLiteral("任务类型："), ComboBox1);
    form->addRow(QStringLiteral("任务参数："), Edit3);
    SaveButton = AddSaveCancelRow(this, form);
    connect(SaveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpButton, &QPushButton::clicked, this,
            [this] { DbToolMessage(this, TPromptKind::WarningBox, kCaption, kTaskPatternHelp); });
    connect(ComboBox1, &QComboBox::activated, this, &TTaskDialog::KindChosen);
    resize(360, sizeHint().height());
    CentreOnScreen(this);
}

void TTaskDialog::KindChosen(int kind)
{
    Edit3->setEnabled(kind == tkSqlScript || kind == tkProgram);
    if (kind == tkSqlScript) {
        const QString file = Prompts().FileName(TPromptKind::OpenFile, windowTitle(),
                                                m_config.ExpandMacros(QStringLiteral("$RunPathTask/")),
                                                QStringLiteral("SQL 脚本文件|*.sql"));
        if (!file.isEmpty())
            Edit3->setText(QFileInfo(file).fileName());
    } else if (kind == tkProgram) {
        const QString file =
            Prompts().FileName(TPromptKind::OpenFile, windowTitle(), QString(), QStringLiteral("所有文件|*.*"));
        if (!file.isEmpty())
            Edit3->setText(file);
    }
}

TTasksPage::TTasksPage(const TEngineConfig &config, TTaskList::Log log, QWidget *parent)
    : QWidget(parent), m_config(config), m_tasks(config, std::move(log)), m_grid(new QListWidget(this)),
      m_menu(new QMenu(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setFont(QFont(QStringLiteral("宋体"), 9));
    m_grid->setItemDelegate(new TaskRowDelegate(m_grid));
    m_grid->setUniformItemSizes(true);
    m_grid->viewport()->installEventFilter(this);

    QAction *edit = m_menu->addAction(QStringLiteral("修改计划任务..."), this, [this] { EditTask(Current()); });
    m_menu->addAction(QStringLiteral("添加计划任务..."), this, &TTasksPage::NewTask);
    QAction *remove = m_menu->addAction(QStringLiteral("删除计划任务"), this, [this] { DeleteTask(Current()); });
    QAction *enable = m_menu->addAction(QStringLiteral("启用"), this, [this] { EnableTask(Current(), true); });
    QAction *disable = m_menu->addAction(QStringLiteral("禁用"), this, [this] { EnableTask(Current(), false); });
    connect(m_menu, &QMenu::aboutToShow, this, [=, this] {
        const int i = Current();
        const bool onTask = i >= 0 && i < m_tasks.Tasks.size();
        edit->setEnabled(onTask);
        remove->setEnabled(onTask);
        enable->setEnabled(onTask && !m_tasks.Tasks[i].Acti);
        disable->setEnabled(onTask && m_tasks.Tasks[i].Acti);
    });
    connect(m_grid, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { EditTask(m_grid->row(item)); });
    Refresh();
}

void TTasksPage::LoadTasks()
{
    m_tasks.LoadTasks();
    Refresh();
}

void TTasksPage::RunDueTasks(const QDateTime &now)
{
    m_tasks.RunDueTasks(now);
    Refresh();
}

void TTasksPage::Refresh()
{
    const int current = m_grid->currentRow();
    m_grid->clear();
    if (m_tasks.Tasks.isEmpty()) {
        m_grid->addItem(QStringLiteral("没有任何计划任务"));
        return;
    }
    for (const TTask &t : m_tasks.Tasks) {
        auto *item = new QListWidgetItem(t.Name, m_grid);
        item->setData(kTaskRole,
                      QStringList{t.Acti ? QStringLiteral("1") : QStringLiteral("0"), t.Name, t.LRT, t.NextRun});
    }
    if (current >= 0)
        m_grid->setCurrentRow(qMin(current, int(m_tasks.Tasks.size()) - 1));
}

int TTasksPage::Current() const
{
    return m_tasks.Tasks.isEmpty() ? -1 : m_grid->currentRow();
}

bool TTasksPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // The row under the mouse is selected first; below the last row none is.
            const QModelIndex index = m_grid->indexAt(mouse->position().toPoint());
            m_grid->setCurrentRow(index.isValid() ? index.row() : -1);
            ShowMenu(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TTasksPage::ShowMenu(const QPoint &at)
{
    m_menu->popup(at);
}

void TTasksPage::NewTask()
{
    OpenDialog(-1);
}

void TTasksPage::EditTask(int index)
{
    if (index >= 0 && index < m_tasks.Tasks.size())
        OpenDialog(index);
}

void TTasksPage::OpenDialog(int index)
{
    auto *dialog =
        new TTaskDialog(m_config, index < 0 ? QStringLiteral("新的计划任务") : QStringLiteral("编辑计划任务"), this);
    if (index >= 0) {
        const TTask &t = m_tasks.Tasks[index];
        dialog->Edit1->setText(t.Name);
        dialog->Edit2->setText(t.Time);
        dialog->ComboBox1->setCurrentIndex(t.Type >= 0 && t.Type <= 3 ? t.Type : -1);
        dialog->Edit3->setText(t.Cmd);
        dialog->Edit3->setEnabled(t.Type == tkSqlScript || t.Type == tkProgram);
    }
    connect(dialog, &QDialog::accepted, this, [this, dialog, index] {
        const QString name = dialog->Edit1->text(), time = dialog->Edit2->text(), cmd = dialog->Edit3->text();
        const int kind = dialog->ComboBox1->currentIndex();
        if (index < 0)
            m_tasks.NewTask(name, time, kind, cmd);
        else if (index < m_tasks.Tasks.size())
            m_tasks.EditTask(index, name, time, kind, cmd);
        Refresh();
    });
    dialog->open();
}

void TTasksPage::DeleteTask(int index)
{
    m_tasks.DeleteTask(index);
    Refresh();
}

void TTasksPage::EnableTask(int index, bool active)
{
    m_tasks.EnableTask(index, active);
    Refresh();
}
