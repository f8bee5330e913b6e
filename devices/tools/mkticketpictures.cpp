// Writes the header pictures of the kitchen tickets that are not new orders (returns,
// hurries, transfers, reprints, whole and split) into the program folder's pic/ folder: the
// kind's word in large bold type, black on white, 360 dots wide so it prints whole on 58 mm
// paper (384 dots) and on 80 mm.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 96;

QImage KindPicture(const QString &word, bool split)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(72);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The split ticket's picture says so under the word's frame: one dish per ticket.
    const QString text = split ? word + QStringLiteral("·单") : word;
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.setPen(QPen(Qt::black, 4));
    painter.drawRect(image.rect().adjusted(2, 2, -2, -2));
    painter.end();
    return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkticketpictures FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    const struct {
        const char *file;
        const char *word;
    } kinds[] = {{"ld", "补打"}, {"tc", "退菜"}, {"cc", "催菜"}, {"zt", "转台"}};
    for (const auto &kind : kinds)
        for (const bool split : {false, true}) {
            const QString name =
                QLatin1String(kind.file) + (split ? QLatin1String("_fd") : QLatin1String()) + QLatin1String(".bmp");
            if (!KindPicture(QString::fromUtf8(kind.word), split).save(folder.filePath(name), "BMP")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(name)));
                return 1;
            }
        }
    return 0;
}
