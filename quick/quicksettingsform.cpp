/*
 * Builds the station's settings dialog in code, fills it once and writes it back on request. The
 * constructor makes the receipt, other and online payment tabs first and then calls loadSettings,
 * which copies the station globals and stored settings into the widgets. The receipt widgets that
 * belong to a paper width come from a shared description list and are kept by name in Layout,
 * where loading and saving look them up. Save writes the settings, lets the payment page check its
 * own values when that tab is in front, and then reloads the station settings.
 */
#include "quick/quicksettingsform.h"

#include "controls/kwnumericedit.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "devices/foresetting/paypage.h"
#include "devices/core/frontsettings.h"
#include "devices/cardreaders.h"
#include "devices/core/rawprinter.h"
#include "quick/posmessage.h"
#include "touchcontrols/kwtouchbutton.h"
#include "reports/dmreports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kSystemSet = QStringLiteral("SystemSet");

// The per-width receipt controls of this form, with their captions.
const QList<QPair<const char *, const char *>> &LayoutControls()
{
    // The order here is the order of the rows, and the name decides in makeReceiptPage which
    // column a control joins. A name added here must also stand in ReceiptLayoutControls(), where
    // layoutWidget looks it up.
    static const QList<QPair<const char *, const char *>> controls = {
        {"CheckBox_POS_Bt1", "小票标题1"},
        {"mm_PosTitle", ""},
        {"CheckBox_Pos_Bt2", "小票标题2"},
        {"KWMemo_Pos_Bt2", ""},
        {"KWComboBox_Pos_Font", "标题1字体"},
        {"CheckBox_Pos_Jz", "小票脚注"},
        {"mm_PosFoot", ""},
        {"CheckBox_Pos_Logo", "结尾打印LOGO"},
        {"KWEdit_Pos_Logo", ""},
        {"cb_PosBox", "结账时打开钱箱"},
        {"cb_PosCut", "自动切纸"},
        {"KWCheckBox_Pos_Show", "打印时弹出预览窗口"},
        {"ed_PrintCount", "每次打印"},
        {"ed_PosBLine", "打印前空"},
        {"ed_PosELine", "打印后空"},
    };
    return controls;
}

// A value that does not convert to a number counts as 0.
int IntOf(const QWidget *widget)
{
    return SettingWidgetValue(widget).toInt();
}

bool CheckedOf(const QWidget *widget)
{
    return SettingWidgetValue(widget).toBool();
}

} // namespace

// Limits the area, not the sides: 1000 × 250 is exactly 250000 and fits, 501 × 500 is 250500 and
// does not. An invalid size, as QImageReader gives for a picture it cannot read, is refused.
bool LogoPictureFits(const QSize &size)
{
    // Multiplied in 64 bits, because a large picture such as 65536 × 65536 would overflow an int
    // and could slip under the limit.
    return size.isValid() && qint64(size.width()) * size.height() <= 250000;
}

