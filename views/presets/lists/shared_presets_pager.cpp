/*
 * Reads a cloud preset list page by page and hands each page on as a list of row maps. reload()
 * starts a new generation and asks for the first page; load_more() continues at the address the
 * last page gave. Both go through request(), whose callbacks compare their captured generation
 * with the current one before they touch the busy flag, the next address or the signals. Setting a
 * property asks for nothing by itself, so the owner calls reload() once the facade and the mapping
 * type are set.
 */
#include "views/presets/lists/shared_presets_pager.h"

#include "core/connection/brimla_service.h"
#include "core/util/logger.h"
#include "service_client/brimla_builders.h"
#include "views/presets/lists/preset_view_rules.h"

#include <exception>

namespace brimla {

namespace {

// Keeps the payload's order and skips records of other kinds, so a page can give fewer rows than
// it has records. Values that are absent become an empty text or 0.
QVariantList rows_of(const BrimlaPagedResponse &page, const QString &account_user_uri)
{
    QVariantList rows;
    for (const BrimlaRecord &record : page.payload) {
        const BrimlaPreset *preset = std::get_if<BrimlaPreset>(&record);
        if (!preset)
            continue;
        const QVariant value = QVariant::fromValue(*preset);
        rows.append(QVariantMap{
            {QStringLiteral("preset"), value},
            {QStringLiteral("preset_owner_type"), preset_views::owner_type(value, account_user_uri)},
            {QStringLiteral("name"), preset->name.toString()},
            {QStringLiteral("highlight_text"), preset_views::highlight_text(value)},
            {QStringLiteral("notes"), preset->notes.toString()},
            {QStringLiteral("rating"), preset->rating.toDouble()},
            {QStringLiteral("rating_count"), preset->rating_count.toDouble()},
            {QStringLiteral("preview_image_path"), preset->preview_image_url.toString()},
        });
    }
    return rows;
}

} // namespace

SharedPresetsPager::SharedPresetsPager(QObject *parent) : QObject(parent) {}

QObject *SharedPresetsPager::brimla() const { return m_brimla; }

void SharedPresetsPager::set_brimla(QObject *brimla)
{
    // An object of another class casts to null and so clears the facade, after which request()
    // refuses.
    auto *service = qobject_cast<BrimlaService *>(brimla);
    if (m_brimla == service)
        return;
    m_brimla = service;
    emit brimla_changed();
}

void SharedPresetsPager::set_public_list(bool on)
{
    if (m_public == on)
        return;
    m_public = on;
    emit public_list_changed();
}

void SharedPresetsPager::set_mapping_type(const QString &type)
{
    if (m_mapping_type == type)
        return;
    m_mapping_type = type;
    emit mapping_type_changed();
}

void SharedPresetsPager::set_per_page(int per_page)
{
    if (m_per_page == per_page)
        return;
    m_per_page = per_page;
    emit per_page_changed();
}

bool SharedPresetsPager::reload(const QString &search)
{
    // Comes first, so answers still out for the previous list are ignored from here on.
    ++m_generation;
    // An ignored answer returns before it clears the flag, so it is cleared here; otherwise
    // load_more() could stay blocked.
    set_busy(false);
    // Without this, load_more() could add a page of the old list if the new first page fails.
    set_next_uri(QString());
    m_search = search;
    return request(QString(), true);
}

bool SharedPresetsPager::load_more()
{
    // One read at a time keeps pages in order and stops the same address being asked for twice. A
    // failed page leaves the address in place, so calling again retries that page; the last page
    // leaves it empty.
    if (m_busy || m_next_uri.isEmpty())
        return false;
    return request(m_next_uri, false);
}

bool SharedPresetsPager::request(const QString &endpoint, bool first_page)
{
    // Refused here without a signal. A request that throws further down also returns false, but
    // emits page_failed first.
    if (!m_brimla || !m_brimla->api() || m_mapping_type.isEmpty())
        return false;
    const std::shared_ptr<BrimlaAPI> api = m_brimla->api();
    const int generation = m_generation;
    // Taken when the request is made, so the rows' owner types refer to the account of that
    // moment; empty when no account is known.
    const QString account = api->brimla_account ? api->brimla_account->user_uri : QString();

    auto on_page = guarded(this, [this, generation, first_page, account](const BrimlaPagedResponse &page) {
        if (generation != m_generation)
            return; // an answer of an earlier reload
        // The flag and the address are updated before the signal, so a slot of page_loaded can
        // call load_more() straight away.
        set_busy(false);
        set_next_uri(page.next_uri);
        emit page_loaded(rows_of(page, account), first_page);
    });
    auto on_failure = guarded(this, [this, generation, first_page](const QString &kind, const QVariant &result,
                                                                    const BrimlaRequestData &) {
        if (generation != m_generation)
            return;
        log_error(QStringLiteral("SharedPresetsView: Error loading presets: {} {}"), kind,
                  BrimlaAPI::extract_api_error(result));
        set_busy(false);
        emit page_failed(kind, first_page);
    });

    // The search goes with every page: a next-page address names the position in the list.
    const std::optional<QString> search = m_search.isEmpty() ? std::nullopt : std::optional<QString>(m_search);
    PresetsGetArgs args{.type = m_mapping_type,
                        .search = search,
                        .per_page = first_page ? std::optional<int>(m_per_page) : std::nullopt,
                        .endpoint = endpoint,
                        .success_callback = on_page,
                        .failure_callback = on_failure};
    // Set before the call, so a callback that ran during it would have the last word on the flag.
    set_busy(true);
    try {
        // A next address is fetched directly, whichever list it belongs to; only the first page
        // has to choose between the shared list and the user's own.
        if (!first_page)
            make_presets_get(api->token, std::move(args));
        else if (m_public)
            api->presets.list(std::move(args));
        else
            api->presets.list_my(std::move(args));
    } catch (const std::exception &refused) {
        log_error(QStringLiteral("SharedPresetsView: presets not requested: {}"), QString::fromUtf8(refused.what()));
        set_busy(false);
        emit page_failed(QStringLiteral("error"), first_page);
        return false;
    }
    return true;
}

void SharedPresetsPager::set_busy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busy_changed();
}

void SharedPresetsPager::set_next_uri(const QString &uri)
{
    if (m_next_uri == uri)
        return;
    m_next_uri = uri;
    emit next_uri_changed();
}

} // namespace brimla
