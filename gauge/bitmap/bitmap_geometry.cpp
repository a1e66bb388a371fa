/*
 * Works out from sizes alone where a picture stands and how far it is shrunk, using the smaller
 * side ratio so that neither side overflows.
 */
#include "gauge/bitmap/bitmap_geometry.h"

#include <algorithm>
#include <cmath>

namespace brimla::bitmap_geometry {

QRectF fitted_rect(const QSizeF &box, const QSizeF &picture, bool keep_ratio)
{
    if (box.isEmpty() || picture.isEmpty())
        return {};
    if (!keep_ratio)
        return QRectF(QPointF(0, 0), box);
    // A 200 x 100 picture in a 100 x 100 box gives min(0.5, 1) = 0.5, so it is drawn 100 x 50 at
    // (0, 25).
    const double scale = std::min(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF size = picture * scale;
    return QRectF(QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size);
}

QSize shrunk_size(const QSize &picture, const QSize &box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return picture;
    const double scale = std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    // Rounded, but never beyond the box nor below one pixel.
    const int w = std::clamp(int(std::lround(picture.width() * scale)), 1, box.width());
    // A 1000 x 1 picture in a 100 x 100 box has scale 0.1; its height rounds to 0 and is raised to
    // 1.
    const int h = std::clamp(int(std::lround(picture.height() * scale)), 1, box.height());
    return QSize(w, h);
}

} // namespace brimla::bitmap_geometry
