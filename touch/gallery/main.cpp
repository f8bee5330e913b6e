// A window showing every touch control: buttons in each colour scheme, panels, the button view
// in each paging style and the grid in each title style. "touchgallery --grab FILE" saves a
// picture of it instead of opening the window (works with QT_QPA_PLATFORM=offscreen).
#include "touchcontrols/kwtouchbutton.h"
#include "touchcontrols/kwtouchview.h"
#include "touch/kwtouchgrid.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

namespace {

QPixmap GlyphStrip()
{
    // Three cells: normal, disabled, pressed.
    QPixmap strip(96, 32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(230, 120, 30), QColor(150, 150, 150), QColor(200, 40, 40)};
    for (int k = 0; k < 3; ++k) {
        p.setBrush(colours[k]);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(k * 32 + 4, 4, 24, 24));
    }
    return strip;
}

QLabel *Heading(const QString &text, int x, int y, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->move(x, y);
    return label;
}

void AddView(QWidget *form, int x, int y, const QString &heading, TUpDownButtonStyle style, TUpDownStyle arrows,
             int items, int page)
{
    Heading(heading, x, y, form);
    auto *view = new TKWTouchView(form);
    view->setGeometry(x, y + 20, 260, 190);
    view->SetMinLength(30);
    view->SetUpDownButtonStyle(style);
    view->SetUpDownStyle(arrows);
    view->SetColCount(3);
    view->SetRowCount(2);
    view->SetHorizonButtonSpace(2);
    view->SetVerticalButtonSpace(2);
    const char *dishes[] = {"宫保鸡丁",   "鱼香肉丝", "麻婆豆腐",   "水煮牛肉",   "回锅肉",    "清炒时蔬",
                            "酸辣土豆丝", "糖醋里脊", "蒜蓉西兰花", "干煸四季豆", "红烧狮子头"};
    view->BeginUpdate();
    for (int i = 0; i < items; ++i) {
        TTouchItem *item =
            view->Items().Add(QString::fromUtf8(dishes[i % 11]) + QStringLiteral("\n¥%1.00").arg(18 + i * 3));
        if (i % 4 == 1)
            item->SetColor(QColor(255, 236, 200));
    }
    view->Items()[items - 1]->Enabled = false;
    view->EndUpdate();
    view->SetPageIndex(page);
    view->SetItemIndex(view->TopIndex() + 1);
}

