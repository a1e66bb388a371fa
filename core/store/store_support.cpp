/*
 * Supports stores that keep records as JSON files and refresh them from a web catalogue. A refresh
 * enters through run_store_step, which runs the work under the store's update lock, either on the
 * calling thread or on a StoreWorkers thread that posts its reports to the context's thread.
 * Inside such work, fetch_catalogue_list follows the pages of a list, and load_catalogue_json can
 * serve as its page reader, with retries. Errors travel as exceptions up to run_store_work, which
 * turns them into the failure callback; StoreStopped unwinds the same way but stays silent.
 */
#include "core/store/store_support.h"

#include "core/net/extract_zipfile.h"
#include "core/net/synchronous_url_request.h"
#include "core/util/json.h"
#include "core/util/checked_integer.h"
#include "core/util/logger.h"
#include "core/timing/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

#include <cmath>

namespace brimla {

// Strips all trailing slashes before taking the lock, so readers see either the old or the
// finished new address.
void CatalogueBaseUrl::set(const QString &url)
{
    QString trimmed = url;
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_url = trimmed;
}

QString CatalogueBaseUrl::get() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_url;
}

void create_store_folder(const QString &class_name, const QString &kind, const QString &path)
{
    // A failure is only logged, so the caller goes on without a folder and later writes there
    // report their own errors.
    if (!QDir().mkpath(path))
        log_error(class_name + QStringLiteral(": Could not create the {} folder {}"), kind, path);
}

bool is_safe_record_id(const QString &id)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return re.match(id).hasMatch();
}

// QSaveFile collects the text in a temporary file and replaces the target in commit. A throw
// before that point discards the temporary file and leaves the old record untouched.
void write_record_file(const QString &path, const QJsonObject &object)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw StoreError(brimla::format("Could not write {}: {}", path, file.errorString()));
    QByteArray text;
    try {
        text = json::write(object.toVariantMap(), json::Style::Pretty);
    } catch (const std::exception &e) {
        throw StoreError(brimla::format("Could not write {}: {}", path, e.what()));
    }
    file.write(text);
    // The result of write needs no check of its own: QSaveFile remembers a failed write, for
    // instance on a full disk, and commit then returns false.
    if (!file.commit())
        throw StoreError(brimla::format("Could not write {}: {}", path, file.errorString()));
}

QString json_text(const QJsonValue &v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    // Scalars take this path because a QJsonDocument holds only an object or an array. A string
    // comes out without quotes.
    return v.toVariant().toString();
}

void seed_store_folder(const QString &class_name, const QString &kind, const QString &archive, const QString &folder)
{
    // A hidden file is enough to count the folder as filled, while subfolders are ignored.
    if (!QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty())
        return;
    log_info(class_name + QStringLiteral(": No {} found; loading defaults"), kind);
    try {
        extract_zipfile(archive, folder);
    } catch (const std::exception &e) {
        log_warning(class_name + QStringLiteral(": Could not load default {}: {} {} {}"), kind, archive, folder,
                    e.what());
    }
}

std::optional<QJsonObject> read_record_file(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(f.errorString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw StoreError(error.errorString());
    if (doc.isNull())
        return std::nullopt;
    // Valid JSON with an array at the top is refused here.
    if (!doc.isObject())
        throw StoreError(QStringLiteral("not a JSON object"));
    return doc.object();
}

QString float_text(double value)
{
    // Whole values below 1e16 get one forced decimal, so 2 gives "2.0"; the rest take the shortest
    // text that reads back to the same number, so 0.25 gives "0.25".
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e16)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

StoreWorkers::~StoreWorkers()
{
    stop_and_join();
}

// Finished threads are joined here, so the list does not grow with each refresh. The work must
// catch its own exceptions: one that leaves a std::thread ends the program.
void StoreWorkers::start(std::function<void()> work)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    reap_finished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_workers.push_back(Worker{std::thread([work = std::move(work), done] {
                                   work();
                                   // Set last, so reap_finished joins only threads that are about
                                   // to exit and does not hold the lock for long.
                                   done->store(true);
                               }),
                               done});
}

// The caller must hold m_mutex, as start does.
void StoreWorkers::reap_finished()
{
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

// Must not be called from a worker, which would join itself. A second call finds an empty list, so
// the destructor may follow an explicit stop.
void StoreWorkers::stop_and_join()
{
    std::list<Worker> workers;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Set under the mutex so that a wait between its check of the flag and its sleep cannot
        // miss the wake-up.
        m_stopping.store(true);
        workers.swap(m_workers);
    }
    m_wake.notify_all();
    // Joined without the mutex, because a thread leaving wait has to take it again; holding it
    // here would deadlock.
    for (Worker &w : workers)
        if (w.thread.joinable())
            w.thread.join();
}

