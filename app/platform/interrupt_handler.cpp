/*
 * Turns SIGINT into an orderly quit of the event loop. The signal handler writes one byte into a
 * socket pair, a notifier on the other end wakes the main loop, and the slot there takes the byte
 * out, logs and quits. The pair is file-wide because a signal handler gets no object pointer; once
 * created it is reused.
 */
#include "app/platform/interrupt_handler.h"

#include "core/util/logger.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace brimla {

#ifdef Q_OS_UNIX
namespace {
int interrupt_fds[2] = {-1, -1};

void on_sigint(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: the main loop does the rest.
    [[maybe_unused]] const auto written = ::write(interrupt_fds[0], &byte, 1);
}
} // namespace
#endif

InterruptHandler::InterruptHandler(QObject *parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (interrupt_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, interrupt_fds) != 0)
        return;
    m_notifier = new QSocketNotifier(interrupt_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InterruptHandler::on_interrupt);
    struct sigaction action = {};
    action.sa_handler = on_sigint;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets many system calls cut short by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
#endif
}

InterruptHandler::~InterruptHandler()
{
#ifdef Q_OS_UNIX
    if (m_notifier)
        ::signal(SIGINT, SIG_DFL);
#endif
}

void InterruptHandler::on_interrupt()
{
#ifdef Q_OS_UNIX
    char byte = 0;
    [[maybe_unused]] const auto read_bytes = ::read(interrupt_fds[1], &byte, 1);
#endif
    log_info("CrashHander: KeyboardInterrupt");
    QCoreApplication::quit();
}

} // namespace brimla
