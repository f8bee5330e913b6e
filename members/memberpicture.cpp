/*
 * Returns a picture file's bytes unchanged once its size and its content have been checked.
 */
#include "members/memberpicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

QByteArray ReadMemberPicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EMemberRefused(QStringLiteral("无法读取照片文件“%1”！").arg(path));
    // Tested before the reading, so an oversized file is never loaded into memory; a file of
    // exactly the cap passes.
    if (file.size() > kMemberPictureCap)
        throw EMemberRefused(
            QStringLiteral("会员照片超过%1MB，请选择较小的图片！").arg(kMemberPictureCap / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    // By the content: a picture renamed to .jpg is no JPEG.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // A matching format is not enough: the image must also decode.
    if (reader.format() != "jpeg" || reader.read().isNull())
        throw EMemberRefused(QStringLiteral("所选文件不是JPEG图片，请重新选择会员照片！"));
    return bytes;
}
