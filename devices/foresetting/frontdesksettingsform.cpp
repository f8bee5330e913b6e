/*
 * Builds a tabbed settings dialog, fills its controls from the stored settings, and writes them
 * back on request. The constructor creates the pages first and loads last, because loading touches
 * controls on all of them. The receipt page keeps its layout controls in the map Layout, and
 * loading, preview, test page and saving go through that map together with the selected paper
 * width. Fonts have no value-holding control, so they wait in m_titleFont, m_billFont and
 * m_footFont until Save. Save writes the station's printer and options each time, but the other
 * settings only for the page in front.
 */
#include "devices/foresetting/frontdesksettingsform.h"

#include "foundation/housefont.h"
#include "foundation/formregistry.h"
#include "devices/foresetting/otherpage.h"
#include "devices/foresetting/paypage.h"
#include "devices/foresetting/ticketpage.h"
#include "devices/posprint.h"
#include "devices/core/rawprinter.h"
#include "core/prompts.h"
#include "reports/dmreports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Captions of the layout controls; an edit's caption stands before it.
const QMap<QString, QString> &LayoutCaptions()
{
    // Built once, on the first call. The keys have to match the names given by
    // ReceiptLayoutControls exactly: a lookup that finds nothing yields an empty caption, not an
    // error. The column width edits (KWIntEdit_Pos_) have no entry because they stand beside a
    // captioned switch.
    static const QMap<QString, QString> captions = {
        {"mm_PosTitle", "标题1"},
        {"CheckBox_POS_Bt1", "小票标题1"},
        {"KWMemo_Pos_Bt2", "标题2"},
        {"CheckBox_Pos_Bt2", "小票标题2"},
        {"CheckBox_Pos_Djlx", "单据类型"},
        {"CheckBox_Pos_Zdh", "账单号"},
        {"CheckBox_Pos_Ct", "餐台"},
        {"CheckBox_Pos_Fws", "服务生"},
        {"CheckBox_Pos_Rs", "人数"},
        {"CheckBox_Pos_Xmmc", "项目名称"},
        {"CheckBox_Pos_Dj", "单价"},
        {"CheckBox_Pos_Zk", "折扣"},
        {"CheckBox_Pos_Zhdj", "折后单价"},
        {"CheckBox_Pos_Sl", "数量"},
        {"CheckBox_Pos_Dw", "单位"},
        {"CheckBox_Pos_Je", "金额"},
        {"CheckBox_Pos_Hhje", "惠后金额"},
        {"CheckBox_Pos_Yh", "优惠"},
        {"KWComboBox_Pos_Dyfz", "打印方式"},
        {"CheckBox_Pos_Xfje", "消费总额"},
        {"CheckBox_Pos_Ysje", "应收金额"},
        {"CheckBox_Pos_Yhje", "优惠金额"},
        {"CheckBox_Pos_Ysyj", "已收押金"},
        {"CheckBox_Pos_Jzrq", "结账时间"},
        {"CheckBox_Pos_Dyrq", "打印时间"},
        {"CheckBox_Pos_Syy", "收银员"},
        {"CheckBox_Pos_Qz", "签字"},
        {"CheckBox_Pos_Bz", "备注"},
        {"cb_PosBox", "结账时打开钱箱"},
        {"cb_PosCut", "自动切纸"},
        {"mm_PosFoot", "脚注"},
        {"CheckBox_Pos_Jz", "小票脚注"},
        {"ed_PrintCount", "每次打印(份)"},
        {"ed_PosBLine", "打印前空(行)"},
        {"ed_PosELine", "打印后空(行)"},
        {"KWEdit_Pos_Logo", "LOGO"},
        {"CheckBox_Pos_Logo", "小票结尾打印公司LOGO"},
        {"KWCheckBox_Pos_Show", "打印时弹出预览窗口"},
        {"KWComboBox_Pos_Font", "标题字体"},
        {"KWComboBox_Pos_Dyjlx", "选择打印机品牌"},
    };
    return captions;
}

// The parent owns the button. The name goes through Latin-1, so it has to stay plain ASCII, while
// the caption may hold Chinese text.
QPushButton *Button(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The items go in before a caller can connect anything, so filling the list sets off no handler. A
// non-empty list starts at index 0; an empty one, as for cbb_PosPrint, stays at -1 until
// LoadSettings fills it.
QComboBox *Combo(const QStringList &items, const char *name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    return combo;
}

// Shows the font by drawing the sample label in it; the label's text stays the same.
void ShowFont(QLabel *sample, const TFontSetting &font)
{
    sample->setFont(ToQFont(font.Font));
}

} // namespace

