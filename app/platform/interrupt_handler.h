#pragma once

#include <QObject>

class QSocketNotifier;

namespace brimla {

// A keyboard interrupt (Ctrl+C, SIGINT) stops the running application on the
// main loop: logged as "CrashHander: KeyboardInterrupt", then the loop quits.
// Unix only; elsewhere it does nothing.
class InterruptHandler : public QObject
{
    Q_OBJECT
public:
    explicit InterruptHandler(QObject *parent = nullptr);
    ~InterruptHandler() override;

private:
    void on_interrupt();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace brimla
