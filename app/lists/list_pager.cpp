/*
 * Reads a paged service list one page at a time and passes on answers of the current generation
 * only. reload() and load_more() both go through request(), which picks the builder by m_resource
 * and gives its callbacks the generation at the time of asking. The setters just store and notify;
 * a changed value counts from the next request.
 */
#include "app/lists/list_pager.h"

#include "core/connection/brimla_service.h"
#include "core/util/logger.h"
#include "service_client/brimla_builders.h"

#include <exception>

namespace brimla {

ListPager::ListPager(QObject *parent) : QObject(parent) {}

void ListPager::set_brimla_connection(BrimlaConnection *connection)
{
    if (m_connection == connection)
        return;
    m_connection = connection;
    emit brimla_connection_changed();
}

void ListPager::set_resource(const QString &resource)
{
    if (m_resource == resource)
        return;
    m_resource = resource;
    emit resource_changed();
}

void ListPager::set_per_page(int per_page)
{
    if (m_per_page == per_page)
        return;
    m_per_page = per_page;
    emit per_page_changed();
}

void ListPager::set_title_filter(const QVariant &title)
{
    if (m_title_filter == title)
        return;
    m_title_filter = title;
    emit title_filter_changed();
}

// Raising the number makes the answers still out stale. They return before set_busy(false), so
// busy has to be cleared here or load_more() would stay blocked. The empty next address makes
// load_more() refuse until a first page has arrived.
int ListPager::begin_generation()
{
    ++m_generation;
    emit generation_changed();
    set_busy(false);
    set_next_uri(QString());
    return m_generation;
}

// Goes ahead even while a read is out. The former generation is gone even if this request cannot
// be made.
bool ListPager::reload(const QString &first_uri)
{
    begin_generation();
    return request(first_uri, true);
}

bool ListPager::load_more()
{
    // m_next_uri keeps its value while its page is being read, so busy is what stops the same page
    // from being asked for twice.
    if (m_busy || m_next_uri.isEmpty())
        return false;
    return request(m_next_uri, false);
}

bool ListPager::request(const QString &uri, bool first_page)
{
    if (!m_connection)
        return false;
    if (uri.isEmpty() && m_resource != QLatin1String("livestreams"))
        return false;

    const int generation = m_generation;
    const BrimlaToken token = m_connection->token();
    // Zero or less means no page size is passed on.
    const std::optional<int> per_page = m_per_page > 0 ? std::optional<int>(m_per_page) : std::nullopt;

    auto on_page = guarded(this, [this, generation, first_page](const BrimlaPagedResponse &page) {
        if (generation != m_generation)
            return; // an answer of an earlier read
        // State is updated before the signal, so a page_loaded handler can call load_more() at
        // once.
        set_busy(false);
        set_next_uri(page.next_uri);
        emit page_loaded(generation, page.payload_variants(), page.next_uri, first_page);
    });
    auto on_failure = guarded(this, [this, generation](const QString &kind, const QVariant &result,
                                                       const BrimlaRequestData &) {
        // m_next_uri is left alone on failure, so load_more() can try the same page again.
        if (generation != m_generation)
            return;
        set_busy(false);
        emit page_failed(generation, kind, result);
    });

    try {
        // Designated initializers must follow the order in which the fields are declared, which is
        // why per_page and endpoint change places between the builders.
        if (m_resource == QLatin1String("events")) {
            std::optional<QString> title;
            if (m_title_filter.isValid() && !m_title_filter.isNull())
                title = m_title_filter.toString();
            make_events_get(token, {.per_page = per_page, .endpoint = uri, .title = title,
                                    .success_callback = on_page, .failure_callback = on_failure});
        } else if (m_resource == QLatin1String("livestreams")) {
            make_livestreams_get(token, {.endpoint = uri, .per_page = per_page,
                                         .success_callback = on_page, .failure_callback = on_failure});
        } else if (m_resource == QLatin1String("eventdevices")) {
            make_eventdevices_get(token, {.endpoint = uri, .per_page = per_page,
                                          .success_callback = on_page, .failure_callback = on_failure});
        } else if (m_resource == QLatin1String("devices")) {
            make_devices_get(token, {.per_page = per_page, .endpoint = uri,
                                     .success_callback = on_page, .failure_callback = on_failure});
        } else if (m_resource == QLatin1String("friendships")) {
            make_friendships_get(token, {.endpoint = uri, .per_page = per_page,
                                         .success_callback = on_page, .failure_callback = on_failure});
        } else if (m_resource == QLatin1String("laps")) {
            make_laps_get(token, {.endpoint = uri, .per_page = per_page,
                                  .success_callback = on_page, .failure_callback = on_failure});
        } else if (m_resource == QLatin1String("venues")) {
            make_venues_get(token, {.endpoint = uri, .per_page = per_page,
                                    .success_callback = on_page, .failure_callback = on_failure});
        } else {
            // Only logged: unlike a refused request, an unknown resource emits no page_failed.
            log_error(QStringLiteral("ListPager: unknown resource {}"), m_resource);
            return false;
        }
    } catch (const std::exception &refused) {
        log_error(QStringLiteral("ListPager: {} not requested: {}"), m_resource, refused.what());
        emit page_failed(generation, QStringLiteral("error"), QString::fromUtf8(refused.what()));
        return false;
    }
    // Set only once the builder has returned, so a request that throws leaves busy false.
    set_busy(true);
    return true;
}

void ListPager::set_busy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busy_changed();
}

void ListPager::set_next_uri(const QString &uri)
{
    if (m_next_uri == uri)
        return;
    m_next_uri = uri;
    emit next_uri_changed();
}

} // namespace brimla
