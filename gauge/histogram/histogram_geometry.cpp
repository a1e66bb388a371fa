/*
 * The arithmetic behind the histogram's grid and bars, kept apart from drawing and without any
 * state.
 */
#include "gauge/histogram/histogram_geometry.h"

#include <cmath>

namespace brimla::histogram {

QList<double> grid_line_ys(double height)
{
    QList<double> ys;
    // A height of 95 gives step 9 and lines at 0, 9, up to 90: eleven lines, not ten.
    const int step = std::isfinite(height) ? int(std::floor(height / 10)) : 0;
    if (step < 1)
        return ys; // never a zero step
    for (int y = 0; y < height; y += step)
        ys << y;
    return ys;
}

QRectF bar_rect(int index, int bins, int count, int top, QSizeF view)
{
    const double w = view.width() / qMax(1, bins);
    const double h = double(count) / double(qMax(1, top)) * view.height();
    return QRectF(index * w, 0, qMax(0.0, w - 1), qMax(0.0, h));
}

int top_count(const QList<int> &counts)
{
    int top = 1;
    for (int c : counts)
        top = qMax(top, c);
    return top;
}

} // namespace brimla::histogram
