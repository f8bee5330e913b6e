/*
 * Shows a stored picture scaled into a small frame, lets the user replace or clear it, and opens
 * it at full size in a modal viewer. The undecoded bytes in m_bytes are the panel's state:
 * choosing and clearing both go through SetPicture, which keeps the bytes and redraws the label,
 * and ZoomClick passes the same bytes to the viewer, which decodes them again. Both classes catch
 * double-clicks on their label with an event filter, as QLabel has no signal for them.
 */
#include "office/picturepanel.h"

#include "core/globals.h"
#include "core/prompts.h"
#include "office/core/goods.h"

#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TPicturePanel::TPicturePanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QGridLayout(this);
    imgPicture = new QLabel(this);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setFixedSize(200, 150);
    imgPicture->setFrameShape(QFrame::Box);
    imgPicture->setAlignment(Qt::AlignCenter);
    imgPicture->installEventFilter(this);
    layout->addWidget(imgPicture, 0, 0, 1, 3);
    btnChoose = new QPushButton(QStringLiteral("选择图片"), this);
    btnClear = new QPushButton(QStringLiteral("清除图片"), this);
    btnZoom = new QPushButton(QStringLiteral("放大显示"), this);
    btnChoose->setObjectName(QStringLiteral("btnChoose"));
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnZoom->setObjectName(QStringLiteral("btnZoom"));
    layout->addWidget(btnChoose, 1, 0);
    layout->addWidget(btnClear, 1, 1);
    layout->addWidget(btnZoom, 1, 2);
    connect(btnChoose, &QPushButton::clicked, this, &TPicturePanel::ChooseClick);
    connect(btnClear, &QPushButton::clicked, this, [this] { SetPicture(QByteArray()); });
    connect(btnZoom, &QPushButton::clicked, this, &TPicturePanel::ZoomClick);
}

// The bytes are kept even when they cannot be decoded: the label is then blank while Picture()
// still returns them. Scaling keeps the proportions, so a 400x400 picture is drawn at 150x150 in
// the 200x150 label.
void TPicturePanel::SetPicture(const QByteArray &bytes)
{
    m_bytes = bytes;
    QPixmap pixmap;
    if (!bytes.isEmpty() && pixmap.loadFromData(bytes))
        imgPicture->setPixmap(pixmap.scaled(imgPicture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        imgPicture->clear();
}

void TPicturePanel::ChooseClick()
{
    const QString path = Prompts().FileName(TPromptKind::OpenFile, QStringLiteral("选择图片"), gAppPath,
                                            QStringLiteral("*.jpg (*.jpg)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorDlg(QStringLiteral("无法打开图片%1").arg(path));
        return;
    }
    // Tested before readAll, so that an oversized file is not read into memory; a file of exactly
    // the cap passes.
    if (file.size() > kGoodsPictureCap) {
        ShowErrorDlg(QStringLiteral("图片超过%1MB，请选择较小的图片").arg(kGoodsPictureCap / (1024 * 1024)));
        return;
    }
    SetPicture(file.readAll());
}

void TPicturePanel::ZoomClick()
{
    TPictureViewer viewer(m_bytes, this);
    viewer.exec();
}

bool TPicturePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgPicture && event->type() == QEvent::MouseButtonDblClick) {
        ZoomClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

TPictureViewer::TPictureViewer(const QByteArray &picture, QWidget *parent) : TBaseForm(parent)
{
    setWindowTitle(QStringLiteral("浏览图片"));
    auto *layout = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("双击关闭窗口"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(320, 240);
    QPixmap pixmap;
    // Empty or undecodable bytes leave the label blank at its minimum size.
    if (pixmap.loadFromData(picture))
        Image1->setPixmap(pixmap);
    Image1->installEventFilter(this);
    layout->addWidget(Image1);
}

bool TPictureViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        // Closing the form also ends the exec() that ZoomClick is waiting in.
        close();
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}
