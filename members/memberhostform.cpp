/*
 * Builds the member window from a table of captions and form names instead of concrete classes.
 * The constructor asks the form registry for a factory per row and adds either the new form or a
 * blank widget as the tab. Later calls reach a form only through PageForm, which tells the two
 * apart, and F12 is passed on that way.
 */
#include "members/memberhostform.h"

#include "controls/kwpagecontrol.h"
#include "foundation/formregistry.h"

#include <QKeyEvent>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct TMemberPage {
    const char *Caption;
    const char *ClassName;
    // Dressed like the main window, without a close button of its own.
    bool MainLook;
};

// Row order is tab order, and because an unregistered class still gets a tab, a row's index here
// is also its page index for PageForm.
const TMemberPage kMemberPages[] = {
    {"会员基本信息", "TF_MemberInfo", true},     {"积分兑换", "TF_ChangeIntegral", true},
    {"往来单位信息", "TF_CompanyInfo", true},    {"挂账查询", "TF_QueryTally", false},
    {"会员充值查询", "TF_MoneyJl", false},       {"会员生日查询", "TF_MemberBirthday", false},
    {"会员转账查询", "TF_MemberAccount", false}, {"储值卡变动查询", "TF_MemberMoneyCheck", false},
    {"会员级别设置", "TF_MebLevelSet", false},   {"充值满多少元送多少元", "TF_MoneyCdsSds", false},
    {"会员相关参数", "TF_MemberSet", false},
};

} // namespace

TMemberHostForm::TMemberHostForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_Member"));
    setWindowTitle(QStringLiteral("会员管理"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new TKWPageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    for (const TMemberPage &page : kMemberPages) {
        QWidget *sheet = nullptr;
        if (const TFormFactory make = RegisteredFormClass(QString::fromLatin1(page.ClassName))) {
            TBaseForm *form = make();
            form->setWindowFlags(Qt::Widget);
            // The button is looked up by object name, so a form that has no KWPNGButton8 is simply
            // left as it is.
            if (page.MainLook)
                if (QWidget *close = form->findChild<QWidget *>(QStringLiteral("KWPNGButton8")))
                    close->hide();
            sheet = form;
        } else {
            sheet = new QWidget;
        }
        // Not shown here: the page control shows a form when its page comes up, and the form
        // reads its rows then.
        PageControl1->addTab(sheet, QString::fromUtf8(page.Caption));
    }
    PageControl1->setCurrentIndex(0);
    // Wide enough for every page's tab, as far as the screen allows.
    const int tabs = PageControl1->tabBar()->sizeHint().width() + 8;
    // The inner max keeps the upper bound from falling below 1024, which std::clamp requires. On a
    // 1920 wide screen, tabs needing 900 give 1024, 1500 give 1500 and 2200 give 1920; on an 800
    // wide screen the result is 1024.
    resize(std::clamp(tabs, 1024, std::max(1024, screen()->availableGeometry().width())), 700);
}

TBaseForm *TMemberHostForm::PageForm(int index) const
{
    // The cast gives null for the plain QWidget of an unregistered class, and also when the index
    // has no page.
    return qobject_cast<TBaseForm *>(PageControl1->widget(index));
}

void TMemberHostForm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        if (TBaseForm *form = PageForm(PageControl1->currentIndex()))
            form->PreviewKey(event);
        return;
    }
    TBaseForm::FormKeyDown(event);
}
