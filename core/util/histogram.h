#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>

namespace brimla {

class HistogramException : public std::runtime_error
{
public:
    explicit HistogramException(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Equal-width bins between the minimum and maximum of the last generated values,
// with incremental counting. Bin i covers [lower, upper) where the lower bound
// is the minimum for bin 0 and the upper bound of bin i - 1 otherwise; the
// maximum itself (and anything above it) counts into the last bin.
class Histogram
{
public:
    using Result = std::pair<QList<int>, QList<double>>;

    // The live lists (counts, upper bounds).
    QList<int> &bin_counts() { return m_bin_counts; }
    QList<double> &bin_maxes() { return m_bin_maxes; }
    const QList<int> &bin_counts() const { return m_bin_counts; }
    const QList<double> &bin_maxes() const { return m_bin_maxes; }
    double min() const { return m_min; }
    double max() const { return m_max; }

    // Rebuilds the bins from the values. No values: answers nothing and changes
    // nothing. Throws HistogramException when a value cannot be binned (no bins).
    std::optional<Result> generate_histogram(const QList<double> &values, int bin_count);
    // Count one value in or out; throws HistogramException (counts unchanged) for
    // a value below the minimum or a histogram without bins.
    Result append_histogram(double value);
    Result remove_histogram(double value);
    int select_bin(double value) const;

private:
    QList<int> m_bin_counts;
    QList<double> m_bin_maxes;
    double m_min = 0.0;
    double m_max = 0.0;
};

} // namespace brimla
