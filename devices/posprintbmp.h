#pragma once

// The receipt logo: a picture turned into black and white dots and then into ESC/POS
// 24-dot bit-image bands.

#include <QByteArray>
#include <QString>
#include <QVector>

struct TData {
    QVector<bool> Dots; // row after row, true = black
    int Height = 0;
    int Width = 0;
};

// The bit-image stream of `data`, the printer initialised first and the line spacing set back
// to 30 dots after it.
QByteArray WriteBitImage(const TData &data);

class TPosPrintBmp {
public:
    explicit TPosPrintBmp(const QString &fileName) : m_fileName(fileName) {}

    // ".JPG" files load as JPEG, any other as a Windows bitmap; false when it cannot be read.
    bool ReadDots(TData &data) const;
    // The whole bit-image stream (empty when the picture cannot be read); Count is its size.
    QByteArray GetPrintData();
    qsizetype Count() const { return m_count; }

private:
    QString m_fileName;
    qsizetype m_count = 0;
};
