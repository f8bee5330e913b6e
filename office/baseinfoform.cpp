/*
 * Hosts the base-settings pages one at a time below a row of buttons. A button's position stands
 * for its TPage value, and ShowPage turns that value into a new page inside the stage. The first
 * page is built only when the host is shown, so creating the host loads no list.
 * RegisterMasterDataForms makes the host and two separate forms available by name.
 */
#include "office/baseinfoform.h"

#include "controls/kwpngbutton.h"
#include "foundation/formregistry.h"
#include "foundation/listpage.h"
#include "office/cancelreasonsform.h"
#include "office/commissionsform.h"
#include "office/cookingnotesform.h"
#include "office/departmentsform.h"
#include "office/dutiesform.h"
#include "office/roomsform.h"
#include "office/staffform.h"
#include "office/stationsform.h"
#include "office/tablesform.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TBaseInfoForm::TBaseInfoForm(QWidget *parent) : TBaseForm(parent)
{
    setWindowTitle(QStringLiteral("基础信息"));
    resize(900, 600);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    // The captions are indexed by TPage and must keep its order and number. Index 2, for example,
    // gives the caption 餐台设置, the name KWPNGButton3 and the page pgTable.
    const QStringList captions{QStringLiteral("站点设置"), QStringLiteral("餐厅设置"), QStringLiteral("餐台设置"),
                               QStringLiteral("消单原因"), QStringLiteral("公司部门"), QStringLiteral("公司职务"),
                               QStringLiteral("菜品备注")};
    for (int p = 0; p < pgCount; ++p) {
        m_buttons[p] = OfficeButton(captions[p], QStringLiteral("KWPNGButton%1").arg(p + 1), this);
        m_buttons[p]->setFixedSize(96, 30);
        row->addWidget(m_buttons[p]);
        // The loop variable is captured by value, as the click comes long after the loop has
        // ended.
        connect(m_buttons[p], &TKWPNGButton::OnClick, this, [this, p] { ShowPage(static_cast<TPage>(p)); });
    }
    btnClose = OfficeButton(QStringLiteral("关闭"), QStringLiteral("KWPNGButton8"), this);
    btnClose->setFixedSize(96, 30);
    row->addWidget(btnClose);
    row->addStretch();
    layout->addLayout(row);
    m_stage = new QWidget(this);
    m_stage->setObjectName(QStringLiteral("Stage"));
    new QVBoxLayout(m_stage);
    m_stage->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stage, 1);
    connect(btnClose, &TKWPNGButton::OnClick, this, &QWidget::close);
}

void TBaseInfoForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // A show event also arrives when a hidden window is shown again, and the check then keeps the
    // page that was open.
    if (!m_page)
        ShowPage(pgSite);
}

void TBaseInfoForm::ShowPage(TPage page)
{
    // Deleting the old page takes it out of the stage's layout and resets the QPointer to null; on
    // the first call it is null already, which is harmless. Pressing the button of the open page
    // therefore builds it afresh, and anything unsaved in it is gone.
    delete m_page;
    switch (page) {
    case pgSite: m_page = new TStationsForm(m_stage); break;
    case pgRoom: m_page = new TRoomsForm(m_stage); break;
    case pgTable: m_page = new TTablesForm(m_stage); break;
    case pgCancel: m_page = new TCancelReasonsForm(m_stage); break;
    case pgDepartment: m_page = new TDepartmentsForm(m_stage); break;
    case pgDuty: m_page = new TDutiesForm(m_stage); break;
    case pgFoodMemo: m_page = new TCookingNotesForm(m_stage); break;
    case pgCount: return;
    }
    // Borderless, filling the stage.
    m_page->setWindowFlags(Qt::Widget);
    m_stage->layout()->addWidget(m_page);
    // Changing window flags can leave a widget hidden, so the page is shown explicitly once it is
    // in the layout.
    m_page->show();
}

void RegisterMasterDataForms()
{
    // What is registered is a factory, so no form is built here, and each call of it creates a new
    // one.
    RegisterFormClass(QStringLiteral("TF_BaseInfo"), [] { return new TBaseInfoForm; });
    RegisterFormClass(QStringLiteral("TF_PersonManage"), [] { return new TStaffForm; });
    RegisterFormClass(QStringLiteral("TF_SetDeduct"), [] { return new TCommissionsForm; });
}
