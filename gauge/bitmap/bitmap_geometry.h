#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>

// The placement maths of the bitmap gauge, callable without a window.
namespace brimla::bitmap_geometry {

// Where a picture of `picture` size is drawn in a box of `box` size: centred and as large as
// fits with its aspect ratio kept ("contain") when keep_ratio, else the whole box ("fill").
// An empty picture or box gives an empty rectangle.
QRectF fitted_rect(const QSizeF &box, const QSizeF &picture, bool keep_ratio);

// The size a picture is remade at for a gauge of `box` whole pixels: shrunk to fit inside the
// box with its aspect ratio kept, never enlarged; each side at least 1 pixel. An empty picture
// or box gives an empty size.
QSize shrunk_size(const QSize &picture, const QSize &box);

} // namespace brimla::bitmap_geometry
