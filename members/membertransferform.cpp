/*
 * Lets the operator choose a paying and a receiving member, enter an amount and the payer's
 * password, and book the transfer. Each side is a TTransferSide, whose picker reports a choice to
 * Show, which keeps the member and fills the labels. OKClick gathers both members and the entries
 * into one TTransfer, lets TransferRefusal check it and point at the field at fault, and then
 * books it through RunTransfer. The dialog closes as accepted only after a booking; after a
 * refusal or failure it stays open with its entries.
 */
#include "members/membertransferform.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "foundation/housegrid.h"
#include "core/dblink.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "members/memberpicker.h"
#include "members/topupform.h"
#include "service/membertransfer.h"
#include "foundation/listpage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The whole booking on con_Global; a refusal is a warning, any other failure an error. True
// when booked.
bool RunTransfer(const TTransfer &t)
{
    // The booking can still refuse what passed the form's own check, so a refusal has its own
    // handler here. Other EHallError failures get the action's name added to their text, and
    // exceptions of further types pass through to the caller.
    try {
        BookTransfer(QSqlDatabase(), t);
        return true;
    } catch (const ETransferRefused &e) {
        ShowWarningDlg(e.Text());
    } catch (const EHallError &e) {
        ShowErrorDlg(ActionErrorText(QStringLiteral("会员转账"), e.Text()));
    }
    return false;
}

} // namespace

// Builds one group box with the picker on top and six caption and value pairs below. The box
// belongs to parent, but the caller must place it in a layout.
TTransferSide::TTransferSide(const QString &title, const QString &pickCaption, const QString &gridName, QWidget *parent)
    : QObject(parent)
{
    Box = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(Box);
    grid->addWidget(new QLabel(pickCaption, Box), 0, 0, Qt::AlignRight);
    Picker = new TMemberPicker({GridColumn(QStringLiteral("cId"), QStringLiteral("会员编号"), 110),
                                GridColumn(QStringLiteral("cName"), QStringLiteral("会员名称"), 110),
                                GridColumn(QStringLiteral("cCardStat"), QStringLiteral("会员状态"), 70),
                                GridColumn(QStringLiteral("cDateBegin"), QStringLiteral("会员开卡日期"), 100),
                                GridColumn(QStringLiteral("cjm"), QStringLiteral("简码"), 60, false),
                                GridColumn(QStringLiteral("cMobileTel"), QStringLiteral("联系手机"), 100, false),
                                GridColumn(QStringLiteral("cSum"), QStringLiteral("消费总额"), 90, false, true),
                                GridColumn(QStringLiteral("cMoney"), QStringLiteral("卡内余额"), 90, false, true)},
                               QStringLiteral("编号或名称查询"), gridName, Box);
    grid->addWidget(Picker, 0, 1, 1, 3);
    const char *const captions[] = {"会员编号：", "会员名称：", "联系手机：", "卡内余额：", "消费总额：", "会员状态："};
    // Two pairs share a row: the balance, i = 3, gets row 1 + 3 / 2 = 2, its caption column 2 and
    // its value column 3. Values keeps the order of the captions, and Show relies on it.
    for (int i = 0; i < 6; ++i) {
        auto *value = new QLabel(Box);
        value->setMinimumWidth(110);
        grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), Box), 1 + i / 2, (i % 2) * 2, Qt::AlignRight);
        grid->addWidget(value, 1 + i / 2, (i % 2) * 2 + 1);
        Values << value;
    }
    connect(Picker, &TMemberPicker::Picked, this, &TTransferSide::Show);
}

void TTransferSide::Show(const TMemberSummary &m)
{
    // The member is kept as picked and does not follow later edits of the picker's text, which is
    // why OKClick looks at that text again.
    Member = m;
    const QString texts[] = {m.CardNo,
                             m.Name,
                             m.Mobile,
                             QStringLiteral("￥") + MoneyText(m.Balance),
                             QStringLiteral("￥") + MoneyText(m.Sum),
                             QString::number(m.CardState)};
    // The texts above must stay in the order of the captions in the constructor, six of each; a
    // new label needs an entry in both lists and a change of both loop bounds.
    for (int i = 0; i < 6; ++i)
        Values[i]->setText(texts[i]);
    Picker->setFocus();
}

