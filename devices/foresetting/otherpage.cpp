/*
 * Shows the station's own options on one page: depot, machine number, price scale and member card
 * reader. LoadSettings fills the controls from ReadStationOptions, and Options gathers them back
 * into the same structure without storing anything; the settings form writes the result. Two
 * enable methods keep the scale and reader fields in step with their switches. The scale test
 * opens a serial port owned by the page and shows what arrives while the event loop runs.
 */
#include "devices/foresetting/otherpage.h"

#include "devices/scaleport.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QVBoxLayout>

namespace {

// Wraps the text, so a long note does not force the page wider.
QLabel *Note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Builds the two visible groups and one hidden one, then connects the switches. The lists of ports
// and reader types are filled here, because LoadSettings selects entries in them.
TOtherPage::TOtherPage(QWidget *parent) : QWidget(parent)
{
    auto *options = new QGroupBox(QStringLiteral("其它设置"), this);
    cbb_Depot = Named(new QComboBox(options), "cbb_Depot");
    KWCompID = Named(new QLineEdit(options), "KWCompID");
    KWCompID->setMaxLength(2);
    cb_AddDish_Hint =
        Named(new QCheckBox(QStringLiteral("关闭窗口时如果存在已点菜品,进行提示"), options), "cb_AddDish_Hint");
    CheckBox_Jjc = Named(new QCheckBox(QStringLiteral("菜品称重使用计价称"), options), "CheckBox_Jjc");
    KWComboBox_Jjc_Dk = Named(new QComboBox(options), "KWComboBox_Jjc_Dk");
    KWComboBox_Jjc_Dk->addItems(ScalePortItems());
    KWEdit_Jjc_Btl = Named(new QLineEdit(options), "KWEdit_Jjc_Btl");
    Button1 = Named(new QPushButton(QStringLiteral("测试"), options), "Button1");
    KWEdit_Jjc_Test = Named(new QLineEdit(options), "KWEdit_Jjc_Test");
    KWEdit_Jjc_Test->setReadOnly(true);
    auto *optionsForm = new QFormLayout(options);
    optionsForm->addRow(QStringLiteral("本地仓库"), cbb_Depot);
    optionsForm->addRow(QStringLiteral("本机编号"), KWCompID);
    optionsForm->addRow(Note(QStringLiteral("2位本机编号不能与其他机器编号相同。"), options));
    optionsForm->addRow(cb_AddDish_Hint);
    optionsForm->addRow(CheckBox_Jjc);
    auto *scale = new QHBoxLayout;
    scale->addWidget(new QLabel(QStringLiteral("端口"), options));
    scale->addWidget(KWComboBox_Jjc_Dk);
    scale->addWidget(new QLabel(QStringLiteral("波特率"), options));
    scale->addWidget(KWEdit_Jjc_Btl);
    scale->addWidget(Button1);
    optionsForm->addRow(scale);
    optionsForm->addRow(QStringLiteral("显示数据"), KWEdit_Jjc_Test);
    optionsForm->addRow(
        Note(QStringLiteral("计价秤支持大华ACS-A系列(稳定发送通讯)；商品信息必须是称重商品。"), options));

    auto *card = new QGroupBox(QStringLiteral("会员卡设置"), this);
    KWUseCard = Named(new QRadioButton(QStringLiteral("本地使用磁条卡/条码卡"), card), "KWUseCard");
    KWUseCardIC = Named(new QRadioButton(QStringLiteral("本地启用IC卡读卡器"), card), "KWUseCardIC");
    KWUseCardID = Named(new QRadioButton(QStringLiteral("会员使用ID卡"), card), "KWUseCardID");
    KWCardCom = Named(new QComboBox(card), "KWCardCom");
    KWCardCom->addItems(CardReaderPortNames());
    KWReaderType = Named(new QComboBox(card), "KWReaderType");
    KWReaderType->addItems(CardReaderTypeNames());
    KWBunds = Named(new QLineEdit(card), "KWBunds");
    KWReaderPwd = Named(new QLineEdit(card), "KWReaderPwd");
    KWReaderPwd->setEchoMode(QLineEdit::Password);
    cb_ManualIC = Named(new QCheckBox(QStringLiteral("本机使用IC卡时允许手工输入"), card), "cb_ManualIC");
    auto *cardForm = new QFormLayout(card);
    cardForm->addRow(KWUseCard);
    cardForm->addRow(KWUseCardIC);
    cardForm->addRow(KWUseCardID);
    cardForm->addRow(QStringLiteral("连接端口"), KWCardCom);
    cardForm->addRow(QStringLiteral("读卡器类型"), KWReaderType);
    cardForm->addRow(QStringLiteral("波特率"), KWBunds);
    cardForm->addRow(QStringLiteral("IC卡密码"), KWReaderPwd);
    cardForm->addRow(cb_ManualIC);
    cardForm->addRow(
        Note(QStringLiteral("IC卡默认密码3a9c5e17b2d4，读卡器型号：明华KRF-35或明华RF-EYE-U010,读卡请按F12"), card));

    // These four switches are not shown, but LoadSettings still fills them and Options still reads
    // them. That carries their stored values through a save; without the controls, Options would
    // need another source for them.
    auto *hidden = new QGroupBox(QStringLiteral("前台设置"), this);
    ShowBillQty = Named(new QCheckBox(QStringLiteral("在餐台图标上显示翻台数"), hidden), "ShowBillQty");
    TableClearChar = Named(new QCheckBox(QStringLiteral("在餐台图标上使用透明的字符"), hidden), "TableClearChar");
    FastOpenTable = Named(new QCheckBox(QStringLiteral("使用快速开单"), hidden), "FastOpenTable");
    ShowHotKey = Named(new QCheckBox(QStringLiteral("在按钮上显示快捷键"), hidden), "ShowHotKey");
    hidden->hide();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(options, 1);
    layout->addWidget(card, 1);

    Comm_Test = new QSerialPort(this);
    // The toggled signal also fires when code changes the state, so loading updates the dependent
    // fields too. Switching between two card choices fires twice, once for each button;
    // EnableReader reads the final state, so the repeat does no harm.
    connect(CheckBox_Jjc, &QCheckBox::toggled, this, &TOtherPage::EnableScale);
    for (QRadioButton *choice : {KWUseCard, KWUseCardIC, KWUseCardID})
        connect(choice, &QRadioButton::toggled, this, &TOtherPage::EnableReader);
    connect(Button1, &QPushButton::clicked, this, &TOtherPage::TestScale);
    // readAll empties the port's buffer and setText replaces the former text, so the field shows
    // the latest bytes and not a running log.
    connect(Comm_Test, &QSerialPort::readyRead, this,
            [this] { KWEdit_Jjc_Test->setText(QString::fromLatin1(Comm_Test->readAll()).trimmed()); });
}

// Fills the page from the stored options and the depot table. Meant to run once for each page,
// since the depots are appended without clearing the list.
void TOtherPage::LoadSettings()
{
    const TStationOptions o = ReadStationOptions();
    TQuery depots;
    depots.SQL << QStringLiteral("select sID, sName from SetDepot order by sID");
    depots.Open();
    for (depots.First(); !depots.Eof(); depots.Next())
        cbb_Depot->addItem(depots.FieldByName(QStringLiteral("sName")).AsString(),
                           depots.FieldByName(QStringLiteral("sID")).AsString());
    // The depot is found by its ID, kept as item data behind the visible name. An ID no longer in
    // the table gives -1, hence no selection, and Options then returns an empty ID and name.
    cbb_Depot->setCurrentIndex(cbb_Depot->findData(o.DepotId));

    KWUseCardIC->setChecked(o.CardChoice == ckReader);
    KWUseCardID->setChecked(o.CardChoice == ckIdCard);
    KWUseCard->setChecked(o.CardChoice == ckStripe);
    // A stored port index past the end is brought to the last entry: with four ports, 9 becomes 3.
    // For the reader type below, values other than 1 select the first entry.
    KWCardCom->setCurrentIndex(std::clamp(o.Reader.CardCom, 0, int(KWCardCom->count()) - 1));
    KWBunds->setText(o.Reader.ReaderBauds);
    KWReaderType->setCurrentIndex(o.Reader.ReaderType == 1 ? 1 : 0);
    KWReaderPwd->setText(o.Reader.ReaderKey);
    cb_ManualIC->setChecked(o.ManualIC);
    EnableReader();

    ShowBillQty->setChecked(o.ShowBillQty);
    TableClearChar->setChecked(o.ClearChar);
    FastOpenTable->setChecked(o.FastOpenTable);
    ShowHotKey->setChecked(o.ShowHotKey);
    cb_AddDish_Hint->setChecked(o.AddDishHint);
    KWCompID->setText(o.CompId);

    CheckBox_Jjc->setChecked(o.ScaleAttached);
    KWComboBox_Jjc_Dk->setCurrentIndex(KWComboBox_Jjc_Dk->findText(o.ScalePort));
    KWEdit_Jjc_Btl->setText(o.ScaleBaudRate);
    // Needed in addition to the signal: a box that starts unchecked and stays so sends no toggled,
    // and the scale fields would remain enabled with the scale switched off.
    EnableScale();
}

// Collects the page's current state. Disabled fields are read as well, so switching off the scale
// or the reader keeps its port and speed for later.
TStationOptions TOtherPage::Options() const
{
    TStationOptions o;
    o.DepotId = cbb_Depot->currentData().toString();
    o.DepotName = cbb_Depot->currentIndex() >= 0 ? cbb_Depot->currentText() : QString();
    o.CompId = KWCompID->text();
    o.AddDishHint = cb_AddDish_Hint->isChecked();
    o.ShowBillQty = ShowBillQty->isChecked();
    o.ClearChar = TableClearChar->isChecked();
    o.FastOpenTable = FastOpenTable->isChecked();
    o.ShowHotKey = ShowHotKey->isChecked();
    o.ScaleAttached = CheckBox_Jjc->isChecked();
    o.ScalePort = KWComboBox_Jjc_Dk->currentText();
    o.ScaleBaudRate = KWEdit_Jjc_Btl->text();
    // When neither the reader nor the ID card button is checked, the result is ckStripe, which
    // also covers the case of no button checked.
    o.CardChoice = KWUseCardIC->isChecked() ? ckReader : KWUseCardID->isChecked() ? ckIdCard : ckStripe;
    // The values are assigned by position: port, type, key, baud rate. The order has to follow the
    // members of the reader structure; the two texts at the end could be swapped without the
    // compiler noticing.
    o.Reader = {KWCardCom->currentIndex(), KWReaderType->currentIndex(), KWReaderPwd->text(), KWBunds->text()};
    o.ManualIC = cb_ManualIC->isChecked();
    return o;
}

// The casts give the differently typed controls one common pointer type, which the braced list
// needs for the loop.
void TOtherPage::EnableScale()
{
    const bool on = CheckBox_Jjc->isChecked();
    for (QWidget *widget : {static_cast<QWidget *>(KWComboBox_Jjc_Dk), static_cast<QWidget *>(KWEdit_Jjc_Btl),
                            static_cast<QWidget *>(Button1), static_cast<QWidget *>(KWEdit_Jjc_Test)})
        widget->setEnabled(on);
}

// Only the IC reader choice uses these fields; stripe and ID cards disable them. The manual entry
// switch is not in the list and stays available.
void TOtherPage::EnableReader()
{
    const bool on = KWUseCardIC->isChecked();
    for (QWidget *widget : {static_cast<QWidget *>(KWCardCom), static_cast<QWidget *>(KWReaderType),
                            static_cast<QWidget *>(KWBunds), static_cast<QWidget *>(KWReaderPwd)})
        widget->setEnabled(on);
}

// Tries the port and baud rate as they stand on the page, saved or not. A failure shows the
// message filled in by OpenScalePort. Success shows nothing by itself: the readings come later
// through readyRead, which is why the port is a member and not a local.
void TOtherPage::TestScale()
{
    QString message;
    if (!OpenScalePort(*Comm_Test, KWComboBox_Jjc_Dk->currentText(), KWEdit_Jjc_Btl->text(), message))
        ShowErrorDlg(message);
}
