#pragma once

// What one operation of a local record store (tracks, presets) reported through
// its callbacks, and on which thread; and a look into the log history.

#include "core/store/store_support.h"
#include "core/util/logger.h"

#include <QList>
#include <QString>
#include <QThread>

namespace brimla::test {

struct StoreOutcome
{
    bool done = false;
    bool ok = false;
    QString error;
    QThread *thread = nullptr;
    QList<StoreProgress> progress;
    QList<QThread *> progress_threads;

    ProgressCallback progress_cb()
    {
        return [this](const StoreProgress &p) {
            progress.append(p);
            progress_threads.append(QThread::currentThread());
        };
    }
    SuccessCallback success_cb()
    {
        return [this] {
            done = ok = true;
            thread = QThread::currentThread();
        };
    }
    FailureCallback fail_cb()
    {
        return [this](const QString &e) {
            done = true;
            error = e;
            thread = QThread::currentThread();
        };
    }
};

// True when a line of the log history holds the text.
inline bool logged(const QString &text)
{
    for (const QString &line : Logger::history())
        if (line.contains(text))
            return true;
    return false;
}

} // namespace brimla::test
