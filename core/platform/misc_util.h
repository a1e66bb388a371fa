#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace brimla {

double dist(const QPointF &a, const QPointF &b);
double boundary(double value, double minimum, double maximum);

// Members of the first list that the second holds (intersection) or lacks
// (difference), in the first list's order.
template <typename T>
QList<T> intersection(const QList<T> &first, const QList<T> &second)
{
    QList<T> out;
    std::copy_if(first.begin(), first.end(), std::back_inserter(out), [&](const T &v) { return second.contains(v); });
    return out;
}
template <typename T>
QList<T> difference(const QList<T> &first, const QList<T> &second)
{
    QList<T> out;
    std::copy_if(first.begin(), first.end(), std::back_inserter(out), [&](const T &v) { return !second.contains(v); });
    return out;
}

// A function calling the given one with the leading arguments followed by its own.
template <typename F, typename... Leading>
auto curry(F &&function, Leading &&...leading)
{
    return std::bind_front(std::forward<F>(function), std::forward<Leading>(leading)...);
}
// The form with named arguments: positional arguments are appended to the
// leading ones, named ones override the given named arguments.
using VariantFunction = std::function<QVariant(const QVariantList &, const QVariantMap &)>;
VariantFunction curry_named(VariantFunction function, const QVariantList &leading, const QVariantMap &named);

// from + (to - from) / step, member by member for lists.
double interpolate(double from, double to, double step = 10);
QList<double> interpolate(const QList<double> &from, const QList<double> &to, double step = 10);

// Reads a text that writes a tuple or list of numbers ("(1, 2.5)", "[1, [2, 3]]",
// "1, 2"). It is a small literal parser: only digits, ",", ".", blanks and
// brackets are accepted, and nothing is evaluated. Tuples and lists both answer
// a QVariantList, whole numbers as qlonglong and others as double. On failure
// answers nothing and sets `error` (when given) to "Invalid characters in string
// for tuple conversion", "Invalid count of ( and )", "Invalid count of [ and ]",
// "Nested too deeply for tuple conversion" (brackets inside brackets beyond
// MAX_TUPLE_DEPTH levels) or "Conversion failed".
inline constexpr int MAX_TUPLE_DEPTH = 100;
std::optional<QVariantList> strtotuple(const QString &text, QString *error = nullptr);

// The text without line feeds and carriage returns, trimmed at both ends.
QString strip_whitespace(const QString &text);

} // namespace brimla
