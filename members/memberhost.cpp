/*
 * Builds the member window as a page control whose four forms are created in the constructor and
 * embedded as tabs. Afterwards only F12 is routed specially: it goes to the current tab's form,
 * while other keys take the base form's path.
 */
#include "members/memberhost.h"

#include "controls/kwcomctrls.h"
#include "controls/kwpngbutton.h"
#include "members/bandforms.h"
#include "members/exchangeforms.h"
#include "members/levelforms.h"
#include "members/memberinfo.h"

#include <QKeyEvent>
#include <QVBoxLayout>

TF_Member::TF_Member(QWidget *parent) : TF_BaseForm(parent)
{
    setObjectName(QStringLiteral("F_Member"));
    setWindowTitle(QStringLiteral("会员管理"));
    resize(1024, 700);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new TKWPageControl(this);
    layout->addWidget(PageControl1);
    MemberInfo = new TF_MemberInfo;
    ChangeIntegral = new TF_ChangeIntegral;
    const std::pair<QString, TF_BaseForm *> pages[] = {
        {QStringLiteral("会员基本信息"), MemberInfo},
        {QStringLiteral("积分兑换"), ChangeIntegral},
        {QStringLiteral("会员级别设置"), new TF_MebLevelSet},
        {QStringLiteral("充值满多少元送多少元"), new TF_MoneyCdsSds},
    };
    for (const auto &[caption, form] : pages) {
        // Qt::Widget clears the window type, so the form sits inside the tab instead of being a
        // window of its own.
        form->setWindowFlags(Qt::Widget);
        PageControl1->addTab(form, caption);
        form->show();
    }
    PageControl1->setCurrentIndex(0);
}

void TF_Member::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        if (auto *form = qobject_cast<TF_BaseForm *>(PageControl1->currentWidget()))
            form->PreviewKey(event);
        // F12 ends here even when the cast gave null, so the base handler does not see it.
        return;
    }
    TF_BaseForm::FormKeyDown(event);
}
