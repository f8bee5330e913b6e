#include "order/ordermain.h"

#include "core/globals.h"
#include "core/sqlhelper.h"
#include "foundation/startupservices.h"
#include "foundation/welcome.h"
#include "order/pfunction.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

Tfrm_Main::Tfrm_Main(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    MakeFullScreen(this);
    setStyleSheet(QStringLiteral("Tfrm_Main { background: #1E3C5A; } QLabel { color: white; }"));
    auto *layout = new QVBoxLayout(this);
    lb_Map = new QLabel(this);
    lb_Map->setAlignment(Qt::AlignCenter);
    QFont big = font();
    big.setPixelSize(24);
    lb_Map->setFont(big);
    layout->addWidget(lb_Map, 1);
    StatusPane = new QLabel(this);
    layout->addWidget(StatusPane);
    Label_SMS = new QLabel(this);
    Label_SMS->hide();
}

bool Tfrm_Main::RunWelcome(int waitMs)
{
    QList<TStartupStep> steps{
        {QStringLiteral("正在加载系统参数...."), [] {
             LoadStationSettings();
             QApplication::processEvents();
             return true;
         }, waitMs},
        {QStringLiteral("正在登录短信账户...."), [this] {
             if (StartupServices().LoadSmsSettings)
                 StartupServices().LoadSmsSettings(Label_SMS);
             StatusPane->setText(Label_SMS->text());
             return true;
         }, waitMs},
        {QStringLiteral("正在更新餐台信息...."), [this] {
             QApplication::processEvents();
             LoadTableMap();
             return true;
         }, 0},
    };
    TF_Welcome welcome(steps);
    welcome.Title = QStringLiteral("沃岚触摸屏点菜");
    welcome.exec();
    return gStartupAbort == 0;
}

void Tfrm_Main::LoadTableMap()
{
    TSqlHelper helper;
    TQuery count;
    helper.OpenQuery(count, QStringLiteral("select count(*) as n from TableInfo"));
    lb_Map->setText(QStringLiteral("餐台: %1").arg(count.FieldByName(QStringLiteral("n")).AsInteger()));
}
