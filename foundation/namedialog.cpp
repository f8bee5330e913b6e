#include "foundation/namedialog.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "core/docnumber.h"
#include "foundation/listpage.h"
#include "core/officesql.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

bool NameDialogMode(int mode, TNameDialogMode &m)
{
    const QString dept = QStringLiteral("公司部门"), duty = QStringLiteral("公司职务"),
                  goods = QStringLiteral("兑换商品");
    switch (mode / 10) {
    case 2:
        m = {QStringLiteral("SetDepartment"),
             QStringLiteral("dID"),
             QStringLiteral("dName"),
             {},
             dept + QStringLiteral("设置信息"),
             dept,
             QStringLiteral("公司部门不能为空! "),
             false};
        break;
    case 3:
        m = {QStringLiteral("SetDuty"),
             QStringLiteral("dID"),
             QStringLiteral("dName"),
             {},
             duty + QStringLiteral("设置信息"),
             duty,
             QStringLiteral("公司职务不能为空! "),
             false};
        break;
    case 4:
        m = {QStringLiteral("ExchangeGoods"),     QStringLiteral("eId"),
             QStringLiteral("eGoodsName"),        {},
             goods + QStringLiteral("信息"),      goods,
             QStringLiteral("兑换商品不能为空!"), true};
        break;
    default: return false;
    }
    if (mode % 10 != 1 && mode % 10 != 2)
        return false;
    m.Adds = mode % 10 == 1;
    m.Caption = (m.Adds ? QStringLiteral("添加") : QStringLiteral("修改")) + m.Edit;
    return true;
}

QString NameDialogFault(const TNameDialogMode &mode, const QString &name, int points)
{
    if (name.trimmed().isEmpty())
        return mode.EmptyText;
    if (mode.Points && points <= 0)
        return kNoPointsText;
    return QString();
}

QString SaveNameDialog(int mode, const QString &id, const QString &name, int points)
{
    TNameDialogMode m;
    if (!NameDialogMode(mode, m))
        return QString();
    if (const QString fault = NameDialogFault(m, name, points); !fault.isEmpty())
        throw ERefused(fault);
    const QSqlDatabase db = GlobalConnection();
    const QString points_ = m.Points ? QStringLiteral(", eIntegral") : QString();
    return InTransactionOn(db, [&] {
        QString key = id;
        TParameterMaps params{{QStringLiteral("name"), name.trimmed()}};
        if (m.Points)
            params.emplace_back(QStringLiteral("points"), points);
        if (m.Adds) {
            // Drawn and written in one transaction, so two stations never take one code.
            key = NextCodeOn(db, m.Key, m.Table, 3);
            params.emplace_back(QStringLiteral("id"), key);
            ExecParams(
                db,
                QStringLiteral("insert into %1 (%2, %3%4) values (:id, :name%5)")
                    .arg(m.Table, m.Key, m.NameField, points_, m.Points ? QStringLiteral(", :points") : QString()),
                params);
        } else {
            params.emplace_back(QStringLiteral("id"), key);
            ExecParams(
                db,
                QStringLiteral("update %1 set %2 = :name%3 where %4 = :id")
                    .arg(m.Table, m.NameField, m.Points ? QStringLiteral(", eIntegral = :points") : QString(), m.Key),
                params);
        }
        return key;
    });
}

TNameDialog::TNameDialog(QWidget *parent) : TBaseForm(parent)
{
    setWindowTitle(QStringLiteral("添加会员类型"));
    auto *layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("会员类型设置"), this);
    auto *grid = new QGridLayout(GroupBox1);
    lblName = new QLabel(QStringLiteral("会员类型"), GroupBox1);
    KWEdit1 = new TKWEdit(GroupBox1);
    KWEdit1->setObjectName(QStringLiteral("KWEdit1"));
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(KWEdit1, 0, 1);
    lblIntegral = new QLabel(QStringLiteral("所需积分数"), GroupBox1);
    KWIntEdit1 = new TKWIntEdit(GroupBox1);
    KWIntEdit1->setObjectName(QStringLiteral("KWIntEdit1"));
    KWIntEdit1->SetValue(0);
    grid->addWidget(lblIntegral, 1, 0);
    grid->addWidget(KWIntEdit1, 1, 1);
    layout->addWidget(GroupBox1);
    auto *buttons = new QHBoxLayout;
    btnOK = new TKWButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new TKWButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TNameDialog::OKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TNameDialog::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    TNameDialogMode m;
    const bool known = NameDialogMode(EditMode, m);
    if (known) {
        setWindowTitle(m.Caption);
        GroupBox1->setTitle(m.Group);
        lblName->setText(m.Edit);
    }
    lblIntegral->setVisible(known && m.Points);
    KWIntEdit1->setVisible(known && m.Points);
    // With the points to fill in, Enter in the name moves on to them instead of saving.
    btnOK->setDefault(!(known && m.Points));
    KWEdit1->setFocus();
}

void TNameDialog::OKClick()
{
    TNameDialogMode m;
    if (!NameDialogMode(EditMode, m))
        return;
    const int points = KWIntEdit1->text().trimmed().toInt();
    if (const QString fault = NameDialogFault(m, KWEdit1->Text(), points); !fault.isEmpty()) {
        Refuse(fault == m.EmptyText ? static_cast<QWidget *>(KWEdit1) : KWIntEdit1, fault);
        return;
    }
    if (ReportingFailure([&] { EditId = SaveNameDialog(EditMode, EditId, KWEdit1->Text(), points); }))
        accept();
}