// Creates the pages, then the buttons, and loads the stored values at the end. Save leaves the
// dialog open; the exit button rejects it, which drops whatever was not saved.
TFrontDeskSettingsForm::TFrontDeskSettingsForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("TF_ForeSetting"));
    setWindowTitle(QStringLiteral("前台设置"));
    resize(644, 600);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet_Pos = MakeReceiptPage();
    TabSheet_Hc = new TTicketPage(QStringLiteral("Hc"), PageControl1);
    TabSheet_Cphc = new TTicketPage(QStringLiteral("Cphc"), PageControl1);
    TabSheet_Other = new TOtherPage(PageControl1);
    TabSheet_Pay = new TPayPage(PageControl1);
    PageControl1->addTab(TabSheet_Pos, QStringLiteral("前台打印设置"));
    PageControl1->addTab(TabSheet_Hc, QStringLiteral("后厨打印设置"));
    PageControl1->addTab(TabSheet_Cphc, QStringLiteral("划菜打印设置"));
    PageControl1->addTab(TabSheet_Other, QStringLiteral("其它设置"));
    PageControl1->addTab(TabSheet_Pay, QStringLiteral("在线支付设置"));
    // Lets the payment page bring its own tab to the front without knowing the form or its tab
    // widget.
    TabSheet_Pay->ShowPage = [this] { PageControl1->setCurrentWidget(TabSheet_Pay); };

    bt_OK = Button(QStringLiteral("保存"), "bt_OK", this);
    bt_Cancel = Button(QStringLiteral("退出(Esc)"), "bt_Cancel", this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt_OK);
    buttons->addWidget(bt_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    connect(bt_OK, &QPushButton::clicked, this, &TFrontDeskSettingsForm::Save);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Has to follow the creation of all pages, since it sets controls on each of them and reads
    // the paper width chosen on the receipt page.
    LoadSettings();
    PageControl1->setCurrentIndex(0);
    TabSheet_Pay->PageControl2->setCurrentIndex(0);
}

// Puts the three main choices above a stack of pages, one for each print style. Notebook1 must
// exist before MakeLayoutPage and MakeTemplatePage run, because both take it as their parent.
QWidget *TFrontDeskSettingsForm::MakeReceiptPage()
{
    auto *page = new QWidget(this);
    cbb_Pos_PrintStyle = Combo(
        {QStringLiteral("不启用打印功能"), QStringLiteral("使用小票打印机打印"), QStringLiteral("使用票据打印机打印")},
        "cbb_Pos_PrintStyle", page);
    cbb_PosPrint = Combo({}, "cbb_PosPrint", page);
    cbb_PosPrint->setEditable(true);
    cbb_Pos_PrintWidth = Combo(ReceiptWidthItems(), "cbb_Pos_PrintWidth", page);
    Notebook1 = new QStackedWidget(page);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    // The stack's order has to match the items of cbb_Pos_PrintStyle, whose index picks the page
    // directly: 0 (printing off) shows this blank page, 1 the receipt layout, 2 the template page.
    // A new style needs an item and a page at the same position.
    Notebook1->addWidget(new QWidget(Notebook1));
    Notebook1->addWidget(MakeLayoutPage());
    Notebook1->addWidget(MakeTemplatePage());

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("打印方式"), page), 0, 0);
    top->addWidget(cbb_Pos_PrintStyle, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("选择打印机"), page), 0, 2);
    top->addWidget(cbb_PosPrint, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("打印宽度"), page), 1, 0);
    top->addWidget(cbb_Pos_PrintWidth, 1, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(Notebook1, 1);

    connect(cbb_Pos_PrintStyle, &QComboBox::currentIndexChanged, Notebook1, &QStackedWidget::setCurrentIndex);
    // Each width has its own layout, so the controls are reloaded first and the preview is built
    // from them afterwards; the other way round it would show the former width's switches.
    connect(cbb_Pos_PrintWidth, &QComboBox::currentIndexChanged, this, [this] {
        LoadLayout();
        Preview();
    });
    return page;
}

