// A window showing every control of the library. "kwgallery --grab FILE" saves a picture of
// it instead of opening the window (works with QT_QPA_PLATFORM=offscreen).
#include "controls/imgbtn.h"
#include "controls/kwbutton.h"
#include "controls/kwbuttonedit.h"
#include "controls/kwcalendar.h"
#include "controls/kwcheckbox.h"
#include "controls/kwcombobox.h"
#include "controls/kwcontainer.h"
#include "controls/kwdateedit.h"
#include "controls/kwflash.h"
#include "controls/kwgroupbox.h"
#include "controls/kwlabel.h"
#include "controls/kwlistbox.h"
#include "controls/kwlistview.h"
#include "controls/kwmemo.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpanel.h"
#include "controls/kwpngbutton.h"
#include "controls/kwradiobutton.h"
#include "controls/kwroomview.h"
#include "controls/kwscrollbox.h"
#include "controls/kwsplitter.h"
#include "controls/kwtreeview.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// The painting helpers, shown as swatches.
class GradientSwatches : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints one row: the rounded gradient takes x 0 to 120, the six direction samples start at
    // 130 and step 46 pixels, and the side frame ends the row at 130 + 6 * 46 = 406, so 446 of the
    // widget's 600 pixels are used.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor from = KWColor(clKWFocus), to = KWColor(clKWBorder);
        DrawGradient(p, QRect(0, 0, 120, 40), from, 6, true, to);
        const TGradientDirection directions[] = {gdHorizontalEnd,  gdHorizontalCenter, gdVerticalEnd,
                                                 gdVerticalCenter, gdDiagonalUp,       gdDiagonalDown};
        int x = 130;
        for (TGradientDirection d : directions) {
            GradientFill(p, QRect(x, 0, 40, 40), d, from, to);
            x += 46;
        }
        DrawSideFrame(p, QRect(x, 0, 40, 40), KWColor(clWhite), AllSides, 2, KWColor(clKWBorder));
    }
};

// Pictures of the fourteen glyphs, then the disabled look of one.
class GlyphStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Both loops share x and walk consecutive enum values, the last one included, so a kind added
    // between the ends appears by itself and pushes the rest 16 pixels to the right. The strip is
    // 300 pixels wide in main, room for 18 steps of 16 (288).
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        int x = 0;
        for (int a = KW_UPARROW; a <= KW_RIGHTARROW; ++a, x += 16)
            p.drawPixmap(x, 4, ArrowGlyph(TArrowKind(a)));
        for (int k = bkLookup; k <= bkFileName; ++k, x += 16)
            p.drawPixmap(x, 0, ButtonKindGlyph(TButtonKind(k)));
        // x already stands past the last glyph here. The disabled look is worked out from the
        // bkFind picture at paint time, not kept as a picture of its own.
        p.drawPixmap(x, 0,
                     MakeDisabledGlyph(ButtonKindGlyph(bkFind), Qt::black, Qt::white, KWColor(clBtnHighlight),
                                       KWColor(clBtnShadow), true));
    }
};

