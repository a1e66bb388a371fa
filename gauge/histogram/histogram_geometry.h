#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

// The drawing maths of the histogram gauge, free of any window. Upward coordinates: origin at
// the view's bottom left, y up.
namespace brimla::histogram {

// The grid's horizontal lines: one every whole tenth of the height (the height divided by 10,
// rounded down), from the bottom up. A view less than 10 pixels high has no grid.
QList<double> grid_line_ys(double height);

// Bar i of `bins` over a view: at x = i x w (w = width / bins), 1 pixel narrower than w, as
// high as count / top of the view's height (top: the largest count, at least 1).
QRectF bar_rect(int index, int bins, int count, int top, QSizeF view);

// The largest count, at least 1.
int top_count(const QList<int> &counts);

} // namespace brimla::histogram