// Makes one control for each receipt setting, in the order ReceiptLayoutControls gives them, and
// enters it in Layout under its setting name. The left half scrolls through the controls; the
// right half holds the preview and its buttons.
QWidget *TFrontDeskSettingsForm::MakeLayoutPage()
{
    auto *page = new QWidget(Notebook1);
    ScrollBox1 = new QScrollArea(page);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    int row = 0;
    for (const TSettingControl &control : ReceiptLayoutControls()) {
        const QString caption = LayoutCaptions().value(control.Name);
        QWidget *widget = MakeSettingWidget(control, caption, box);
        Layout.insert(control.Name, widget);
        if (control.Name.startsWith(QLatin1String("KWIntEdit_Pos_"))) {
            // A column's width stands beside its switch.
            grid->addWidget(widget, row - 1, 1);
            grid->addWidget(new QLabel(QStringLiteral("个字符"), box), row - 1, 2);
            continue;
        }
        // A check box carries its own caption and takes the whole line; other kinds get a label
        // before them. The clicked signal answers the user but not setChecked, so loading a layout
        // does not rebuild the preview once for each box.
        if (control.Kind == TSettingKind::Check) {
            grid->addWidget(widget, row, 0, 1, 3);
            if (control.Name != QLatin1String("CheckBox_Pos_Logo"))
                connect(qobject_cast<QCheckBox *>(widget), &QCheckBox::clicked, this, &TFrontDeskSettingsForm::Preview);
        } else {
            grid->addWidget(new QLabel(caption, box), row, 0);
            grid->addWidget(widget, row, 1, 1, 2);
        }
        // The path is read-only here, so it changes through the button beside it, where ChooseLogo
        // checks the picture before accepting it.
        if (control.Name == QLatin1String("KWEdit_Pos_Logo")) {
            qobject_cast<QLineEdit *>(widget)->setReadOnly(true);
            btn_Logo = Button(QStringLiteral("..."), "btn_Logo", box);
            grid->addWidget(btn_Logo, row, 3);
        }
        ++row;
    }
    // This combo box must be among the layout controls. If it were missing, the lookup would give
    // null, Qt would only log a warning, and changing the print mode would no longer refresh the
    // preview. Unlike clicked, this signal also fires when a loaded layout changes the index.
    connect(qobject_cast<QComboBox *>(Layout.value(QStringLiteral("KWComboBox_Pos_Dyfz"))),
            &QComboBox::currentIndexChanged, this, &TFrontDeskSettingsForm::Preview);
    btn_Rule = Button(QStringLiteral("？"), "btn_Rule", box);
    // The note wraps: the layout's column is half a 1024-pixel screen, and it never scrolls
    // sideways (the titles' ends were out of sight).
    auto *note = new QLabel(QStringLiteral("注意：启用的各列字符数之和不能大于每行的字符数"), box);
    note->setWordWrap(true);
    grid->addWidget(note, row, 0, 1, 3);
    grid->addWidget(btn_Rule, row, 3);
    ++row;
    // Adds one line with a font button and its sample. The handler keeps references to sample and
    // font after addFont has returned, so both arguments have to be members of the form, not
    // locals. The button and the label share an object name; a search by name needs the widget
    // type to tell them apart.
    auto addFont = [&](const QString &caption, const char *name, QLabel *&sample, TFontSetting &font) {
        sample = new QLabel(QStringLiteral("字体范例"), box);
        sample->setObjectName(QString::fromLatin1(name));
        QPushButton *button = Button(caption, name, box);
        grid->addWidget(button, row, 0);
        grid->addWidget(sample, row, 1, 1, 2);
        ++row;
        connect(button, &QPushButton::clicked, this, [this, &sample, &font] { ChooseFont(sample, font); });
    };
    addFont(QStringLiteral("标题字体"), "lb_PosFont_Title", lb_PosFont_Title, m_titleFont);
    addFont(QStringLiteral("账单字体"), "lb_PosFont_Bill", lb_PosFont_Bill, m_billFont);
    addFont(QStringLiteral("脚注字体"), "lb_PosFont_Foot", lb_PosFont_Foot, m_footFont);
    // The box was made without a parent, and the scroll area takes ownership of it here. It is set
    // after its grid is filled; being resizable, it then follows the width of the viewport.
    ScrollBox1->setWidget(box);
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    RichEdit1 = new QPlainTextEdit(page);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    // The preview lines up its columns by character count, so a wrapped line or a proportional
    // font would break the picture. The style hint steers Qt to a typewriter face where the named
    // font is not installed.
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("宋体"));
    mono.setStyleHint(QFont::TypeWriter);
    RichEdit1->setFont(mono);
    btn_Preview = Button(QStringLiteral("预览(F5)"), "btn_Preview", page);
    btn_Zoom = Button(QStringLiteral("放大"), "btn_Zoom", page);
    btn_PrintTest = Button(QStringLiteral("打印测试页"), "btn_PrintTest", page);
    auto *previewButtons = new QHBoxLayout;
    previewButtons->addWidget(btn_Preview);
    previewButtons->addWidget(btn_Zoom);
    previewButtons->addWidget(btn_PrintTest);
    auto *right = new QVBoxLayout;
    right->addWidget(RichEdit1, 1);
    right->addLayout(previewButtons);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(ScrollBox1, 1);
    layout->addLayout(right, 1);

    connect(btn_Preview, &QPushButton::clicked, this, &TFrontDeskSettingsForm::Preview);
    // Whether the controls are visible decides the direction, so no separate flag is kept: visible
    // controls are hidden and the button offers the way back, hidden ones return.
    connect(btn_Zoom, &QPushButton::clicked, this, [this] {
        const bool zoom = ScrollBox1->isVisible();
        ScrollBox1->setVisible(!zoom);
        btn_Zoom->setText(zoom ? QStringLiteral("返回") : QStringLiteral("放大"));
    });
    // The test page tries what the page shows, saved or not: its printer, kind, cut and logo, and
    // the layout as the preview builds it from the controls now.
    connect(btn_PrintTest, &QPushButton::clicked, this, [this] {
        Preview();
        PrintTestPage(cbb_PosPrint->currentText(), RichEdit1->toPlainText().split(QLatin1Char('\n')),
                      ReceiptLayoutOf(SettingWidgetValues(Layout), SelectedWidth()));
    });
    connect(btn_Rule, &QPushButton::clicked, this,
            [] { ShowInfoDlg(QStringLiteral("金额＝单价*数量;惠后金额＝折后单价*数量;优惠＝金额－惠后金额")); });
    connect(btn_Logo, &QPushButton::clicked, this, &TFrontDeskSettingsForm::ChooseLogo);
    return page;
}

