#include "controls/kwpicturecache.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The surface's resolution belongs to the key: the same item at another resolution looks
// different.
QByteArray FullKey(const QPaintDevice &device, const QByteArray &key)
{
    const qint32 traits[4] = {device.devType(), device.logicalDpiX(), device.logicalDpiY(),
                              qRound(device.devicePixelRatio() * 1000)};
    QByteArray full = key;
    full.append(reinterpret_cast<const char *>(traits), sizeof traits);
    return full;
}

// Copies whole rows when the picture fits the target in the same format: the usual case, and
// far cheaper than a painter per item.
bool CopyRows(QImage &target, const QImage &picture, QPoint at)
{
    if (picture.format() != target.format() || !target.rect().contains(QRect(at, picture.size())))
        return false;
    const int bytes = picture.width() * picture.depth() / 8;
    const int offset = at.x() * target.depth() / 8;
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(target.scanLine(at.y() + y) + offset, picture.constScanLine(y), bytes);
    return true;
}

} // namespace

TKWPictureCache::TKWPictureCache(qsizetype capacity) : m_capacity(capacity) {}

void TKWPictureCache::Draw(QImage &target, const QRect &rect, const QByteArray &key, const TPaintItem &paint)
{
    const QByteArray full = FullKey(target, key);
    const TPicture *known = find(full);
    if (known && !known->Image.isNull()) {
        if (!CopyRows(target, known->Image, rect.topLeft()))
            QPainter(&target).drawImage(rect.topLeft(), known->Image);
        return;
    }
    ++m_painted;
    QRect painted;
    {
        QPainter p(&target);
        painted = paint(p, rect.topLeft());
    }
    seen(full, known, target, rect, painted);
}

void TKWPictureCache::Draw(QPainter &canvas, const QRect &rect, const QByteArray &key, const TPaintItem &paint)
{
    QPaintDevice *device = canvas.device();
    const QByteArray full = FullKey(*device, key);
    const TPicture *known = find(full);
    if (known && !known->Image.isNull()) {
        canvas.drawImage(rect.topLeft(), known->Image);
        return;
    }
    ++m_painted;
    const QRect painted = paint(canvas, rect.topLeft());
    // The picture is taken from the surface, which holds it unmoved only on a plain canvas.
    if (device->devType() == QInternal::Image && canvas.worldTransform().isIdentity() && !canvas.hasClipping())
        seen(full, known, *static_cast<QImage *>(device), rect, painted);
}

void TKWPictureCache::Clear()
{
    m_pictures.clear();
    m_seenOnce.clear();
    m_bytes = 0;
}

const TKWPictureCache::TPicture *TKWPictureCache::find(const QByteArray &key)
{
    const auto found = m_pictures.find(key);
    if (found == m_pictures.end())
        return nullptr;
    found->LastUse = ++m_uses;
    return &*found;
}

void TKWPictureCache::seen(const QByteArray &key, const TPicture *known, const QImage &surface, const QRect &rect,
                           const QRect &painted)
{
    if (known)
        return; // an item that paints outside its rectangle, painted every time
    // A look is kept the second time it is painted: looks shown once (a bill's passing amount)
    // cost no copy and push no lasting picture out. Looks seen once are forgotten all together
    // when there are many, which at worst keeps a look one painting later.
    if (!m_seenOnce.contains(key)) {
        if (m_seenOnce.size() >= kSeenOnceLimit)
            m_seenOnce.clear();
        m_seenOnce.insert(key);
        return;
    }
    m_seenOnce.remove(key);
    trim();
    TPicture entry;
    entry.LastUse = ++m_uses;
    if (surface.devicePixelRatio() == 1.0 && surface.rect().contains(rect) && rect.contains(painted))
        entry.Image = surface.copy(rect);
    entry.Bytes = key.size() + entry.Image.sizeInBytes();
    m_bytes += entry.Bytes;
    m_pictures.insert(key, entry);
}

void TKWPictureCache::trim()
{
    if (m_bytes < m_capacity)
        return;
    // The least recently used go first, down to three quarters, so that trimming is rare.
    std::vector<std::pair<quint64, QByteArray>> byUse;
    byUse.reserve(m_pictures.size());
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it)
        byUse.emplace_back(it->LastUse, it.key());
    std::sort(byUse.begin(), byUse.end());
    for (const auto &[use, key] : byUse) {
        if (m_bytes <= m_capacity * 3 / 4)
            break;
        m_bytes -= m_pictures.value(key).Bytes;
        m_pictures.remove(key);
    }
}