// A toolbar picture: a rounded tile with a white mark.
QImage tile(QColor colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without this fill the margin outside the rounded tile
    // would show garbage.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    // The tile spans 2 to 30 on both axes and the mark below 10 to 22, so both are centred in the
    // 32-pixel square (10 + 12 + 10 = 32).
    p.drawRoundedRect(QRect(2, 2, 28, 28), 6, 6);
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(10, 10, 12, 12));
    return image;
}
// A room view with a few table tiles, drawn as its user draws them.
class TableTiles : public QObject {
public:
    // Fills the view with bare pointers to items that m_tiles owns, so this object must stay alive
    // while the view may draw. The view's list, m_tiles and m_names are filled in step, which lets
    // draw use one index for all of them.
    explicit TableTiles(TKWRoomView *view) : m_view(view)
    {
        const char *names[] = {"A01", "A02", "A03", "B01", "B02", "B03", "V01", "V02"};
        for (int i = 0; i < 8; ++i) {
            auto tile = std::make_unique<TRoomItem>();
            // Four tiles to a row, 5 pixels apart across and 6 down: i = 5 is column 1 of row 1,
            // so x = 6 + 51 = 57 and y = 6 + 46 = 52.
            tile->Rect = QRect(6 + (i % 4) * 51, 6 + (i / 4) * 46, 46, 40);
            m_names << QString::fromLatin1(names[i]);
            view->Items().append(tile.get());
            m_tiles.push_back(std::move(tile));
        }
        // Connected before RedrawItems and SelectItem, so drawing that those calls set off already
        // finds the slot.
        connect(view, &TKWRoomView::OnDrawItem, this, &TableTiles::draw);
        view->SetBackColor(clWhite);
        // Two rows of 46 pixels plus the 6-pixel top margin make 98, which leaves 6 pixels below
        // the last row, whose tiles end at 52 + 40 = 92.
        view->SetViewHeight(2 * 46 + 6);
        view->RedrawItems();
        view->SelectItem(5);
    }

private:
    // Draws one tile in layers: the fill, then the frame, then the name on top. The canvas is
    // asked for on every call and not kept between calls.
    void draw(int index, bool selected)
    {
        QPainter *canvas = m_view->GetCanvas();
        const QRect r = m_tiles[index]->Rect;
        // Indexes 1, 4 and 7 (A02, B02 and V02) get the orange fill, the others the focus colour.
        canvas->fillRect(r, index % 3 == 1 ? QColor(255, 200, 120) : KWColor(clKWFocus));
        canvas->setPen(selected ? QColor(Qt::red) : KWColor(clKWBorder));
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, so the rectangle is shrunk by one to keep the frame inside the tile.
        canvas->drawRect(r.adjusted(0, 0, -1, -1));
        canvas->setPen(Qt::black);
        canvas->drawText(r, Qt::AlignCenter, m_names[index]);
    }

    TKWRoomView *m_view;
    std::vector<std::unique_ptr<TRoomItem>> m_tiles;
    QStringList m_names;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The form is a local and owns the controls created with it, or with one of its children, as
    // parent, so nothing below is deleted by hand. It is destroyed before the application object,
    // as widgets must be.
    QWidget form;
    form.setWindowTitle(QStringLiteral("控件库"));
    form.resize(900, 760);
    form.setAutoFillBackground(true);

    auto *title = new TKWLabel(&form);
    title->SetCaption(QStringLiteral("控件一览 (KW controls)"));
    title->move(20, 12);
    auto *link = new TKWLabel(&form);
    link->SetCaption(QStringLiteral("帮助链接"));
    link->SetHotLink(true);
    link->move(520, 12);

    auto *name = new TKWEdit(&form);
    name->setGeometry(90, 40, 180, 20);
    name->SetCaption(QStringLiteral("客户名称"));
    name->setText(QStringLiteral("张三"));

    // This edit gets the focus in the --grab branch at the end, so the saved picture can show the
    // focused look beside the unfocused ones.
    auto *focused = new TKWEdit(&form);
    focused->setGeometry(90, 72, 180, 20);
    focused->SetCaption(QStringLiteral("会员卡号"));
    focused->setText(QStringLiteral("0000123"));

    auto *date = new TKWEdit(&form);
    date->setGeometry(90, 104, 180, 20);
    date->SetCaption(QStringLiteral("日期"));
    date->SetEditMask(QStringLiteral("!0000/00/00;1;_"));

    auto *guests = new TKWIntEdit(&form);
    guests->setGeometry(400, 40, 120, 20);
    guests->SetCaption(QStringLiteral("人数"));
    guests->SetValue(6);

    auto *amount = new TKWFloatEdit(&form);
    amount->setGeometry(400, 72, 120, 20);
    amount->SetCaption(QStringLiteral("金额"));
    amount->SetValue(1234.5);