// Builds the page for the third print style: a preview switch, the detail mode for bills, and
// buttons that open report designs.
QWidget *TFrontDeskSettingsForm::MakeTemplatePage()
{
    auto *page = new QWidget(Notebook1);
    auto *preview = new QCheckBox(QStringLiteral("启用打印前预览"), page);
    preview->setObjectName(QStringLiteral("CheckBox_Pt_Dyyl"));
    CheckBox_Pt_Dyyl = preview;
    KWComboBox_Djdyfz = Combo(DetailModeItems(), "KWComboBox_Djdyfz", page);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(preview);
    auto *mode = new QHBoxLayout;
    mode->addWidget(new QLabel(QStringLiteral("结账单明细打印方式"), page));
    mode->addWidget(KWComboBox_Djdyfz, 1);
    layout->addLayout(mode);
    const struct {
        const char *caption;
        const char *name;
        const char *file;
    } designs[] = {{"设计结账单样式", "btn_DesignBill", "report/FrReckonBill.fr3"},
                   {"设计交班报表样式", "btn_DesignChange", "report/ChangeWork.fr3"},
                   {"设计会员充值样式", "btn_DesignMoney", "report/MemberMoney.fr3"}};
    // Each handler holds its own copy of the file name, because the loop variable is gone when the
    // button is clicked. gAppPath is read at the click and joined as it stands, with no separator
    // put in between.
    for (const auto &design : designs) {
        QPushButton *button = Button(QString::fromUtf8(design.caption), design.name, page);
        layout->addWidget(button);
        const QString file = QString::fromLatin1(design.file);
        connect(button, &QPushButton::clicked, this, [file] { DesignReport(gAppPath + file); });
    }
    layout->addStretch();
    return page;
}

// Turns the selected position into a paper width. With no selection the index is -1, which is
// outside the list, so value gives 58.
int TFrontDeskSettingsForm::SelectedWidth() const
{
    return ReceiptWidths().value(cbb_Pos_PrintWidth->currentIndex(), 58);
}

