#pragma once

// Pieces shared by the local track and preset stores: their callbacks, the
// record snapshots their lookups answer from, the background workers that
// refresh them, and the catalogue read with retries.

#include "core/util/logger.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <QObject>
#include <QVariant>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

namespace brimla {

// What a store reports while it works; each member may be absent.
struct StoreProgress
{
    std::optional<qsizetype> count;
    std::optional<qsizetype> total;
    std::optional<QString> message;
};

using ProgressCallback = std::function<void(const StoreProgress &)>;

// A progress callback for a view: each report, from whatever thread the store works on, reaches
// `report` on the main loop (count, total and message; null where absent) while `context` lives.
ProgressCallback progress_on_main_loop(
    QObject *context, std::function<void(const QVariant &count, const QVariant &total, const QVariant &message)> report);
using SuccessCallback = std::function<void()>;
using FailureCallback = std::function<void(const QString &error)>;

// A store's answer for a view: success or failure, from whatever thread the store works on,
// reaches `done` on the main loop (true, or false with the error) while `context` lives.
struct MainLoopAnswer
{
    SuccessCallback success;
    FailureCallback failure;
};
MainLoopAnswer answer_on_main_loop(QObject *context, std::function<void(bool ok, const QString &error)> done);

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

// The records of a store by key, with the keys in store order.
template<typename Key, typename Record>
struct RecordSet
{
    QList<Key> ids;
    QHash<Key, Record> records;

    // Replaces the record of the key; a new key goes to the end of the order.
    void put(const Key &key, const Record &record)
    {
        if (!records.contains(key))
            ids.append(key);
        records.insert(key, record);
    }
    std::optional<Record> find(const Key &key) const
    {
        const auto it = records.constFind(key);
        if (it == records.constEnd())
            return std::nullopt;
        return *it;
    }
    // The records in store order.
    QList<Record> values() const
    {
        QList<Record> out;
        out.reserve(ids.size());
        for (const Key &key : ids)
            out.append(records.value(key));
        return out;
    }
};

// The finished records of a store. Readers take a snapshot that no later change
// touches; every change builds a new set and swaps it in under the lock, held
// only briefly.
template<typename Key, typename Record>
class RecordSnapshots
{
public:
    using Set = RecordSet<Key, Record>;

    std::shared_ptr<const Set> snapshot() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_set;
    }
    // Stores one record in a copy of the current set.
    void put(const Key &key, const Record &record)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto next = std::make_shared<Set>(*m_set);
        next->put(key, record);
        m_set = std::move(next);
    }
    void replace(std::shared_ptr<const Set> next)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_set = std::move(next);
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const Set> m_set = std::make_shared<const Set>();
};

// Base address of a service catalogue (scheme and host), kept without trailing
// "/"; safe to read and set from any thread.
class CatalogueBaseUrl
{
public:
    explicit CatalogueBaseUrl(const QString &url) { set(url); }
    void set(const QString &url);
    QString get() const;

private:
    mutable std::mutex m_mutex;
    QString m_url;
};

// Creates the store's folder; a failure is logged as
// "<class_name>: Could not create the <kind> folder <path>".
void create_store_folder(const QString &class_name, const QString &kind, const QString &path);

// Ids of records become file names only in this form: [A-Za-z0-9_-]{1,64}.
bool is_safe_record_id(const QString &id);

// Writes the object as a record file, atomically: the file holds the old or the
// new record, never a half-written one. Throws StoreError.
void write_record_file(const QString &path, const QJsonObject &object);

// A JSON value as the log lines show it: objects and arrays as compact JSON, the
// rest as their plain text.
QString json_text(const QJsonValue &value);

// Fills the store's empty folder from the installed default archive, logging
// "<class_name>: No <kind> found; loading defaults"; a failure is logged and the
// folder stays as it is.
void seed_store_folder(const QString &class_name, const QString &kind, const QString &archive, const QString &folder);

// The object of one record file; nothing for a file that holds JSON null. Throws
// StoreError for a file that cannot be read, is no JSON, or holds no object.
std::optional<QJsonObject> read_record_file(const QString &path);