    auto *money = new TKWFloatEdit(&form);
    money->setGeometry(400, 104, 120, 20);
    money->SetCaption(QStringLiteral("应收"));
    money->SetFloatFormat(ffCurrency);
    money->SetValue(88);

    auto *lookup = new TKWButtonEdit(&form);
    lookup->setGeometry(90, 136, 180, 20);
    lookup->SetCaption(QStringLiteral("餐台"));
    lookup->SetGlyphKind(bkLookup);
    lookup->setText(QStringLiteral("A01 大厅"));

    // No panel is attached with SetPopupControl, so this edit's DropDown has nothing to open.
    auto *popup = new TKWPopupEdit(&form);
    popup->setGeometry(400, 136, 120, 20);
    popup->SetCaption(QStringLiteral("查找"));

    auto *memo = new TKWMemo(&form);
    memo->setGeometry(90, 190, 250, 60);
    memo->SetCaption(QStringLiteral("备注"));
    memo->SetCaptionPosition(lpTop);
    memo->setPlainText(QStringLiteral("不要香菜，少放辣。\n九点前上齐。"));

    auto *check = new TKWCheckBox(&form);
    check->setText(QStringLiteral("打印小票"));
    check->move(380, 180);
    check->SetChecked(true);
    auto *grayed = new TKWCheckBox(&form);
    grayed->setText(QStringLiteral("部分"));
    grayed->SetAllowGrayed(true);
    grayed->SetState(cbGrayed);
    grayed->move(480, 180);

    auto *cash = new TKWRadioButton(&form);
    cash->SetCaption(QStringLiteral("现金"));
    cash->move(380, 205);
    cash->SetChecked(true);
    auto *card = new TKWRadioButton(&form);
    card->SetCaption(QStringLiteral("刷卡"));
    card->move(480, 205);
    // Group index 1 keeps this pair apart from cash and card, which stay on the default index, so
    // that each pair can have its own checked button.
    auto *flatA = new TKWRadioButton(&form);
    flatA->SetFlat(true);
    flatA->SetCaption(QStringLiteral("堂食"));
    flatA->SetGroupIndex(1);
    flatA->SetChecked(true);
    flatA->move(380, 228);
    auto *flatB = new TKWRadioButton(&form);
    flatB->SetFlat(true);
    flatB->SetCaption(QStringLiteral("外卖"));
    flatB->SetGroupIndex(1);
    flatB->SetLayout(RadioRight);
    flatB->setEnabled(false);
    flatB->move(480, 228);

    auto *save = new TKWButton(QStringLiteral("保存"), &form);
    save->setGeometry(90, 270, 75, 25);
    auto *speed = new TKWSpeedButton(&form);
    speed->setText(QStringLiteral("查询"));
    speed->SetGlyph(ButtonKindGlyph(bkSearch));
    speed->setGeometry(180, 270, 70, 25);
    speed->SetInUQuery(true);
    auto *off = new TKWSpeedButton(&form);
    off->setText(QStringLiteral("停用"));
    off->SetGlyph(ButtonKindGlyph(bkReject));
    off->setGeometry(260, 270, 70, 25);
    off->setEnabled(false);
    auto *spin = new TKWSpinButtons(&form);
    spin->move(350, 270);
    auto *sideways = new TKWSpinButtons(&form);
    sideways->SetDirection(sdLeftRight);
    sideways->SetOrientation(orHorizontal);
    sideways->move(380, 270);

    auto *gradients = new GradientSwatches(&form);
    gradients->setGeometry(20, 320, 600, 42);
    auto *glyphs = new GlyphStrip(&form);
    glyphs->setGeometry(20, 380, 300, 14);