TQuickSettingsForm::TQuickSettingsForm(QWidget *parent) : TTouchForm(parent)
{
    setObjectName(QStringLiteral("F_Xtsz"));
    setWindowTitle(QStringLiteral("参数设置"));
    resize(860, 560);
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    PageControl1->addTab(makeReceiptPage(), QStringLiteral("小票打印设置"));
    PageControl1->addTab(makeOtherPage(), QStringLiteral("其它设置"));
    TabSheet_Pay = new TPayPage;
    // Gives the payment page a way to bring its own tab to the front without knowing the tab
    // widget.
    TabSheet_Pay->ShowPage = [this] { PageControl1->setCurrentWidget(TabSheet_Pay); };
    // Here a test key saves like "保存"; no test payment is made from this station's form.
    QObject::disconnect(TabSheet_Pay->Button2, &QPushButton::clicked, nullptr, nullptr);
    QObject::disconnect(TabSheet_Pay->Button4, &QPushButton::clicked, nullptr, nullptr);
    // Must follow the disconnect, which drops every receiver of this signal; connected earlier,
    // Save would be dropped with them.
    connect(TabSheet_Pay->Button4, &QPushButton::clicked, this, &TQuickSettingsForm::Save);
    PageControl1->addTab(TabSheet_Pay, QStringLiteral("在线支付设置"));

    btn_Save = new TKWTouchButton(this);
    btn_Save->SetCaption(QStringLiteral("保存"));
    btn_Exit = new TKWTouchButton(this);
    btn_Exit->SetCaption(QStringLiteral("退出"));
    btn_Exit->SetCancel(true);
    btn_Exit->SetModalResult(2);
    for (TKWTouchButton *b : {btn_Save, btn_Exit}) {
        b->setFixedSize(110, 48);
        b->SetColor(QColor(0x3C, 0x78, 0xC8));
        QFont f = b->font();
        f.setPixelSize(18);
        f.setBold(true);
        b->setFont(f);
    }
    // The signal ignores Save's result, and Save does not close the form, so the operator can go
    // on changing settings after it.
    connect(btn_Save, &TKWTouchButton::OnClick, this, &TQuickSettingsForm::Save);
    auto *keys = new QHBoxLayout;
    keys->addStretch();
    keys->addWidget(btn_Save);
    keys->addWidget(btn_Exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(keys);

    // Comes last because it sets widgets that the page builders and the payment page have to
    // create first.
    loadSettings();
}

// Finds the control's description by name, makes the widget from it and enters it in Layout, so
// that loading and saving include it without further code. An unlisted name stops a debug build at
// the assertion.
QWidget *TQuickSettingsForm::layoutWidget(const char *name, const QString &caption, QWidget *parent)
{
    for (const TSettingControl &control : ReceiptLayoutControls())
        if (control.Name == QLatin1String(name)) {
            QWidget *widget = Named(MakeSettingWidget(control, caption, parent), name);
            Layout.insert(control.Name, widget);
            return widget;
        }
    Q_ASSERT_X(false, "TF_Xtsz", name);
    return nullptr;
}

QWidget *TQuickSettingsForm::makeReceiptPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    cbb_Pos_PrintStyle = Named(new QComboBox(page), "cbb_Pos_PrintStyle");
    cbb_Pos_PrintStyle->addItems(
        {QStringLiteral("不启用打印功能"), QStringLiteral("使用小票打印机打印"), QStringLiteral("使用票据打印机打印")});
    form->addRow(QStringLiteral("报表类型"), cbb_Pos_PrintStyle);

    // The pages are added in the order of the entries in cbb_Pos_PrintStyle, since the combo's
    // index selects the page directly: 0 is the empty page, 1 the receipt, 2 the report. A new
    // style needs its page at the same place.
    pnl_Style = new QStackedWidget(page);
    pnl_Style->addWidget(new QWidget);
    // Two columns, so the page fits a 1024 × 768 screen: the printer and its counts on the
    // left, the texts printed on the right.
    auto *receipt = new QWidget;
    auto *columns = new QHBoxLayout(receipt);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    columns->addLayout(left, 2);
    columns->addLayout(right, 3);
    cbb_PosPrint = Named(new QComboBox(receipt), "cbb_PosPrint");
    // A network printer ("socket://host:port") or a device is typed; "无" is no printer.
    cbb_PosPrint->setEditable(true);
    left->addRow(QStringLiteral("打 印 机"), cbb_PosPrint);
    cbb_Pos_PrintWidth = Named(new QComboBox(receipt), "cbb_Pos_PrintWidth");
    // These items have to keep the order of ReceiptWidths(), because Save turns the chosen index
    // back into a width through that list.
    cbb_Pos_PrintWidth->addItems(ReceiptWidthItems());
    left->addRow(QStringLiteral("打印宽度"), cbb_Pos_PrintWidth);
    for (const auto &[name, caption] : LayoutControls()) {
        const QString text = QString::fromUtf8(caption);
        QWidget *widget = layoutWidget(name, text, receipt);
        const QString key = QString::fromLatin1(name);
        // Number fields go left with their caption in front and a unit behind: copies for
        // ed_PrintCount, lines for the other two.
        if (key.startsWith(QLatin1String("ed_"))) {
            auto *row = new QHBoxLayout;
            row->addWidget(widget);
            row->addWidget(
                new QLabel(key == QLatin1String("ed_PrintCount") ? QStringLiteral("份") : QStringLiteral("行")));
            row->addStretch();
            left->addRow(text, row);
        } else if (key.startsWith(QLatin1String("cb_")) || key == QLatin1String("KWCheckBox_Pos_Show")) {
            // A check box carries its caption itself, so the row gets no label.
            left->addRow(widget);
        } else if (key == QLatin1String("KWEdit_Pos_Logo")) {
            // The cast relies on MakeSettingWidget giving a QLineEdit for this name. Read-only, so
            // that a new path comes through ChooseLogo and its size check instead of being typed.
            static_cast<QLineEdit *>(widget)->setReadOnly(true);
            btn_Logo = Named(new QPushButton(QStringLiteral("..."), receipt), "btn_Logo");
            auto *row = new QHBoxLayout;
            row->addWidget(widget);
            row->addWidget(btn_Logo);
            right->addRow(row);
        } else if (key == QLatin1String("KWComboBox_Pos_Font")) {
            right->addRow(text, widget);
        } else {
            // What remains are the title and foot texts and the check boxes that switch them or
            // the logo; they take the full width of the right column.
            right->addRow(widget);
        }
    }
    // Connected after the loop, because btn_Logo is created only when the loop reaches
    // KWEdit_Pos_Logo.
    connect(btn_Logo, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Bitmaps (*.bmp)"));
        // A cancelled file dialog returns an empty path, and the logo chosen before stays.
        if (!path.isEmpty())
            ChooseLogo(path);
    });
    pnl_Style->addWidget(receipt);
    auto *report = new QWidget;
    auto *reportRow = new QVBoxLayout(report);
    btn_Report = Named(new QPushButton(QStringLiteral("自定义报表"), report), "btn_Report");
    CheckBox_Pt_Dyyl = Named(new QCheckBox(QStringLiteral("启用打印前预览"), report), "CheckBox_Pt_Dyyl");
    reportRow->addWidget(btn_Report);
    reportRow->addWidget(CheckBox_Pt_Dyyl);
    reportRow->addStretch();
    // The path is joined without a separator, so gAppPath has to end with one.
    connect(btn_Report, &QPushButton::clicked, this,
            [] { DesignReport(gAppPath + QStringLiteral("report/FrReckonBill.fr3")); });
    pnl_Style->addWidget(report);
    form->addRow(pnl_Style);
    connect(cbb_Pos_PrintStyle, &QComboBox::currentIndexChanged, pnl_Style, &QStackedWidget::setCurrentIndex);

    // The index itself is stored as "Xsw" (0 yuan, 1 jiao, 2 fen), so reordering these entries
    // would change the meaning of settings already saved.
    KWComboBox1 = Named(new QComboBox(page), "KWComboBox1");
    KWComboBox1->addItems({QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")});
    form->addRow(QStringLiteral("结账保留到"), KWComboBox1);
    return page;
}

QWidget *TQuickSettingsForm::makeOtherPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // The three radio buttons share the page as parent, which makes them exclude each other
    // without a button group.
    rb_IcCard = Named(new QRadioButton(QStringLiteral("本地启用IC卡读卡器"), page), "rb_IcCard");
    rb_IdCard = Named(new QRadioButton(QStringLiteral("会员使用ID卡"), page), "rb_IdCard");
    rb_Stripe = Named(new QRadioButton(QStringLiteral("本地使用磁条卡/条码卡"), page), "rb_Stripe");
    for (QRadioButton *radio : {rb_IcCard, rb_IdCard, rb_Stripe}) {
        form->addRow(radio);
        // Switching toggles two buttons and so runs enableReader twice, which does no harm. No
        // button is checked before loadSettings, so the fields made below exist by the first call.
        connect(radio, &QRadioButton::toggled, this, &TQuickSettingsForm::enableReader);
    }
    KWCardCom = Named(new QComboBox(page), "KWCardCom");
    KWCardCom->addItems(CardReaderPortNames());
    KWReaderType = Named(new QComboBox(page), "KWReaderType");
    KWReaderType->addItems(CardReaderTypeNames());
    KWBunds = Named(new QComboBox(page), "KWBunds");
    KWBunds->setEditable(true);
    KWBunds->addItems({QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                       QStringLiteral("57600"), QStringLiteral("115200")});
    KWReaderPwd = Named(new QLineEdit(page), "KWReaderPwd");
    KWReaderPwd->setEchoMode(QLineEdit::Password);
    KWReaderPwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    form->addRow(QStringLiteral("连接端口"), KWCardCom);
    form->addRow(QStringLiteral("读卡器类型"), KWReaderType);
    form->addRow(QStringLiteral("波特率"), KWBunds);
    form->addRow(QStringLiteral("IC卡密码"), KWReaderPwd);
    cb_ManualIC = Named(new QCheckBox(QStringLiteral("本机使用IC卡时允许手工输入"), page), "cb_ManualIC");
    form->addRow(cb_ManualIC);
    auto *note = new QLabel(QStringLiteral("支持明华KRF-35、明华RF-EYE-U010读卡器；IC卡默认密码为出厂密码；"
                                           "结账时按F12读取会员卡。"),
                            page);
    note->setWordWrap(true);
    form->addRow(note);
    // Stays empty here; loadSettings fills it from the database.
    cbb_Depot = Named(new QComboBox(page), "cbb_Depot");
    form->addRow(QStringLiteral("本地仓库"), cbb_Depot);
    KWCompID = Named(new QLineEdit(page), "KWCompID");
    KWCompID->setMaxLength(2);
    form->addRow(QStringLiteral("本机编号"), KWCompID);
    form->addRow(new QLabel(QStringLiteral("2位本机编号不能与其他机器编号相同。"), page));
    return page;
}