// Fills the controls from gPosPrint and the stored settings. Meant to run once for each form: the
// printer names are appended without clearing the list, so a second run would enter them twice.
void TFrontDeskSettingsForm::LoadSettings()
{
    m_titleFont = gPosPrint.PosTitleFont;
    m_billFont = gPosPrint.PosBillFont;
    m_footFont = gPosPrint.PosFootFont;
    ShowFont(lb_PosFont_Title, m_titleFont);
    ShowFont(lb_PosFont_Bill, m_billFont);
    ShowFont(lb_PosFont_Foot, m_footFont);
    // A stored style outside the list is brought to the nearest one, so 7 becomes 2 and -1 becomes
    // 0. The stack is then set directly, because a combo box whose index does not change sends no
    // signal.
    cbb_Pos_PrintStyle->setCurrentIndex(std::clamp(gPosPrint.PosPrintStyle, 0, 2));
    Notebook1->setCurrentIndex(cbb_Pos_PrintStyle->currentIndex());
    SetSettingWidgetValue(CheckBox_Pt_Dyyl, gPosPrint.Pt_Dyyl);
    KWComboBox_Djdyfz->setCurrentIndex(std::clamp(gPosPrint.Pt_dyfz, 0, 4));

    const QStringList printers = ConfiguredPrinters();
    // The entry for no printer has to come first: SelectPrinter falls back to index 0 when the
    // stored name is not in the list.
    cbb_PosPrint->addItem(QStringLiteral("无"));
    cbb_PosPrint->addItems(printers);
    SelectPrinter(cbb_PosPrint, gPosPrint.PosPrint, 0);
    {
        // Without the blocker, a changed index would load the layout and build a preview right
        // here, and LoadLayout below would then load the same layout again.
        const QSignalBlocker block(cbb_Pos_PrintWidth);
        cbb_Pos_PrintWidth->setCurrentIndex(ReceiptWidthIndex(gPosPrint.PosWidth));
    }

    TabSheet_Other->LoadSettings();
    TabSheet_Pay->LoadSettings(printers);
    // Needs the width selected above, as that decides which layout is read.
    LoadLayout();
    TabSheet_Hc->LoadSettings(printers);
    TabSheet_Cphc->LoadSettings(printers);
    TabSheet_Hc->LoadGoodsTypes();
    TabSheet_Cphc->LoadGoodsTypes();
}

// Puts the stored layout for the selected width into the controls. Edits made under another width
// and not yet saved are not carried over.
void TFrontDeskSettingsForm::LoadLayout()
{
    SetSettingWidgetValues(Layout, ReadReceiptLayout(SelectedWidth()));
}

// Works from the controls, not from the stored layout, so unsaved changes show up. Typed texts and
// column widths are not connected to it; they appear at the next F5, button press or switch
// change.
void TFrontDeskSettingsForm::Preview()
{
    RichEdit1->setPlainText(BuildLayoutPreview(SettingWidgetValues(Layout), SelectedWidth()).join(QLatin1Char('\n')));
}

// Writes the station-wide receipt settings, whichever page is in front. The values come from one
// snapshot of Layout plus the controls outside it, and are stored under their own setting names,
// which differ from the control names: ed_PosBLine goes to PosBeginLine.
void TFrontDeskSettingsForm::SaveStationPrinter()
{
    const QVariantMap layout = SettingWidgetValues(Layout);
    WriteSetting(QStringLiteral("PosPrint"), cbb_PosPrint->currentText());
    WriteSettingInt(QStringLiteral("PosWidth"), SelectedWidth());
    WriteSetting(QStringLiteral("PosTitle"), layout.value(QStringLiteral("mm_PosTitle")).toString());
    WriteSetting(QStringLiteral("PosFoot"), layout.value(QStringLiteral("mm_PosFoot")).toString());
    WriteSettingInt(QStringLiteral("PosPrintCount"), layout.value(QStringLiteral("ed_PrintCount")).toInt());
    WriteSettingInt(QStringLiteral("PosBeginLine"), layout.value(QStringLiteral("ed_PosBLine")).toInt());
    WriteSettingInt(QStringLiteral("PosEndLine"), layout.value(QStringLiteral("ed_PosELine")).toInt());
    // Taken from gPosPrint rather than from a control, so saving writes back the value the station
    // already holds.
    WriteSettingBool(QStringLiteral("PosAutoPrint"), gPosPrint.PosAutoPrint);
    WriteSettingBool(QStringLiteral("PosOpenBox"), layout.value(QStringLiteral("cb_PosBox")).toBool());
    WriteSettingBool(QStringLiteral("PosCut"), layout.value(QStringLiteral("cb_PosCut")).toBool());
    WriteSettingInt(QStringLiteral("PosPrintStyle"), cbb_Pos_PrintStyle->currentIndex());
    WriteSettingBool(QStringLiteral("Pt_Dyyl"), SettingWidgetValue(CheckBox_Pt_Dyyl).toBool());
    WriteSettingInt(QStringLiteral("Pt_dyfz"), KWComboBox_Djdyfz->currentIndex());
    // The fonts come from the form's members, where ChooseFont left them; until this point a newly
    // chosen font exists only in the open dialog.
    WriteSettingFont(QStringLiteral("PosTitleFont"), m_titleFont);
    WriteSettingFont(QStringLiteral("PosBillFont"), m_billFont);
    WriteSettingFont(QStringLiteral("PosFootFont"), m_footFont);
}