// Reads the record files of the folder that match the filters, in name order, into
// a new set. `read(path, object)` answers the (key, record) of one file or throws to
// refuse it; a refused file is logged as "<class_name>: failed to read <kind> file
// <file>;" with the error on the next line and costs only itself. Progress counts
// the records read against the files found.
template<typename Key, typename Record, typename Read>
std::shared_ptr<RecordSet<Key, Record>> read_record_folder(const QString &class_name, const QString &kind,
                                                           const QString &folder, const QStringList &filters,
                                                           const ProgressCallback &progress, Read read);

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

// Runs the work on a worker thread of the store, one run at a time under
// update_lock. Progress reaches the context's thread in order, then success, or
// failure logged as "<class_name>: Error while <what>: <error>". A stop of the
// workers ends the run without a report.
void run_store_work(QObject *context, StoreWorkers &workers, std::mutex &update_lock, const QString &class_name,
                    const char *what, ProgressCallback progress_cb, SuccessCallback success_cb,
                    FailureCallback fail_cb, std::function<void(const ProgressCallback &)> work);

// The same as run_store_work when both the success and the failure callback are
// given; otherwise the work runs at once on the calling thread under update_lock,
// reporting progress directly and letting its errors through.
void run_store_step(QObject *context, StoreWorkers &workers, std::mutex &update_lock, const QString &class_name,
                    const char *what, ProgressCallback progress_cb, SuccessCallback success_cb,
                    FailureCallback fail_cb, const std::function<void(const ProgressCallback &)> &work);

// A whole number of a catalogue answer: a JSON number or a numeric text.
std::optional<qint64> catalogue_integer(const QJsonValue &value);

// The "total" of one catalogue page, a number or a numeric text; throws StoreError with
// `error_text` when the page has none.
qint64 catalogue_page_total(const QJsonObject &page, const QString &error_text);

// How the pages of one catalogue list are read and logged.
struct CatalogueList
{
    QString class_name;     // "PresetManager"
    QString url;            // the catalogue address, without query
    QString key;            // the page member holding the list: "mappings"
    QString noun;           // "preset": "Fetching preset data: <url>", "preset list from <url> has no total"
    QString malformed_note; // the last word of the error logged for a page without the list
    QString fetched;        // "fetched list of {} presets"
    QString count_warning;  // logged when the total differs, with the total and the count
};

// The most pages one catalogue list is read from (100 records a page).
inline constexpr int MAX_CATALOGUE_PAGES = 1000;

// Every element of the list, following each page's "nextURI" from the first page
// (100 a page; full records when `full_response`). The total is taken from the first
// page and a page without the list ends the read. `load_json` reads one page.
// A next page on another origin (scheme, host, port) than `list.url`, a page named a second
// time, or more than MAX_CATALOGUE_PAGES pages throw StoreError.
QJsonArray fetch_catalogue_list(const CatalogueList &list, bool full_response,
                                const std::function<QJsonValue(const QString &url)> &load_json);

// One catalogue read: up to `retries` attempts of a blocking GET asking for JSON,
// logging each failure with the class name and waiting `delay` after each one.
// Throws StoreError "Error reading json doc from: <url>" after the last.
QJsonValue load_catalogue_json(const QString &class_name, const QString &url, int retries, double delay,
                               StoreWorkers &workers);

template<typename Key, typename Record, typename Read>
std::shared_ptr<RecordSet<Key, Record>> read_record_folder(const QString &class_name, const QString &kind,
                                                           const QString &folder, const QStringList &filters,
                                                           const ProgressCallback &progress, Read read)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList(filters, QDir::Files, QDir::Name);
    auto next = std::make_shared<RecordSet<Key, Record>>();
    qsizetype count = 0;
    for (const QString &file : files) {
        const QString path = dir.filePath(file);
        try {
            const std::optional<QJsonObject> object = read_record_file(path);
            if (!object)
                continue;
            const std::pair<Key, Record> record = read(path, *object);
            next->put(record.first, record.second);
            ++count;
            if (progress)
                progress(StoreProgress{count, files.size(), record.second.name});
        } catch (const std::exception &e) {
            log_warning(class_name + QStringLiteral(": failed to read {} file {};\n{}"), kind, file, e.what());
        }
    }
    return next;
}

} // namespace brimla
