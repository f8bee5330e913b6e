/*
 * Reads a picture into black and white dots and packs them into printer bands of 24 rows, sent
 * column by column with three bytes to a column. An unreadable picture gives an empty stream.
 */
#include "devices/posprintbmp.h"

#include <QFileInfo>
#include <QImage>

#include <cmath>

namespace {

constexpr int kBandRows = 24;
constexpr int kBlackBelow = 127;

} // namespace

QByteArray WriteBitImage(const TData &data)
{
    // Line spacing becomes 24 dots, the height of a band, so that bands join without gaps.
    QByteArray out("\x1B\x40\x0A\x1B\x33\x18", 6);
    for (int start = 0; start < data.Height; start += kBandRows) {
        if (start > 0)
            out += '\x0A';
        out += QByteArray("\x1B\x2A\x21", 3);
        // The width goes low byte first: 300 dots give 44, then 1.
        out += char(data.Width % 256);
        out += char((data.Width / 256) % 256);
        for (int x = 0; x < data.Width; ++x) {
            for (int k = 0; k < 3; ++k) {
                unsigned char byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    // With start 24, k 1 and bit 2 this is row 34, mask 0x20. Rows past the
                    // picture's end stay white.
                    const int row = start + 8 * k + bit;
                    if (row < data.Height && data.Dots[qsizetype(row) * data.Width + x])
                        byte |= 0x80 >> bit;
                }
                out += char(byte);
            }
        }
    }
    out += QByteArray("\x1B\x33\x1E\x0A", 4);
    return out;
}

bool TPosPrintBmp::ReadDots(TData &data) const
{
    const bool jpeg = QFileInfo(m_fileName).suffix().toUpper() == QLatin1String("JPG");
    QImage image;
    if (!image.load(m_fileName, jpeg ? "JPG" : "BMP") || image.isNull())
        return false;
    // The cast to QRgb below needs 32-bit pixels.
    image = image.convertToFormat(QImage::Format_RGB32);
    data.Width = image.width();
    data.Height = image.height();
    data.Dots.resize(qsizetype(data.Width) * data.Height);
    for (int y = 0; y < data.Height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < data.Width; ++x) {
            const QRgb c = line[x];
            // Pure blue gives 28 and prints black; pure green gives 150 and stays white.
            const long grey = std::lround(0.3 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c));
            data.Dots[qsizetype(y) * data.Width + x] = grey < kBlackBelow;
        }
    }
    return true;
}

QByteArray TPosPrintBmp::GetPrintData()
{
    TData data;
    const QByteArray stream = ReadDots(data) ? WriteBitImage(data) : QByteArray();
    m_count = stream.size();
    return stream;
}
