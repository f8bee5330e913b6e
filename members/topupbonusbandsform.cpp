/*
 * Lists the top-up bonus bands and lets a person with the right add, change or delete them. The
 * list hands a band to the dialog, an empty one for adding or one rebuilt from the current row for
 * changing. The dialog checks and saves it itself, so the list only has to reload after an
 * accepted dialog. Each change asks for the right before anything else happens.
 */
#include "members/topupbonusbandsform.h"

#include "controls/kwbutton.h"
#include "controls/kwnumericedit.h"
#include "core/prompts.h"

#include <QKeyEvent>

namespace {

// Member right of the band list's changes.
constexpr int kBandRight = 13;

TKWFloatEdit *BandAmount(const QString &name, Money value, QWidget *parent)
{
    auto *edit = new TKWFloatEdit(parent);
    edit->setObjectName(name);
    edit->SetFloatFormat(ffCurrency);
    edit->SetDigits(2);
    edit->SetShowButton(false);
    edit->SetValue(value.ToDouble());
    return edit;
}

Money AmountOf(const TKWFloatEdit *edit)
{
    return Money::FromDouble(edit->Value());
}

} // namespace

TTopUpBonusBandDialog::TTopUpBonusBandDialog(const TBonusBand &band, QWidget *parent)
    : TEditDialog(band.Id == 0 ? QStringLiteral("添加充多少送多少") : QStringLiteral("修改充多少送多少"), parent),
      Band(band)
{
    setObjectName(QStringLiteral("F_MoneyCdsSdsAdd"));
    KWFloatEdit1 = BandAmount(QStringLiteral("KWFloatEdit1"), band.Lower, this);
    KWFloatEdit2 = BandAmount(QStringLiteral("KWFloatEdit2"), band.Upper, this);
    KWFloatEdit3 = BandAmount(QStringLiteral("KWFloatEdit3"), band.Bonus, this);
    AddField(QStringLiteral("充值"), KWFloatEdit1);
    AddField(QStringLiteral("元至"), KWFloatEdit2);
    AddField(QStringLiteral("赠送"), KWFloatEdit3);
    btnOK->setText(QStringLiteral("确定 F2"));
    btnCancel->setText(QStringLiteral("取消 Esc"));
    SetEnterOrder({KWFloatEdit1, KWFloatEdit2, KWFloatEdit3});
    KWFloatEdit1->setFocus();
}

// Works on a copy, so Band keeps its former values when the check refuses the input or the saving
// throws. The copy also carries the Id along, which tells an added band (0) from a changed one.
bool TTopUpBonusBandDialog::Save()
{
    TBonusBand band = Band;
    band.Lower = AmountOf(KWFloatEdit1);
    band.Upper = AmountOf(KWFloatEdit2);
    band.Bonus = AmountOf(KWFloatEdit3);
    const QString refusal = BonusBandRefusal(band);
    // The focus goes to the lower bound whichever of the three amounts caused the refusal.
    if (!refusal.isEmpty())
        return RefuseWithError(KWFloatEdit1, refusal);
    // Takes over the Id that the saving returns, so after an accepted dialog Band holds the Id
    // together with the amounts entered.
    band.Id = SaveBonusBand(band);
    Band = band;
    return true;
}

void TTopUpBonusBandDialog::FormKeyDown(QKeyEvent *event)
{
    // F2 takes the same path as the OK button, including the check in Save. Every other key is
    // left to the base dialog.
    if (event->key() == Qt::Key_F2) {
        event->accept();
        OKClick();
        return;
    }
    TEditDialog::FormKeyDown(event);
}

// ---------------------------------------------------------------------------------------------

TTopUpBonusBandsForm::TTopUpBonusBandsForm(QWidget *parent)
    : TMemberListPage(QStringLiteral("充值多少送多少"), QStringLiteral("F_MoneyCdsSds.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_MoneyCdsSds"));
    cxGrid1->SetColumns({GridColumn(QStringLiteral("ID"), QStringLiteral("编号"), 60, false),
                         GridColumn(QStringLiteral("Money_Sx"), QStringLiteral("充值下限"), 100, true, true),
                         GridColumn(QStringLiteral("Money_Xx"), QStringLiteral("充值上限"), 100, true, true),
                         GridColumn(QStringLiteral("Money_Je"), QStringLiteral("赠送金额"), 100, true, true),
                         GridColumn(QStringLiteral("bz"), QStringLiteral("备注说明"), 240)});
}

void TTopUpBonusBandsForm::OpenRows(TQuery &query)
{
    OpenBonusBands(query);
}

void TTopUpBonusBandsForm::AddClick()
{
    if (!MemberActionAllowed(kBandRight))
        return;
    TTopUpBonusBandDialog dialog(TBonusBand{}, this);
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TTopUpBonusBandsForm::EditClick()
{
    if (!MemberActionAllowed(kBandRight) || !HasRow())
        return;
    // The values are positional and must stay in the order TBonusBand takes them. A row with 100,
    // 200 and 10 opens the dialog with the lower bound 100, the upper bound 200 and the bonus 10.
    const TBonusBand band{Current(QStringLiteral("ID")).toInt(), Money::FromString(Current(QStringLiteral("Money_Sx"))),
                          Money::FromString(Current(QStringLiteral("Money_Xx"))),
                          Money::FromString(Current(QStringLiteral("Money_Je")))};
    TTopUpBonusBandDialog dialog(band, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Reload();
    // The dialog works on its own copy, so band.Id is still the one read from the row, and it
    // finds the band again after the reload even if its bounds have changed.
    Locate(QStringLiteral("ID"), QString::number(band.Id));
}

void TTopUpBonusBandsForm::DeleteClick()
{
    if (!MemberActionAllowed(kBandRight) || !HasRow())
        return;
    if (ShowConfirmDlg(QStringLiteral("您确认要删除您所选的数据吗？")) != prOK)
        return;
    // The list is reloaded only when the deletion went through; after a reported failure it stays
    // as it was.
    if (ReportingFailure([this] { DeleteBonusBand(Current(QStringLiteral("ID")).toInt()); }))
        Reload();
}
