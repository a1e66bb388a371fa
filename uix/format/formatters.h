#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace brimla {

class Clock;

inline const QString NULL_LAP_TIME = QStringLiteral("--:--.---");
inline const QString NULL_TIME_OF_DAY = QStringLiteral("--:--:--");
inline constexpr double MIN_LAP_TIME = 0;

// A lap time in minutes as "M:SS.ss" (1.5 -> "1:30.00"); nothing or 0 gives NULL_LAP_TIME.
// Seconds that round up to 60 carry into the minutes (1:59.996 -> "2:00.00"). With
// pad_with_figure_space the minutes take two places padded with U+2007.
QString format_laptime(std::optional<double> minutes, bool pad_with_figure_space = false);

// A time of day, "HH:MM:SS" in local time, from milliseconds since 1970-01-01 UTC; nothing, 0 or
// a value that is no valid instant gives NULL_TIME_OF_DAY. The local offset is the one in force
// at that instant (daylight-saving changes included).
QString format_utc_millis(std::optional<double> millis);

// "+∞" / "-∞", a whole number without decimals (5.0 -> "5"), else the shortest decimal form.
QString autoformat_number(double value);

// Calls the callbacks one after another on the clock: the first start_delay seconds from now,
// each further one spread seconds after the one before; each receives the elapsed time.
void clock_sequencer(const std::vector<std::function<void(double)>>& callbacks, double start_delay = 0.2,
                     double spread = 0.2, Clock* clock = nullptr);

// The formatters for QML: `Formatters.format_laptime(lap.time)`.
class Formatters : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Formatters(QObject* parent = nullptr) : QObject(parent) {}

    // undefined, null or a non-number count as nothing.
    Q_INVOKABLE QString format_laptime(const QVariant& minutes, bool pad_with_figure_space = false) const;
    Q_INVOKABLE QString format_utc_millis(const QVariant& millis) const;
    Q_INVOKABLE QString autoformat_number(double value) const { return brimla::autoformat_number(value); }
};

} // namespace brimla
