#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>
#include <string_view>
#include <type_traits>

namespace brimla {

enum class LogLevel { Trace, Debug, Info, Warning, Error, Critical };

// The application's logger. It sits on top of Qt's message handler: every line,
// ours and Qt's own, goes through it into an in-memory history (the text that
// "COPY APP LOG" copies) and on to the previous handler, with secrets taken out. Every message of ours
// begins with the class name and a colon: "TrackManager: Fetching venue data: {}".
class Logger
{
public:
    // Installs the message handler once per process; later calls do nothing.
    static void install();

    static void log(LogLevel level, const QString &message);
    // True when trace lines are printed (the "brimla.trace" category's debug messages
    // are on). Hot paths build and log their trace lines only then, so tracing costs a
    // check when off.
    static bool trace_enabled();

    // Recent lines, oldest first, each "LEVEL message".
    static QStringList history();
    static QString history_text();
    static void clear_history();
    static void set_history_limit(int lines);
    // A text no log line may carry from now on (an access token, the application's
    // identifier); lines already kept lose it as well. See LogRedaction for what is taken
    // out of every line without being registered.
    static void add_secret(const QString &secret);

    static QString level_name(LogLevel level);
};

// Text form of a value inside a log line or a formatted message.
inline QString to_log_text(const QString &v) { return v; }
inline QString to_log_text(const char *v) { return QString::fromUtf8(v); }
inline QString to_log_text(const std::string &v) { return QString::fromStdString(v); }
inline QString to_log_text(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }
inline QString to_log_text(const QByteArray &v) { return QString::fromUtf8(v); }
inline QString to_log_text(QChar v) { return QString(v); }
inline QString to_log_text(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
QString to_log_text(const QVariant &v);
QString to_log_text(const QStringList &v);
template <typename T>
    requires std::is_arithmetic_v<T>
QString to_log_text(T v)
{
    if constexpr (std::is_floating_point_v<T>)
        return QString::number(double(v), 'g', 15);
    else
        return QString::number(v);
}
template <typename T>
    requires requires(const T &t) { t.to_string(); }
QString to_log_text(const T &v)
{
    return to_log_text(v.to_string());
}

// Replaces each "{}" of the pattern with the next argument, in order. Missing
// arguments leave "{}" in place; surplus arguments are ignored.
QString format_message(const QString &pattern, const QStringList &args);

template <typename... Args>
QString format(const QString &pattern, const Args &...args)
{
    return format_message(pattern, QStringList{to_log_text(args)...});
}

template <typename... Args>
void log_trace(const QString &pattern, const Args &...args) { Logger::log(LogLevel::Trace, format(pattern, args...)); }
template <typename... Args>
void log_debug(const QString &pattern, const Args &...args) { Logger::log(LogLevel::Debug, format(pattern, args...)); }
template <typename... Args>
void log_info(const QString &pattern, const Args &...args) { Logger::log(LogLevel::Info, format(pattern, args...)); }
template <typename... Args>
void log_warning(const QString &pattern, const Args &...args) { Logger::log(LogLevel::Warning, format(pattern, args...)); }
template <typename... Args>
void log_error(const QString &pattern, const Args &...args) { Logger::log(LogLevel::Error, format(pattern, args...)); }
template <typename... Args>
void log_critical(const QString &pattern, const Args &...args) { Logger::log(LogLevel::Critical, format(pattern, args...)); }

} // namespace brimla
