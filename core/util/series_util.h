#pragma once

#include <QList>

namespace brimla {

// Smoothing of a series: the first C outputs are running means, later ones
// previous + (value - previous) / C, where C = ceil(1 / max(alpha, 0.0001)).
QList<double> ema_filter(const QList<double> &values, double alpha = 1.0);

// Removes in place, from the second element on, every element smaller than the
// element now before it, so the list becomes non-decreasing; answers the list.
QList<double> &remove_decreasing_numbers(QList<double> &values);

// The largest even whole number not above the number, and the smallest not below.
long long round_down_to_even(double number);
long long round_up_to_even(double number);

} // namespace brimla
