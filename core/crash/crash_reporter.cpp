/*
 * Describes exceptions that reach the top of the program, logs them and passes them to a Sentry
 * client at a limited rate. Exceptions arrive from the event loop through notify, or from
 * run_guarded around a whole body of work. Both end in sentry_handle, which needs a client created
 * earlier by sentry_init and otherwise reports nothing. The client, the time of the last report
 * and the clock are shared by the whole process.
 */
#include "core/crash/crash_reporter.h"

#include "core/crash/sentry_client.h"
#include "core/util/logger.h"

#include <QElapsedTimer>
#include <QFile>

#include <cxxabi.h>
#include <memory>
#include <optional>
#include <typeinfo>

namespace brimla {

namespace {

struct State
{
    // Null means reporting is off.
    std::unique_ptr<SentryClient> client;
    std::optional<qint64> last_report_ms; // none: nothing reported yet
    CrashReporter::Clock clock;
};

State &state()
{
    // Built on first use, so it does not depend on the initialisation order of other globals.
    static State s;
    return s;
}

qint64 now_ms()
{
    if (state().clock)
        return state().clock();
    // Starts at the first call, so readings mean something only as differences.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

QString demangle(const char *name)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the mangled name is returned.
    std::unique_ptr<char, void (*)(void *)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && out ? out.get() : name);
}

// True when a report may go out now.
bool gate_open()
{
    const qint64 now = now_ms();
    State &s = state();
    // The delay is in seconds and the clock in milliseconds. A report exactly RATE_LIMIT_DELAY
    // seconds after the last is still held back.
    if (s.last_report_ms && now - *s.last_report_ms <= RATE_LIMIT_DELAY * 1000) {
        log_critical("Rate limiting last sentry exception...");
        return false;
    }
    return true;
}

void record_report()
{
    // Runs only after a capture, so reports that were held back do not prolong the wait.
    state().last_report_ms = now_ms();
}

} // namespace

ExceptionDescription describe_exception(const std::exception_ptr &exception)
{
    // Rethrowing a null exception_ptr is undefined, so it gets a description of its own.
    if (!exception)
        return {QStringLiteral("unknown"), QStringLiteral("no exception")};
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &e) {
        // typeid on the reference yields the thrown class, not std::exception.
        return {demangle(typeid(e).name()), QString::fromUtf8(e.what())};
    } catch (...) {
        // Names types outside std::exception too: `throw 42` is described as "int" with the value
        // "non-standard exception".
        const std::type_info *type = abi::__cxa_current_exception_type();
        return {type ? demangle(type->name()) : QStringLiteral("unknown"), QStringLiteral("non-standard exception")};
    }
}

void CrashReporter::sentry_init(const QString &version, const QString &folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("sentry.cfg")));
    // No file leaves reporting off without a log entry, unlike an unreadable or invalid one.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        log_error("CrashHandler: Could not read {}: {}", file.fileName(), file.errorString());
        return;
    }
    QString dsn = QString::fromUtf8(file.readAll());
    // Drops the line break an editor leaves at the end of the file.
    while (!dsn.isEmpty() && dsn.back().isSpace())
        dsn.chop(1);
    const std::optional<SentryDsn> parsed = SentryDsn::parse(dsn);
    if (!parsed) {
        // The DSN holds the project key: never put it in the log.
        log_error("CrashHandler: Invalid DSN in {}", file.fileName());
        return;
    }
    state().client = std::make_unique<SentryClient>(*parsed, version);
    log_info("CrashHandler: Crash reporting enabled for release {}", version);
}

// True means the exception was handed to the client; false means there is no client or the rate
// limit held it back.
bool CrashReporter::sentry_handle(const std::exception_ptr &exception)
{
    SentryClient *c = client();
    if (!c)
        return false;
    if (!gate_open())
        return false;
    const ExceptionDescription d = describe_exception(exception);
    const QString reference = c->capture_exception(d.type, d.value, d.trace());
    log_critical("CrashHandler: crash caught: Reference is {}", reference);
    record_report();
    return true;
}

bool CrashReporter::sentry_handle_exception(const QString &prefix, const std::exception_ptr &exception)
{
    SentryClient *c = client();
    if (!c)
        return false;
    if (!gate_open())
        return false;
    // Sent as a message, "prefix: trace", but under the same rate limit as sentry_handle.
    const QString reference = c->capture_message(prefix + QStringLiteral(": ") + describe_exception(exception).trace());
    log_critical("CrashHandler: crash caught message: {}; Reference is {}", prefix, reference);
    record_report();
    return true;
}

SentryClient *CrashReporter::client() { return state().client.get(); }
void CrashReporter::set_clock(Clock clock) { state().clock = std::move(clock); }

void CrashReporter::reset()
{
    // The clock set by set_clock stays in place.
    state().client.reset();
    state().last_report_ms.reset();
}

void CrashReporter::handle_main_loop_exception(const std::exception_ptr &exception)
{
    // Logged first, so the exception leaves a trace even when no report goes out.
    log_critical("CrashHandler: Exception in main loop: {}", describe_exception(exception).trace());
    sentry_handle(exception);
}

CrashHandlingApplication::CrashHandlingApplication(int &argc, char **argv) : QGuiApplication(argc, argv) {}

bool CrashHandlingApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (...) {
        // Qt does not support exceptions passing through its event loop, so they end here and the
        // loop carries on.
        CrashReporter::handle_main_loop_exception(std::current_exception());
    }
    return false;
}

int run_guarded(const std::function<int()> &body)
{
    try {
        return body();
    } catch (...) {
        const std::exception_ptr exception = std::current_exception();
        log_critical("CrashHandler: Unhandled exception: {}", describe_exception(exception).trace());
        const bool reported = CrashReporter::sentry_handle(exception);
        // Flushed before either way out, as the process may end right after.
        if (SentryClient *c = CrashReporter::client())
            c->flush();
        // A rate-limited exception counts as unreported too, so it is rethrown rather than turned
        // into exit code 1.
        if (!reported)
            std::rethrow_exception(exception);
        return 1;
    }
}

} // namespace brimla
