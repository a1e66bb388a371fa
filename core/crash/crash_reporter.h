#pragma once

#include <QDir>
#include <QGuiApplication>
#include <QString>

#include <exception>
#include <functional>

namespace brimla {

class SentryClient;

// Reports fall no closer together than this many seconds.
inline constexpr int RATE_LIMIT_DELAY = 1;

// Type name and message of an exception (of the one being handled by default).
struct ExceptionDescription
{
    QString type;
    QString value;
    QString trace() const { return type + QStringLiteral(": ") + value; }
};
ExceptionDescription describe_exception(const std::exception_ptr &exception);

// Process-wide crash reporting. Used on the main thread only.
class CrashReporter
{
public:
    // Monotonic milliseconds; tests inject their own clock.
    using Clock = std::function<qint64()>;

    // When "sentry.cfg" exists in the folder, its text (trailing blanks and line
    // ends removed) is the DSN, and the reporting client is made with the
    // version as the release. Without the file nothing is ever reported.
    static void sentry_init(const QString &version, const QString &folder = QDir::currentPath());

    // Reports the exception when a client exists and more than RATE_LIMIT_DELAY
    // seconds have passed since the last report (the first report is never held
    // back). Answers true only when a report was sent; a dropped one logs
    // "Rate limiting last sentry exception...".
    static bool sentry_handle(const std::exception_ptr &exception = std::current_exception());
    // The same gate for a message "prefix: trace".
    static bool sentry_handle_exception(const QString &prefix, const std::exception_ptr &exception);

    static SentryClient *client();
    static void set_clock(Clock clock);
    // Forgets the client and the last report (tests).
    static void reset();

    // The main loop's handler: logs the exception with its trace at critical
    // level and reports it; the loop then goes on.
    static void handle_main_loop_exception(const std::exception_ptr &exception);
};

// Free-function forms used across the application.
inline void sentry_init(const QString &version, const QString &folder = QDir::currentPath())
{
    CrashReporter::sentry_init(version, folder);
}
inline bool sentry_handle(const std::exception_ptr &exception = std::current_exception())
{
    return CrashReporter::sentry_handle(exception);
}
inline bool sentry_handle_exception(const QString &prefix, const std::exception_ptr &exception)
{
    return CrashReporter::sentry_handle_exception(prefix, exception);
}

// The application object whose event delivery catches exceptions: each is
// logged at critical level, reported, and the loop goes on.
class CrashHandlingApplication : public QGuiApplication
{
    Q_OBJECT

public:
    CrashHandlingApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Runs the whole program body (keep the application object outside it, so
// pending reports can still be posted): an exception that reaches it is logged and
// reported, pending reports are flushed, and it is raised again only when no
// report was sent (no reporting configured, or rate-limited).
int run_guarded(const std::function<int()> &body);

} // namespace brimla