void StoreWorkers::wait(std::chrono::milliseconds time)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate absorbs spurious wake-ups and makes a wait that begins after the stop throw at
    // once.
    if (m_wake.wait_for(lock, time, [this] { return m_stopping.load(); }))
        throw StoreStopped();
}

// Queued even when the caller is already on the context's thread, so fn does not run inside this
// call; that thread needs a running event loop.
void post_to(QObject *context, std::function<void()> fn)
{
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

// The worker keeps context and what as plain pointers and update_lock by reference, so all three
// must outlive the run. Both success_cb and fail_cb must be set, since they are called unchecked.
void run_store_work(QObject *context, StoreWorkers &workers, std::mutex &update_lock, const QString &class_name,
                    const char *what, ProgressCallback progress_cb, SuccessCallback success_cb,
                    FailureCallback fail_cb, std::function<void(const ProgressCallback &)> work)
{
    workers.start([context, &update_lock, class_name, what, progress_cb = std::move(progress_cb),
                   success_cb = std::move(success_cb), fail_cb = std::move(fail_cb), work = std::move(work)] {
        // Progress from the worker is handed to the context's thread, in order.
        const ProgressCallback posted = progress_cb ? ProgressCallback([context, progress_cb](const StoreProgress &p) {
            post_to(context, [progress_cb, p] { progress_cb(p); });
        })
                                                    : ProgressCallback();
        std::lock_guard<std::mutex> guard(update_lock);
        try {
            work(posted);
            post_to(context, [success_cb] { success_cb(); });
        } catch (const StoreStopped &) {
        } catch (const std::exception &e) {
            const QString error = QString::fromUtf8(e.what());
            log_error(class_name + QStringLiteral(": Error while {}: {}"), what, error);
            post_to(context, [fail_cb, error] { fail_cb(error); });
        }
    });
}

// Giving only one of the two callbacks also selects the direct run, and that callback is then not
// called. Work must not call this again with the same lock, which is not recursive.
void run_store_step(QObject *context, StoreWorkers &workers, std::mutex &update_lock, const QString &class_name,
                    const char *what, ProgressCallback progress_cb, SuccessCallback success_cb,
                    FailureCallback fail_cb, const std::function<void(const ProgressCallback &)> &work)
{
    if (success_cb && fail_cb) {
        run_store_work(context, workers, update_lock, class_name, what, std::move(progress_cb), std::move(success_cb),
                       std::move(fail_cb), work);
        return;
    }
    std::lock_guard<std::mutex> guard(update_lock);
    work(progress_cb);
}

// With a total of 250 and 100 records a page, three pages are read. If the third lacks the list,
// the 200 elements gathered so far are still returned, with a warning naming 250 and 200.
QJsonArray fetch_catalogue_list(const CatalogueList &list, bool full_response,
                                const std::function<QJsonValue(const QString &url)> &load_json)
{
    const QString &name = list.class_name;
    QString url = list.url + QStringLiteral("?start=0&per_page=100");
    if (full_response)
        url += QStringLiteral("&expand=1");
    QJsonArray items;
    std::optional<qint64> total;
    // Pages are followed only on the catalogue's own origin, each at most once, and only so
    // many: a page naming itself or another host must not keep the store's lock for ever.
    const QUrl origin(list.url);
    QSet<QString> pages;
    while (!url.isEmpty()) {
        const QUrl page_url(url);
        if (!page_url.isValid() || !same_origin(page_url, origin))
            throw StoreError(brimla::format(name + QStringLiteral(": the {} list's next page {} is not on the catalogue's "
                                                                  "origin {}"),
                                            list.noun, url, origin.adjusted(QUrl::RemovePath).toString()));
        const QString key = page_url.toString(QUrl::FullyEncoded);
        if (pages.contains(key))
            throw StoreError(brimla::format(name + QStringLiteral(": the {} list names the page {} twice"), list.noun,
                                            url));
        // Checked before the page is added, so page 1000 is still read and page 1001 throws.
        if (pages.size() >= MAX_CATALOGUE_PAGES)
            throw StoreError(brimla::format(name + QStringLiteral(": the {} list has more than {} pages"), list.noun,
                                            MAX_CATALOGUE_PAGES));
        pages.insert(key);
        log_info(name + QStringLiteral(": Fetching {} data: {}"), list.noun, url);
        const QJsonValue page_value = load_json(url);
        const QJsonObject page = page_value.toObject();
        // Read before the list is checked, so a first answer that is no object throws for its
        // missing total, while a later one only ends the loop below.
        if (!total)
            total = catalogue_page_total(page, brimla::format(name + QStringLiteral(": {} list from {} has no total"),
                                                              list.noun, url));
        if (!page.value(list.key).isArray()) {
            log_error(name + QStringLiteral(": Malformed venue JSON from url {}; json =  {} {}"), url,
                      json_text(page_value), list.malformed_note);
            break;
        }
        for (const QJsonValue &v : page.value(list.key).toArray())
            items.append(v);
        // A page without this member gives an empty text, which ends the loop.
        url = page.value(QLatin1String("nextURI")).toString();
    }
    log_info(name + QStringLiteral(": ") + list.fetched, items.size());
    // The total is set by now: the first address is not empty, so the loop ran and either stored a
    // total or threw.
    if (items.size() != *total)
        log_warning(name + QStringLiteral(": ") + list.count_warning, *total, items.size());
    return items;
}

// The wait also follows the last failure: with 3 retries and a delay of 1.0, about three seconds
// of waiting pass before the throw. With 0 retries it throws without a request.
QJsonValue load_catalogue_json(const QString &class_name, const QString &url, int retries, double delay,
                               StoreWorkers &workers)
{
    const HeaderMap headers{{QStringLiteral("Accept"), QStringLiteral("application/json")},
                            {QStringLiteral("Accept-encoding"), QStringLiteral("gzip")}};
    for (int attempt = 0; attempt < retries; ++attempt) {
        // The stop flag is looked at between requests only, so a stop has to let a running request
        // finish.
        if (workers.stopping())
            throw StoreStopped();
        try {
            const QVariant answer = synchronous_url_request(url, headers);
            return QJsonValue::fromVariant(answer);
        } catch (const std::exception &e) {
            log_warning(class_name + QStringLiteral(": Failed to read: from {} : {}"), url, e.what());
            log_warning(class_name + QStringLiteral(": retrying in {} seconds..."), float_text(delay));
            // The delay is in seconds, so 0.25 waits 250 ms. A StoreStopped thrown here leaves the
            // function, since a handler does not catch what it throws itself.
            workers.wait(std::chrono::milliseconds(qint64(delay * 1000.0)));
        }
    }
    throw StoreError(QStringLiteral("Error reading json doc from: ") + url);
}

std::optional<qint64> catalogue_integer(const QJsonValue &value)
{
    if (value.isDouble())
        return checked_integer<qint64>(value.toDouble());
    bool ok = false;
    // The text " 42 " gives 42, while "42.0" or a number beyond qint64 clears ok. A value that is
    // no string reads as empty text and ends up with no result as well.
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    if (!value.isString() || !ok)
        return std::nullopt;
    return n;
}

qint64 catalogue_page_total(const QJsonObject &page, const QString &error_text)
{
    const std::optional<qint64> total = catalogue_integer(page.value(QLatin1String("total")));
    if (!total)
        throw StoreError(error_text);
    return *total;
}

ProgressCallback progress_on_main_loop(
    QObject *context, std::function<void(const QVariant &count, const QVariant &total, const QVariant &message)> report)
{
    const QPointer<QObject> guard(context);
    return [guard, report = std::move(report)](const StoreProgress &p) {
        const auto number = [](const std::optional<qsizetype> &n) { return n ? QVariant(qlonglong(*n)) : QVariant(); };
        // Converted before scheduling, because p is a reference that need not outlive this call.
        const QVariant count = number(p.count), total = number(p.total);
        const QVariant message = p.message ? QVariant(*p.message) : QVariant();
        Clock::default_clock()->schedule(0.0, guard, [guard, report, count, total, message] {
            // Tested again when the call runs, since the context may have been destroyed after it
            // was scheduled.
            if (guard)
                report(count, total, message);
        });
    };
}

MainLoopAnswer answer_on_main_loop(QObject *context, std::function<void(bool ok, const QString &error)> done)
{
    const QPointer<QObject> guard(context);
    auto finish = [guard, done = std::move(done)](bool ok, const QString &error) {
        Clock::default_clock()->schedule(0.0, guard, [guard, done, ok, error] {
            if (guard)
                done(ok, error);
        });
    };
    // Both callbacks are set, so handing them to run_store_step selects the worker thread.
    return {[finish] { finish(true, QString()); }, [finish](const QString &error) { finish(false, error); }};
}

} // namespace brimla