// The port, type, baud rate and password can be edited only with the IC card choice. Disabled
// fields keep their contents, and Save still reads them.
void TQuickSettingsForm::enableReader()
{
    const bool on = rb_IcCard->isChecked();
    for (QWidget *field : std::initializer_list<QWidget *>{KWCardCom, KWReaderType, KWBunds, KWReaderPwd})
        field->setEnabled(on);
}

// Meant to run once per form: the printer and depot lists are appended to without clearing, so a
// second call would list their entries twice.
void TQuickSettingsForm::loadSettings()
{
    PageControl1->setCurrentIndex(0);
    TabSheet_Pay->PageControl2->setCurrentIndex(0);

    // A stored style outside the list is brought to the nearest entry: 7 becomes 2, -1 becomes 0.
    cbb_Pos_PrintStyle->setCurrentIndex(std::clamp(gPosPrint.PosPrintStyle, 0, 2));
    // Set directly too, since the combo signals only when its index changes.
    pnl_Style->setCurrentIndex(cbb_Pos_PrintStyle->currentIndex());
    cbb_PosPrint->addItem(QStringLiteral("无"));
    cbb_PosPrint->addItems(InstalledPrinters());
    // The stored printer as stored, whether or not a queue of that name exists now.
    cbb_PosPrint->setCurrentText(gPosPrint.PosPrint.isEmpty() ? QStringLiteral("无") : gPosPrint.PosPrint);
    // An unknown stored width falls back to the first one offered. The same value then picks the
    // layout read below, so the combo and the fields agree.
    const int width = ReceiptWidths().contains(gPosPrint.PosWidth) ? gPosPrint.PosWidth : ReceiptWidths().first();
    cbb_Pos_PrintWidth->setCurrentIndex(ReceiptWidthIndex(width));
    SetSettingWidgetValue(Layout.value(QStringLiteral("cb_PosBox")), gPosPrint.PosOpenBox);
    SetSettingWidgetValue(Layout.value(QStringLiteral("cb_PosCut")), gPosPrint.PosCut);
    SetSettingWidgetValue(Layout.value(QStringLiteral("ed_PrintCount")), gPosPrint.PosPrintCount);
    SetSettingWidgetValue(Layout.value(QStringLiteral("ed_PosBLine")), gPosPrint.PosBeginLine);
    SetSettingWidgetValue(Layout.value(QStringLiteral("ed_PosELine")), gPosPrint.PosEndLine);
    CheckBox_Pt_Dyyl->setChecked(gPosPrint.Pt_Dyyl);
    KWComboBox1->setCurrentIndex(std::clamp(ReadSettingInt(QStringLiteral("Xsw"), 0), 0, 2));
    // The stored layout of this paper width replaces the station's drawer, cut and line counts.
    SetSettingWidgetValues(Layout, ReadReceiptLayout(width));

    TabSheet_Pay->LoadSettings(InstalledPrinters());

    TSqlHelper helper;
    TQuery depots;
    helper.OpenQuery(depots, QStringLiteral("select sID, sName from SetDepot order by sID"));
    // The name is what the operator sees; the depot's sID travels as item data, which is what Save
    // stores.
    for (depots.First(); !depots.Eof(); depots.Next())
        cbb_Depot->addItem(depots.FieldByName(QStringLiteral("sName")).AsString(),
                           depots.FieldByName(QStringLiteral("sID")).AsString());
    // A depot that no longer exists gives -1 and clears the choice. This is needed because a combo
    // selects its first item by itself, and Save would otherwise store that depot.
    cbb_Depot->setCurrentIndex(cbb_Depot->findData(gDepotId));

    // A station without a reader shows the reader's defaults.
    const TCardReaderSetup reader = gUseMemberCard ? ReadCardReaderSetup(kSystemSet) : TCardReaderSetup();
    KWCardCom->setCurrentIndex(reader.CardCom);
    KWReaderType->setCurrentIndex(reader.ReaderType);
    // Set as text, so a rate outside the offered list is shown as well.
    KWBunds->setCurrentText(reader.ReaderBauds);
    KWReaderPwd->setText(reader.ReaderKey);
    // The IC card wins if both card flags are set; with neither, the station counts as using
    // magnetic stripe or bar-code cards.
    if (gUseMemberCard) {
        rb_IcCard->setChecked(true);
        cb_ManualIC->setChecked(gManualCardEntry);
    } else if (gUseIdCard) {
        rb_IdCard->setChecked(true);
    } else {
        rb_Stripe->setChecked(true);
    }
    enableReader();
    KWCompID->setText(gMachineNo);
}