    // Containers: a framed area laid out by alignment, with a splitter above its bottom part.
    auto *area = new TKWPanel(&form);
    area->setGeometry(20, 410, 300, 210);
    auto *header = new TKWPanel(area);
    // The height is what counts here: top alignment keeps it and stretches the width to the area's
    // contents. The footer's 50 works the same way, so at most 210 - 28 - 50 = 132 pixels remain
    // for the rest.
    header->resize(300, 28);
    header->SetVisualStyle(vsGradient);
    header->SetRoundStyle(rtTop);
    header->SetCaption(QStringLiteral("餐台列表"));
    SetAlign(header, alTop);
    auto *footer = new TKWPanel(area);
    footer->resize(300, 50);
    footer->SetBorderSides(sideBit(sdTop));
    footer->SetCaption(QStringLiteral("合计: 12 桌"));
    footer->SetAlignment(taRightJustify);
    SetAlign(footer, alBottom);
    auto *splitter = new TKWSplitter(area);
    splitter->SetBeveled(true);
    auto *list = new TKWListBox(area);
    list->addItems({QStringLiteral("A01 大厅"), QStringLiteral("A02 大厅"), QStringLiteral("V01 包间"),
                    QStringLiteral("V02 包间")});
    // The list may be aligned at any point of this sequence, because the layout serves alClient
    // after the four edges.
    SetAlign(list, alClient);

    auto *box = new TKWContainer(&form);
    box->setGeometry(340, 410, 280, 41);
    box->SetCaption(QStringLiteral("应收金额 ¥88.00"));
    box->SetShowCaption(true);
    box->SetBoundLines(blTop | blBottom);
    box->SetGlyph(ButtonKindGlyph(bkAccept));
    auto *group = new TKWGroupBox(&form);
    group->setGeometry(340, 465, 280, 80);
    group->SetCaption(QStringLiteral("打印设置"));
    auto *copies = new TKWIntEdit(group);
    copies->SetCaption(QStringLiteral("份数"));
    copies->setGeometry(60, 30, 80, 20);
    copies->SetValue(2);
    auto *scroll = new TKWScrollBox(&form);
    scroll->setGeometry(340, 560, 280, 60);
    auto *disabled = new TKWPanel(scroll);
    disabled->SetCaption(QStringLiteral("已停用"));
    disabled->setEnabled(false);
    scroll->setWidget(disabled);

    // Toolbar buttons with their function keys, and the lock screen's clock.
    const struct {
        const char *caption, *key;
        QColor colour;
        bool enabled;
    } commands[] = {{"开台", "F2", QColor(60, 140, 220), true},
                    {"点菜", "F3", QColor(230, 140, 40), true},
                    {"结账", "F12", QColor(60, 170, 90), true},
                    {"锁屏", ".", QColor(130, 90, 180), true},
                    {"退出", "", QColor(200, 60, 60), false}};
    int x = 20;
    // The five buttons start at x = 20 and step 66 pixels, which leaves x at 350 for the flat
    // button. That one is 90 wide, so the image button at x + 100 = 450 follows after a gap of 10.
    for (const auto &c : commands) {
        auto *command = new TKWPNGButton(&form);
        command->move(x, 640);
        command->SetPicture(tile(c.colour));
        command->SetCaption(QString::fromUtf8(c.caption));
        command->SetHotKey(QString::fromUtf8(c.key));
        command->setEnabled(c.enabled);
        x += 66;
    }
    auto *flat = new TKWPNGButton(&form);
    flat->move(x, 640);
    flat->resize(90, 65);
    flat->SetButtonStyle(pbsFlat);
    flat->SetButtonLayout(pbsLeft);
    // tile paints 32 pixels square, and the flat button gets a 20-pixel copy. scaled ignores the
    // aspect ratio by default, which makes no difference to a square.
    flat->SetPicture(tile(QColor(60, 140, 220)).scaled(20, 20));
    flat->SetCaption(QStringLiteral("会员"));
    auto *image = new TImgBtn(&form);
    QPixmap logo = QPixmap::fromImage(tile(QColor(90, 90, 90)));
    image->SetPic(logo);
    image->move(x + 100, 655);
    auto *lockScreen = new QWidget(&form);
    lockScreen->setGeometry(500, 640, 120, 110);
    // A plain child QWidget does not fill its own background; without this line the black palette
    // would not show behind the clock.
    lockScreen->setAutoFillBackground(true);
    lockScreen->setPalette(QPalette(Qt::black));
    auto *clock = new TKWFlash(lockScreen);
    clock->resize(120, 110);
    clock->LoadMovie(QStringLiteral("clock.swf"));
    auto *kind = new TKWComboBox(&form);
    kind->setGeometry(720, 40, 160, 20);
    kind->SetCaption(QStringLiteral("类别"));
    kind->SetStyle(csDropDownList);
    for (const char *entry : {"全部&%", "热菜&01", "凉菜&02"})
        kind->AddItemEx(QString::fromUtf8(entry));
    kind->SetItemIndex(1);

