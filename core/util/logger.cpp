/*
 * Funnels messages from Logger::log and from direct Qt calls through one handler, which redacts
 * them, keeps them with time and level in a bounded history and passes them on to the handler
 * installed before. Logger::log sends its line out through Qt and leaves the wanted level in a
 * thread-local pointer, since Qt's message types cannot tell all the levels apart. Trace lines
 * whose category is off bypass the handler and are redacted and stored directly. The remaining
 * functions turn values and patterns into message text.
 */
#include "core/util/logger.h"

#include "core/util/log_redaction.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <deque>
#include <limits>

namespace brimla {

namespace {

// The mutex guards both the lines and the limit. Nothing may be logged while it is held: the
// handler locks it again in remember, and a QMutex is not recursive.
struct History
{
    QMutex mutex;
    std::deque<QString> lines;
    int limit = 2000;
};

History &history_store()
{
    static History h;
    return h;
}

QtMessageHandler g_previous_handler = nullptr;
bool g_installed = false;

// Set while Logger::log forwards a line to Qt, so the handler knows the finer level.
thread_local const LogLevel *t_pending_level = nullptr;

// QtWarningMsg is the lowest type enabled by default, so trace output is printed only after a
// logging rule turns on this category's debug messages.
Q_LOGGING_CATEGORY(lcTrace, "brimla.trace", QtWarningMsg)

LogLevel level_of(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return LogLevel::Debug;
    case QtInfoMsg: return LogLevel::Info;
    case QtWarningMsg: return LogLevel::Warning;
    case QtCriticalMsg: return LogLevel::Error;
    case QtFatalMsg: return LogLevel::Critical;
    }
    return LogLevel::Info;
}

// "yyyy-MM-dd hh:mm:ss.zzz" of now, local time. The text of the second is made once per
// second and thread: the local-time conversion is by far the dearest part of a log line.
QString timestamp_text()
{
    // The smallest value matches no real second, so a thread's first call always builds the text.
    thread_local qint64 cached_second = std::numeric_limits<qint64>::min();
    thread_local QString second_text;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // Rounds down before the epoch as well, which keeps the remainder within 0 to 999: -1 ms gives
    // second -1 and remainder 999, where plain division would give 0 and -1.
    const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (second != cached_second) {
        cached_second = second;
        second_text = QDateTime::fromMSecsSinceEpoch(second * 1000).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss."));
    }
    return second_text + QString::number(ms - second * 1000).rightJustified(3, QLatin1Char('0'));
}

// Stores the message as given, so callers have to redact it first. The line is put together before
// the lock is taken, to hold it briefly.
void remember(LogLevel level, const QString &message)
{
    History &h = history_store();
    const QString line = timestamp_text() + QLatin1Char(' ') + Logger::level_name(level) + QLatin1Char(' ') + message;
    QMutexLocker lock(&h.mutex);
    h.lines.push_back(line);
    while (int(h.lines.size()) > h.limit)
        h.lines.pop_front();
}

void message_handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const LogLevel level = t_pending_level ? *t_pending_level : level_of(type);
    // Neither the history nor the printed line carries a token, a password or an identifier.
    const QString clean = LogRedaction::redact(message);
    remember(level, clean);
    if (g_previous_handler)
        g_previous_handler(type, context, clean);
}

} // namespace

void Logger::install()
{
    if (g_installed)
        return;
    g_installed = true;
    // The returned handler is kept so that messages still reach their former output.
    g_previous_handler = qInstallMessageHandler(message_handler);
}

bool Logger::trace_enabled()
{
    return lcTrace().isDebugEnabled();
}

void Logger::log(LogLevel level, const QString &message)
{
    install();
    // Points at this call's own parameter, so it has to be cleared before returning. Each Qt
    // stream below delivers its message at the end of its statement, while the pointer is still
    // set.
    t_pending_level = &level;
    switch (level) {
    case LogLevel::Trace:
        // Trace lines are kept in the history but printed only when the category is on.
        if (lcTrace().isDebugEnabled())
            qCDebug(lcTrace).noquote() << message;
        else
            remember(level, LogRedaction::redact(message));
        break;
    case LogLevel::Debug: qDebug().noquote() << message; break;
    case LogLevel::Info: qInfo().noquote() << message; break;
    case LogLevel::Warning: qWarning().noquote() << message; break;
    case LogLevel::Error:
    // Critical goes out as qCritical because qFatal would end the process; the pending level still
    // records it as CRITICAL.
    case LogLevel::Critical: qCritical().noquote() << message; break;
    }
    t_pending_level = nullptr;
}

QStringList Logger::history()
{
    History &h = history_store();
    QMutexLocker lock(&h.mutex);
    return QStringList(h.lines.begin(), h.lines.end());
}

QString Logger::history_text()
{
    // Joins a copy, so the lock is already released here.
    return history().join(QLatin1Char('\n'));
}

void Logger::clear_history()
{
    History &h = history_store();
    QMutexLocker lock(&h.mutex);
    h.lines.clear();
}

void Logger::set_history_limit(int lines)
{
    History &h = history_store();
    QMutexLocker lock(&h.mutex);
    // Zero and negative limits become 1, so the newest line is always kept.
    h.limit = qMax(1, lines);
    while (int(h.lines.size()) > h.limit)
        h.lines.pop_front();
}

void Logger::add_secret(const QString &secret)
{
    if (secret.size() < LogRedaction::MIN_SECRET_LENGTH)
        return;
    // Registered before the sweep, so that a line redacted while the sweep runs is already masked.
    LogRedaction::add_secret(secret);
    // Lines kept before the secret was known lose it too.
    History &h = history_store();
    QMutexLocker lock(&h.mutex);
    for (QString &line : h.lines) {
        if (line.contains(secret))
            line.replace(secret, LogRedaction::MASK);
    }
}

QString Logger::level_name(LogLevel level)
{
    switch (level) {
    case LogLevel::Trace: return QStringLiteral("TRACE");
    case LogLevel::Debug: return QStringLiteral("DEBUG");
    case LogLevel::Info: return QStringLiteral("INFO");
    case LogLevel::Warning: return QStringLiteral("WARNING");
    case LogLevel::Error: return QStringLiteral("ERROR");
    case LogLevel::Critical: return QStringLiteral("CRITICAL");
    }
    return {};
}

QString to_log_text(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("None");
    switch (v.typeId()) {
    case QMetaType::Bool: return to_log_text(v.toBool());
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        // A string list held in a QVariant is written as JSON, ["a","b"], while the QStringList
        // overload writes [a, b] without quotes.
        return QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
    default:
        return v.toString();
    }
}

QString to_log_text(const QStringList &v)
{
    return QStringLiteral("[") + v.join(QStringLiteral(", ")) + QStringLiteral("]");
}

// Searches only the pattern, so a "{}" inside an argument is not filled in. With "a {} b {}" and
// the single argument "x", the first round writes "a x" and moves to index 4; the second finds no
// argument left and appends " b {}" as it stands.
QString format_message(const QString &pattern, const QStringList &args)
{
    QString out;
    out.reserve(pattern.size() + 16 * args.size());
    qsizetype next = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = pattern.indexOf(QStringLiteral("{}"), from);
        if (at < 0 || next >= args.size()) {
            out += QStringView(pattern).mid(from);
            break;
        }
        out += QStringView(pattern).mid(from, at - from);
        out += args.at(next++);
        from = at + 2;
    }
    return out;
}

} // namespace brimla
