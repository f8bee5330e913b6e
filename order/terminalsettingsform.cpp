/*
 * Builds the options form from two tables of rows, one per grid column, and ties each button to a
 * bool of the shared TPosOptions. A touch flips the value in memory, writes it to the file and
 * redraws the marks from memory. The refresh option has its own button and handler because it
 * writes a single key instead of saving the whole set. Another registered form can be opened from
 * here, after which the options are saved and the marks redrawn.
 */
#include "order/terminalsettingsform.h"

#include "core/prompts.h"
#include "foundation/formregistry.h"
#include "order/pfunction.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touchcore/posoptions.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <iterator>

namespace {

const QChar kMark(0x221A); // √

// One option of the form: the button's object name, its caption in UTF-8 and the member it flips.
// A new bool option needs just one more row in a table below; the constructor does the rest.
struct TOptionRow {
    const char *name;
    const char *caption;
    bool TPosOptions::*option;
};

// The left column: the program; the right column: ordering.
const TOptionRow kSystemRows[] = {
    {"bt_Sys_01", "是否与服务器同步时间", &TPosOptions::SyncLocalDateTime},
    {"bt_Sys_02", "是否显示餐台的区域", &TPosOptions::ShowTableArea},
    {"bt_Sys_03", "是否自动关闭消息窗口", &TPosOptions::AutoCloseMsgBox},
    {"bt_Sys_04", "退出程序需要验证用户", &TPosOptions::ExitCheckUser},
    {"bt_Sys_05", "退出程序时关闭电脑", &TPosOptions::ExitShutDown},
    {"bt_Sys_06", "权限不足时进行授权验证", &TPosOptions::CheckUser},
};
const TOptionRow kOrderRows[] = {
    {"bt_Order_01", "必须输入客人人数", &TPosOptions::CheckInNeedGuestQty},
    {"bt_Order_02", "菜单上显示沽清提示", &TPosOptions::ShowSaleOutInfo},
    {"bt_Order_03", "点菜时提示输入菜品数量", &TPosOptions::OrderDishAskQty},
    {"bt_Order_04", "点菜时合并编号相同的菜品", &TPosOptions::UniteDish},
    {"bt_Order_05", "点菜完毕询问服务员编号", &TPosOptions::DishOverAskWaiterID},
    {"bt_Order_06", "点菜完毕马上注销用户", &TPosOptions::DishOverLogout},
    {"bt_Order_07", "是否需要分单打印", &TPosOptions::PrintDishToCookRoom},
    {"bt_Order_08", "赠菜必须提供理由", &TPosOptions::FreeDishNeedMemo},
    {"bt_Order_09", "退菜必须提供理由", &TPosOptions::CancelDishNeedMemo},
};

const QColor kFormColor(0x1E, 0x3C, 0x5A);

// The common look of the form's buttons. The hot key's place at the top right carries the option's
// mark, so its font and green colour are set here, and BackButton changes them for its real hot
// key.
TKWTouchButton *OptionFace(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new TKWTouchButton(parent);
    b->setObjectName(name);
    b->SetCaption(caption);
    b->setMinimumHeight(56);
    QFont f = b->font();
    f.setPixelSize(20);
    f.setBold(true);
    b->setFont(f);
    b->HotKey().SetPosition(pRightTop);
    QFont mark = f;
    mark.setPixelSize(22);
    b->HotKey().SetFont(mark);
    b->HotKey().SetFontColor(QColor(0x00, 0x80, 0x00));
    return b;
}

void SetMark(TKWTouchButton *button, bool on)
{
    // A null QChar takes the mark away again.
    button->HotKey().SetKey(on ? kMark : QChar());
}

// The file could not be written: said at once, so nobody believes the change was kept.
void SaveOrSay(bool saved)
{
    if (!saved)
        Prompts().Message(TPromptKind::Error, QStringLiteral("无法写入 %1").arg(PosOptions().IniFile->FileName()),
                          QString());
}

} // namespace