void AddGrid(QWidget *form, int x, int y, TTitleStyle style, TFocusStyle focus)
{
    auto *grid = new TKWTouchGrid(form);
    grid->setGeometry(x, y, 340, 178);
    grid->SetTitleStyle(style);
    grid->SetFocusStyle(focus);
    grid->SetTitleFontColor(QColor(255, 255, 255));
    grid->SetColor(QColor(255, 255, 255));
    const struct {
        const char *caption;
        int width;
        TAlignment alignment;
    } columns[] = {{"菜品", 130, taLeftJustify},
                   {"数量", 60, taRightJustify},
                   {"金额", 80, taRightJustify},
                   {"状态", 0, taCenter}};
    for (const auto &c : columns) {
        TKWListColumn *column = grid->Columns().Add();
        column->SetCaption(QString::fromUtf8(c.caption));
        column->SetWidth(c.width);
        column->SetAlignment(c.alignment);
    }
    const char *names[] = {"宫保鸡丁", "鱼香肉丝",   "麻婆豆腐", "水煮牛肉",   "回锅肉",
                           "清炒时蔬", "酸辣土豆丝", "糖醋里脊", "蒜蓉西兰花", "干煸四季豆"};
    grid->Items().BeginUpdate();
    for (int i = 0; i < 10; ++i) {
        TKWGridItem *row = grid->Items().Add();
        row->SetSubItems({QString::fromUtf8(names[i]), QString::number(1 + i % 3),
                          QStringLiteral("%1.00").arg((18 + i * 3) * (1 + i % 3)),
                          i % 3 == 0 ? QStringLiteral("已下单") : QStringLiteral("待下单")});
    }
    grid->Items().EndUpdate();
    grid->SelectItem(2);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallKWFontSubstitutions();
    QWidget form;
    form.setWindowTitle(QStringLiteral("触摸控件"));
    form.resize(1160, 700);
    form.setFont(KWFont());
    form.setAutoFillBackground(true);
    form.setPalette(QPalette(QColor(236, 233, 216)));

    Heading(QStringLiteral("按钮：金、铬、蓝、红、水、自定义、不可用"), 12, 8, &form);
    const struct {
        TColorStyle style;
        const char *caption;
        char key;
        THotKeyStyle mark;
        TPosition corner;
    } buttons[] = {{csGold, "开台", '1', hksCircle, pLeftTop},
                   {csChrome, "点菜", '2', hksRectangle, pRightTop},
                   {csBlue, "结账", '3', hksRoundRect, pLeftBottom},
                   {csRed, "退菜", '.', hksCircle, pRightBottom},
                   {csAqua, "&F 会员", '-', hksNone, pLeftTop}};
    int x = 12;
    for (const auto &b : buttons) {
        auto *button = new TKWTouchButton(&form);
        button->move(x, 30);
        button->SetColorStyle(b.style);
        button->SetCaption(QString::fromUtf8(b.caption));
        button->HotKey().SetKey(QLatin1Char(b.key));
        button->HotKey().SetStyle(b.mark);
        button->HotKey().SetPosition(b.corner);
        button->HotKey().SetBrush(QColor(255, 255, 255));
        x += 108;
    }
    auto *custom = new TKWTouchButton(&form);
    custom->move(x, 30);
    custom->SetColor(QColor(60, 170, 90));
    custom->SetLightColor(QColor(200, 245, 210));
    custom->SetShadowColor(QColor(20, 80, 40));
    custom->SetTitle(QStringLiteral("F12"));
    custom->SetCaption(QStringLiteral("打印"));
    x += 108;
    auto *disabled = new TKWTouchButton(&form);
    disabled->move(x, 30);
    disabled->SetColorStyle(csBlue);
    disabled->SetGlyph(GlyphStrip());
    disabled->SetCaption(QStringLiteral("沽清"));
    disabled->setEnabled(false);
    x += 108;
    auto *glyph = new TKWTouchButton(&form);
    glyph->move(x, 30);
    glyph->resize(150, 60);
    glyph->SetColorStyle(csChrome);
    glyph->SetGlyph(GlyphStrip());
    glyph->SetLayout(blGlyphLeft);
    glyph->SetCaption(QStringLiteral("催菜"));

    auto *panel = new TKWTouchPanel(&form);
    panel->setGeometry(x + 160, 26, 130, 68);
    panel->SetBevelInner(bvLowered);
    panel->SetBorderWidth(3);
    panel->SetColor(QColor(210, 225, 245));

    AddView(&form, 12, 110, QStringLiteral("ubBar 上下 (第2页)"), ubBar, usUpDown, 11, 1);
    AddView(&form, 296, 110, QStringLiteral("ubBar 左右 (第1页)"), ubBar, usLeftRight, 11, 0);
    AddView(&form, 580, 110, QStringLiteral("ubTwoButton (第2页)"), ubTwoButton, usUpDown, 11, 1);
    AddView(&form, 864, 110, QStringLiteral("ubOneButton (第2页)"), ubOneButton, usUpDown, 11, 1);

    Heading(QStringLiteral("网格：tsBlue 框、tsGreen 色、tsBlack 框+色"), 12, 340, &form);
    AddGrid(&form, 12, 362, tsBlue, TFocusStyle::bfFrame);
    AddGrid(&form, 392, 362, tsGreen, TFocusStyle::bfColor);
    AddGrid(&form, 772, 362, tsBlack, TFocusStyle::bfFrameColor);

    const int grabAt = app.arguments().indexOf(QStringLiteral("--grab"));
    if (grabAt > 0 && grabAt + 1 < app.arguments().size()) {
        form.show();
        QApplication::processEvents();
        return form.grab().save(app.arguments().at(grabAt + 1)) ? 0 : 1;
    }
    form.show();
    return app.exec();
}