// Puts the path, not the picture, into the logo field; nothing is stored until Save. A refused
// picture leaves the former path in place.
void TQuickSettingsForm::ChooseLogo(const QString &path)
{
    if (!LogoPictureFits(QImageReader(path).size())) {
        ShowInfoDlg(QStringLiteral("图片长*宽(单位像素)的乘积不能大于250000(500像素*500像素)！"));
        return;
    }
    SetSettingWidgetValue(Layout.value(QStringLiteral("KWEdit_Pos_Logo")), path);
}

// Returns false only when the payment page, being in front, refuses its values. By then the
// settings above that check are already written, but the reload and the success message are
// skipped.
bool TQuickSettingsForm::Save()
{
    // With no width selected the index is -1, and the first width is taken.
    const int width = ReceiptWidths().value(cbb_Pos_PrintWidth->currentIndex(), ReceiptWidths().first());
    WriteSettingInt(QStringLiteral("PosPrintStyle"), cbb_Pos_PrintStyle->currentIndex());
    const QString printer = cbb_PosPrint->currentText().trimmed();
    // A blank field is stored as "无", the same word the list uses for no printer.
    WriteSetting(QStringLiteral("PosPrint"), printer.isEmpty() ? QStringLiteral("无") : printer);
    WriteSettingInt(QStringLiteral("PosWidth"), width);
    // The counts, the drawer and the cut are stored twice: here for the station and further down
    // within the layout of the paper width, which is what loadSettings shows last.
    WriteSettingInt(QStringLiteral("PosPrintCount"), IntOf(Layout.value(QStringLiteral("ed_PrintCount"))));
    WriteSettingInt(QStringLiteral("PosBeginLine"), IntOf(Layout.value(QStringLiteral("ed_PosBLine"))));
    WriteSettingInt(QStringLiteral("PosEndLine"), IntOf(Layout.value(QStringLiteral("ed_PosELine"))));
    // Written as true on each save; the form has no control for it.
    WriteSettingBool(QStringLiteral("PosAutoPrint"), true);
    WriteSettingBool(QStringLiteral("Pt_Dyyl"), CheckBox_Pt_Dyyl->isChecked());
    WriteSettingBool(QStringLiteral("PosOpenBox"), CheckedOf(Layout.value(QStringLiteral("cb_PosBox"))));
    WriteSettingBool(QStringLiteral("PosCut"), CheckedOf(Layout.value(QStringLiteral("cb_PosCut"))));
    // With no depot chosen (the stored one is gone) the stored depot stays.
    if (cbb_Depot->currentIndex() >= 0) {
        WriteSetting(QStringLiteral("DepotID"), cbb_Depot->currentData().toString());
        WriteSetting(QStringLiteral("DepotName"), cbb_Depot->currentText());
    }
    WriteSetting(QStringLiteral("CompID"), KWCompID->text().trimmed());
    WriteSettingInt(QStringLiteral("Xsw"), KWComboBox1->currentIndex());
    // The buttons exclude each other, so at most one of these two flags is true; both false stands
    // for rb_Stripe.
    WriteSettingBool(QStringLiteral("sUseCard"), rb_IcCard->isChecked());
    WriteSettingBool(QStringLiteral("sUseCardID"), rb_IdCard->isChecked());
    const TCardReaderSetup reader{KWCardCom->currentIndex(), KWReaderType->currentIndex(), KWReaderPwd->text(),
                                  KWBunds->currentText()};
    WriteStationCardReader(reader);
    WriteSettingBool(QStringLiteral("ManualIC"), cb_ManualIC->isChecked());

    // Starts from the stored layout so that entries this form does not show survive, then lays the
    // shown values over it. Changing the width does not reload the fields here, so what is on
    // screen is saved for the width now chosen.
    QVariantMap layout = ReadReceiptLayout(width);
    const QVariantMap shown = SettingWidgetValues(Layout);
    for (auto it = shown.begin(); it != shown.end(); ++it)
        layout.insert(it.key(), it.value());
    WriteReceiptLayout(width, layout);
    // Every receipt prints the station's title (as the front desk's settings write it): the
    // title of the width chosen.
    WriteSetting(QStringLiteral("PosTitle"), layout.value(QStringLiteral("mm_PosTitle")).toString());

    if (PageControl1->currentWidget() == TabSheet_Pay && !TabSheet_Pay->CheckAndSave())
        return false;
    // Runs after the writes, so that the station takes up the values just stored.
    LoadStationSettings();
    ShowPosMessage(QStringLiteral("保存成功！"), 0);
    return true;
}