TTerminalSettingsForm::TTerminalSettingsForm(QWidget *parent) : TTouchForm(parent)
{
    setObjectName(QStringLiteral("frm_SetSystem"));
    setWindowTitle(QStringLiteral("系统设置"));
    MakeFullScreen(this);
    QPalette p = palette();
    p.setColor(QPalette::Window, kFormColor);
    setPalette(p);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    auto *title = new QLabel(QStringLiteral("系统设置"), this);
    QFont tf = title->font();
    tf.setPixelSize(28);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: white;"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    // The counts come from the arrays themselves, so the two columns may differ in length: 6 rows
    // on the left, 9 on the right.
    const struct {
        const TOptionRow *rows;
        int count;
    } columns[] = {{kSystemRows, int(std::size(kSystemRows))}, {kOrderRows, int(std::size(kOrderRows))}};
    for (int col = 0; col < 2; ++col) {
        for (int row = 0; row < columns[col].count; ++row) {
            const TOptionRow &r = columns[col].rows[row];
            TOptionButton option{OptionFace(this, QString::fromLatin1(r.name), QString::fromUtf8(r.caption)), r.option};
            grid->addWidget(option.button, row, col);
            // The option is captured by value because the local variable ends with this turn of
            // the loop; the copy keeps the button and the member pointer.
            connect(option.button, &TKWTouchButton::OnClick, this, [this, option] { flip(option); });
            m_options << option;
        }
    }
    KWTouchButton1 = OptionFace(this, QStringLiteral("KWTouchButton1"), QStringLiteral("定时刷新餐台"));
    // The left column uses rows 0 to 5, so this button goes into row 6. A new row in kSystemRows
    // moves it down by itself.
    grid->addWidget(KWTouchButton1, int(std::size(kSystemRows)), 0);
    connect(KWTouchButton1, &TKWTouchButton::OnClick, this, &TTerminalSettingsForm::flipRefreshTable);
    layout->addLayout(grid, 1);

    auto *bottom = new QHBoxLayout;
    bt_Bill_01 = OptionFace(this, QStringLiteral("bt_Bill_01"), QStringLiteral("其它系统设置"));
    connect(bt_Bill_01, &TKWTouchButton::OnClick, this, &TTerminalSettingsForm::openForeSetting);
    BackButton = OptionFace(this, QStringLiteral("KWTouchButton28"), QStringLiteral("返回"));
    BackButton->HotKey().SetPosition(pLeftTop);
    BackButton->HotKey().SetFontColor(Qt::black);
    BackButton->HotKey().SetKey(QLatin1Char('0'));
    BackButton->SetCancel(true);
    BackButton->SetModalResult(prCancel);
    bottom->addStretch(1);
    bottom->addWidget(bt_Bill_01, 2);
    bottom->addWidget(BackButton, 2);
    bottom->addStretch(1);
    layout->addSpacing(16);
    layout->addLayout(bottom);
    // Comes last, since it needs m_options filled and KWTouchButton1 created.
    ShowMarks();
}

TKWTouchButton *TTerminalSettingsForm::OptionButton(const QString &name) const
{
    // Searches by object name, so it gives null for a name that no button bears.
    return findChild<TKWTouchButton *>(name);
}

void TTerminalSettingsForm::ShowMarks()
{
    for (const TOptionButton &o : m_options)
        SetMark(o.button, PosOptions().*o.option);
    SetMark(KWTouchButton1, PosOptions().FRefreshTable);
}

void TTerminalSettingsForm::flip(const TOptionButton &option)
{
    TPosOptions &options = PosOptions();
    // The member pointer picks the bool, so one handler serves both tables. The value changes
    // before Save, which has to write the new state.
    options.*option.option = !(options.*option.option);
    SaveOrSay(options.Save());
    ShowMarks();
}

void TTerminalSettingsForm::flipRefreshTable()
{
    // Only this key, and only in the file: the map reads it when it is next shown.
    TPosOptions &options = PosOptions();
    options.FRefreshTable = !options.FRefreshTable;
    SaveOrSay(options.IniFile->WriteBool(QStringLiteral("TouchScreen"), QStringLiteral("FRefreshTable"),
                                         options.FRefreshTable));
    ShowMarks();
}

void TTerminalSettingsForm::openForeSetting()
{
    // The other form may change options too, so they are saved and the marks drawn afresh once it
    // returns.
    RunRegisteredForm(QStringLiteral("TF_ForeSetting"), QStringLiteral("其它系统设置"));
    SaveOrSay(PosOptions().Save());
    ShowMarks();
}

void ShowSetSystem()
{
    TTerminalSettingsForm form(QApplication::activeWindow());
    form.exec();
}
