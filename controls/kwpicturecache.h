#pragma once

// Pictures of owner-drawn items kept between redraws. A map redraws hundreds of items whose
// look has mostly not changed; laying out and painting their texts each time costs more than a
// frame. An item whose look has been painted twice has its picture taken from the surface and
// kept under a key that holds everything its look depends on, and is copied from then on; an
// item whose look changes gets a new key and is painted anew. Pictures not used for a while are
// dropped once the cache is full.
//
// An item must paint its whole rectangle (as the items of a room view do), the same wherever
// the rectangle lies, and report the area it painted: an item that painted outside its
// rectangle (a text too long for it) is painted every time, so that what it draws on its
// neighbours stays.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QSet>

#include <functional>

class QPainter;

class TKWPictureCache {
public:
    // Paints the item with its rectangle's top-left at `origin`; returns the area it painted,
    // in the painter's coordinates.
    using TPaintItem = std::function<QRect(QPainter &painter, QPoint origin)>;

    // `capacity`: bytes of pictures kept at most.
    explicit TKWPictureCache(qsizetype capacity);

    // Draws the item of `rect` on `target` from its picture under `key`, or paints it.
    void Draw(QImage &target, const QRect &rect, const QByteArray &key, const TPaintItem &paint);
    // The same with a painter (a room view's canvas); pictures are kept only while the canvas
    // paints on an image, unscaled and unclipped.
    void Draw(QPainter &canvas, const QRect &rect, const QByteArray &key, const TPaintItem &paint);

    void Clear();
    int Count() const { return int(m_pictures.size()); }
    // Items painted since the cache was made, the others were copied: a redraw that changes
    // nothing paints none.
    int Painted() const { return m_painted; }

private:
    struct TPicture {
        QImage Image; // null: the item paints outside its rectangle, painted every time
        qsizetype Bytes = 0;
        quint64 LastUse = 0;
    };
    const TPicture *find(const QByteArray &key);
    // Notes the look of the item just painted at `rect` on `surface`, and takes its picture
    // when the look was painted before.
    void seen(const QByteArray &key, const TPicture *known, const QImage &surface, const QRect &rect,
              const QRect &painted);
    void trim();

    static constexpr qsizetype kSeenOnceLimit = 8192;

    QHash<QByteArray, TPicture> m_pictures;
    QSet<QByteArray> m_seenOnce;
    qsizetype m_capacity;
    qsizetype m_bytes = 0;
    quint64 m_uses = 0;
    int m_painted = 0;
};
