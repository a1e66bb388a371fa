#pragma once

// Pieces shared by the local track and preset stores: their callbacks, the
// background workers that refresh them, and the catalogue read with retries.

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace brimla {

// What a store reports while it works; each member may be absent.
struct StoreProgress
{
    std::optional<qsizetype> count;
    std::optional<qsizetype> total;
    std::optional<QString> message;
};

using ProgressCallback = std::function<void(const StoreProgress &)>;
using SuccessCallback = std::function<void()>;
using FailureCallback = std::function<void(const QString &error)>;

// A failure inside a store; its text reaches the failure callback.
class StoreError : public std::runtime_error
{
public:
    explicit StoreError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// The store is being destroyed; the worker unwinds without reporting.
class StoreStopped : public StoreError
{
public:
    StoreStopped() : StoreError(QStringLiteral("stopped")) {}
};

// Ids of records become file names only in this form: [A-Za-z0-9_-]{1,64}.
bool is_safe_record_id(const QString &id);

// Writes the object as a record file, atomically: the file holds the old or the
// new record, never a half-written one. Throws StoreError.
void write_record_file(const QString &path, const QJsonObject &object);

// Python's text of a float ("1.0", "0.25"), as the log lines show the delay.
QString float_text(double value);

// The worker threads of one store. Every thread is joined when the store goes;
// waits between retries end early then.
class StoreWorkers
{
public:
    StoreWorkers() = default;
    ~StoreWorkers();
    StoreWorkers(const StoreWorkers &) = delete;
    StoreWorkers &operator=(const StoreWorkers &) = delete;

    void start(std::function<void()> work);
    // Sets the stop flag, wakes the waits and joins every thread.
    void stop_and_join();
    bool stopping() const { return m_stopping.load(); }
    // Waits for the time, or throws StoreStopped when the store stops meanwhile.
    void wait(std::chrono::milliseconds time);

private:
    void reap_finished();

    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::list<Worker> m_workers;
    std::atomic<bool> m_stopping{false};
};

// Runs fn on the thread of the context object (the main loop for the stores),
// after the events already queued there. Dropped when the context is gone.
void post_to(QObject *context, std::function<void()> fn);

// One catalogue read: up to `retries` attempts of a blocking GET asking for JSON,
// logging each failure with the class name and waiting `delay` after each one.
// Throws StoreError "Error reading json doc from: <url>" after the last.
QJsonValue load_catalogue_json(const QString &class_name, const QString &url, int retries, double delay,
                               StoreWorkers &workers);

} // namespace brimla