// Checks the page in front, writes the station's settings, then writes that page's own. Edits to a
// layout, ticket or payment page that is not in front stay in its controls and are not written by
// this call.
void TFrontDeskSettingsForm::Save()
{
    // Everything is checked before anything is written: a refused form leaves every setting
    // as it was.
    QWidget *shown = PageControl1->currentWidget();
    // The comparison comes first in each pair, so only the check of the page in front runs. The
    // receipt page and the options page have no check and go straight on.
    if ((shown == TabSheet_Hc && !TabSheet_Hc->CheckSettings())
        || (shown == TabSheet_Cphc && !TabSheet_Cphc->CheckSettings())
        || (shown == TabSheet_Pay && !TabSheet_Pay->CheckSettings()))
        return;
    SaveStationPrinter();
    WriteStationOptions(TabSheet_Other->Options());
    bool saved = true;
    if (shown == TabSheet_Pos)
        WriteReceiptLayout(SelectedWidth(), SettingWidgetValues(Layout));
    else if (shown == TabSheet_Hc)
        saved = TabSheet_Hc->SaveSettings();
    else if (shown == TabSheet_Cphc)
        saved = TabSheet_Cphc->SaveSettings();
    else if (shown == TabSheet_Pay)
        saved = TabSheet_Pay->CheckAndSave();
    // Runs after all the writes above, and also when the page's own save returned false, since the
    // station's printer and options have been written by then. In that case only the success
    // message is left out.
    LoadStationSettings();
    if (saved)
        ShowInfoDlg(QStringLiteral("保存成功！"));
}

// Accepts a bitmap for the receipt logo and puts its path into the layout control; the picture
// itself is loaded only for checking. The path is stored when Save writes the layout. An empty
// name means nothing was chosen and changes nothing.
void TFrontDeskSettingsForm::ChooseLogo()
{
    const QString file = Prompts().FileName(TPromptKind::OpenFile, QStringLiteral("选择LOGO图片"), gAppPath,
                                            QStringLiteral("Bitmaps (*.bmp)"));
    if (file.isEmpty())
        return;
    QImage picture;
    if (!picture.load(file, "BMP")) {
        ShowErrorDlg(QStringLiteral("图片格式无效：%1").arg(file));
        return;
    }
    // One side is widened to 64 bits before multiplying, so huge dimensions cannot overflow int
    // and slip under the limit. Only the product counts: 1000 x 250 gives 250000 and passes, 501 x
    // 500 gives 250500 and is refused.
    if (qint64(picture.width()) * picture.height() > 250000) {
        ShowInfoDlg(QStringLiteral("图片长*宽(单位像素)的乘积不能大于250000(500像素*500像素)！"));
        return;
    }
    SetSettingWidgetValue(Layout.value(QStringLiteral("KWEdit_Pos_Logo")), file);
}

// Starts the font dialog from the current font and replaces only the Font member of the setting.
// Cancelling leaves setting and sample alone. As font refers to a member of the form, the choice
// lasts until SaveStationPrinter writes it or the dialog closes.
void TFrontDeskSettingsForm::ChooseFont(QLabel *sample, TFontSetting &font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, ToQFont(font.Font), this);
    if (!ok)
        return;
    font.Font = ToFontSpec(chosen);
    ShowFont(sample, font);
}

// F5 rebuilds the preview only while the receipt page is in front. Other keys, and F5 on other
// pages, go to the base form.
void TFrontDeskSettingsForm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && PageControl1->currentWidget() == TabSheet_Pos) {
        Preview();
        event->accept();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

// The form is created anew at each opening and destroyed when exec returns, so it starts from the
// stored settings and unsaved edits do not survive. The main window is asked for at opening, not
// at registration.
void RegisterForeSetting()
{
    RegisterForm(QStringLiteral("TF_ForeSetting"), [] {
        TFrontDeskSettingsForm form(MainWindowWidget());
        form.exec();
    });
}