TMemberTransferForm::TMemberTransferForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_Transfer"));
    setWindowTitle(QStringLiteral("会员转账"));
    auto *layout = new QVBoxLayout(this);
    Source = new TTransferSide(QStringLiteral("转出会员卡号信息"), QStringLiteral("请选择转账会员"),
                               QStringLiteral("F_Transfer.cxGrid1"), this);
    Target = new TTransferSide(QStringLiteral("转入会员卡号信息"), QStringLiteral("请选择转入会员"),
                               QStringLiteral("F_Transfer.cxGrid2"), this);
    layout->addWidget(Source->Box);
    layout->addWidget(Target->Box);

    auto *amounts = new QGroupBox(QStringLiteral("会员转账信息"), this);
    auto *grid = new QGridLayout(amounts);
    KWFloatEdit1 = AmountEdit(QStringLiteral("KWFloatEdit1"), amounts);
    KWEdit1 = new TKWEdit(amounts);
    KWEdit1->setObjectName(QStringLiteral("KWEdit1"));
    KWEdit1->SetPasswordChar(QLatin1Char('*'));
    grid->addWidget(new QLabel(QStringLiteral("转账金额"), amounts), 0, 0, Qt::AlignRight);
    grid->addWidget(KWFloatEdit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("转出会员密码"), amounts), 0, 2, Qt::AlignRight);
    grid->addWidget(KWEdit1, 0, 3);
    layout->addWidget(amounts);

    // This call sets btnOK and btnCancel, so it has to come before the connections below.
    layout->addLayout(OkCancelButtonRow(this, btnOK, btnCancel));

    // Enter leads from the amount to the password and from there to the OK button, so a second
    // look is possible before anything is booked.
    RunOnEnter(KWFloatEdit1, [this] { KWEdit1->setFocus(); });
    RunOnEnter(KWEdit1, [this] { btnOK->setFocus(); });
    connect(btnOK, &QPushButton::clicked, this, &TMemberTransferForm::OKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs once both pickers exist, so that their grids are found under this form.
    PrepareGrids(this);
    Source->Picker->setFocus();
}

// The destructor's body runs before QObject deletes the children, so the pickers' grids still
// exist while their layouts are saved.
TMemberTransferForm::~TMemberTransferForm()
{
    SaveGridLayouts(this);
}

void TMemberTransferForm::OKClick()
{
    if (ShowConfirmDlg(QStringLiteral("您确认要转账吗?")) != prOK)
        return;
    // The pickers must still show the members picked: a cleared picker is no member.
    TTransfer t{Source->Member, Target->Member, AmountOf(KWFloatEdit1), KWEdit1->text()};
    // After a member is picked and the text is then erased, Member still holds the old choice.
    // Replacing it with an empty summary in t alone keeps that member from being booked, while the
    // side itself is left unchanged.
    if (Source->Picker->text().trimmed().isEmpty())
        t.Source = {};
    if (Target->Picker->text().trimmed().isEmpty())
        t.Target = {};
    QString text;
    // Each refusal names the field it concerns, so the message can be tied to that control. The
    // switch is left without a return only for xfNone, which goes on to the booking.
    switch (TransferRefusal(t, text)) {
    case xfNone: break;
    case xfSource: Refuse(Source->Picker, text); return;
    case xfTarget: Refuse(Target->Picker, text); return;
    case xfAmount: Refuse(KWFloatEdit1, text); return;
    case xfPassword: Refuse(KWEdit1, text); return;
    }
    if (RunTransfer(t))
        accept();
}

void TMemberTransferForm::FormKeyDown(QKeyEvent *event)
{
    // F2 takes the same path as the OK button, including the confirmation.
    if (event->key() == Qt::Key_F2) {
        event->accept();
        OKClick();
        return;
    }
    TBaseForm::FormKeyDown(event);
}