    auto *day = new TKWDateEdit(&form);
    day->setGeometry(720, 72, 160, 20);
    day->SetCaption(QStringLiteral("营业日"));
    day->SetDate(QDateTime(QDate(2024, 2, 10), QTime(0, 0)));

    auto *calendar = new TKWCalendar(&form);
    calendar->move(676, 104);
    calendar->SetDate(QDateTime(QDate(2024, 2, 10), QTime(12, 0)));

    auto *types = new TKWTreeView(&form);
    types->setGeometry(660, 246, 110, 110);
    // A null parent makes a root node. Each returned item serves as the parent for the next level,
    // which gives a tree three levels deep.
    QTreeWidgetItem *all = types->AddChild(nullptr, QStringLiteral("所有类别"));
    QTreeWidgetItem *hot = types->AddChild(all, QStringLiteral("热菜"));
    types->AddChild(hot, QStringLiteral("川菜"));
    types->AddChild(all, QStringLiteral("凉菜"));
    // Called once the nodes exist, since it opens the items that are already in the tree.
    types->expandAll();

    auto *bills = new TKWListView(&form);
    bills->setGeometry(780, 246, 110, 110);
    // The labels also set the number of columns to two, so they come before the width of column 0
    // and before the rows with two texts.
    bills->setHeaderLabels({QStringLiteral("餐台"), QStringLiteral("金额")});
    bills->setColumnWidth(0, 50);
    // std::pair turns the literals into const char *, so "128.00" and "56.50", arrays of different
    // lengths, still give pairs of one type that a single list can hold.
    for (const auto &[table, amount] : {std::pair("A01", "128.00"), std::pair("B02", "56.50")})
        bills->addTopLevelItem(new QTreeWidgetItem({QString::fromLatin1(table), QString::fromLatin1(amount)}));

    auto *room = new TKWRoomView(&form);
    room->setGeometry(660, 366, 230, 90);
    // The tiles object is a local of main and not a child of the form. It stays alive through the
    // grab or the event loop, while the room view points at its items.
    TableTiles tiles(room);

    // indexOf gives -1 without the option, and index 0 is the program itself. For "kwgallery
    // --grab out.png" grabAt is 1 and the name is at 2, below the size of 3; with the name left
    // out, 2 < 2 fails and the window opens as usual.
    const int grabAt = app.arguments().indexOf(QStringLiteral("--grab"));
    if (grabAt > 0 && grabAt + 1 < app.arguments().size()) {
        form.show();
        focused->setFocus();
        // Delivers the pending show, resize and focus events before the picture is taken, so that
        // it has the final layout.
        QApplication::processEvents();
        // save picks the image format from the file name's ending. Its result becomes the exit
        // code, 0 when written and 1 when not, so a script can tell.
        return form.grab().save(app.arguments().at(grabAt + 1)) ? 0 : 1;
    }
    form.show();
    return app.exec();
}
