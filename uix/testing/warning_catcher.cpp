/*
 * Hooks Qt's process-wide message handler for as long as a catcher lives. Messages can arrive on
 * any thread, so the list they are copied into is guarded by one mutex, and readers get a copy of
 * it.
 */
#include "uix/testing/warning_catcher.h"

#include <QMutex>

namespace brimla::testing {

namespace {
QMutex g_mutex;
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        QMutexLocker lock(&g_mutex);
        g_warnings.append(message);
    }
    // The lock is already released here, so other threads can log or read the list while the
    // previous handler runs.
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

WarningCatcher::WarningCatcher()
{
    clear();
    m_previous = qInstallMessageHandler(handler);
    g_previous = m_previous;
}

WarningCatcher::~WarningCatcher() { qInstallMessageHandler(m_previous); }

QStringList WarningCatcher::warnings() const
{
    QMutexLocker lock(&g_mutex);
    return g_warnings;
}

void WarningCatcher::clear()
{
    QMutexLocker lock(&g_mutex);
    g_warnings.clear();
}

} // namespace brimla::testing
