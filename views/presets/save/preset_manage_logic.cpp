/*
 * Loads the user's presets page by page into row maps, and sends the edit or deletion of one of
 * them to the service. The search timer, a facade change and a reload all lead to init_view, which
 * starts a new generation, empties the rows and asks for the first page through request_page.
 * Further pages come from scrolling or a retry and use the address the last answer left. List
 * answers are matched against the generation they were asked under, and a successful edit or
 * deletion reloads the list before it signals.
 */
#include "views/presets/save/preset_manage_logic.h"

#include "core/util/logger.h"
#include "service_client/brimla_api.h"
#include "uix/popup/toasts.h"
#include "uix/text/markup.h"
#include "views/signin/service_messages.h"

namespace brimla {

PresetManageLogic::PresetManageLogic(QQuickItem *parent)
    : BasePresetSaveableView(parent), m_search_trigger(SEARCH_TRIGGER_DELAY, false, this)
{
    connect(&m_search_trigger, &ClockTrigger::triggered, this, &PresetManageLogic::reload_view);
    // A list already loaded stays when the facade changes; one that is not loads now.
    connect(this, &BasePresetSaveableView::brimla_changed, this, &PresetManageLogic::init_view);
}

// The first load is handed to the clock with no delay instead of running inside this call. It
// covers a facade that was set before the mapping type, when init_view had to return early; if the
// list has loaded by then, the scheduled call does nothing.
void PresetManageLogic::componentComplete()
{
    BasePresetSaveableView::componentComplete();
    Clock::default_clock()->schedule(0.0, this, [this] { init_view(); });
}

void PresetManageLogic::set_search_text(const QString &text)
{
    if (m_search_text == text)
        return;
    m_search_text = text;
    emit search_text_changed();
    // The rows on show stay until the trigger fires and reload_view runs; setting the same text
    // again returns above and does not restart the wait.
    m_search_trigger.start();
}

void PresetManageLogic::reload_view()
{
    // init_view returns at once while this flag is set, so it must be cleared first for the list
    // to load again.
    if (m_initialized) {
        m_initialized = false;
        emit initialized_changed();
    }
    init_view();
}

void PresetManageLogic::init_view()
{
    if (m_initialized || mapping_type().isEmpty())
        return;
    set_info_text(QString());
    set_show_login(false);
    if (!brimla() || !brimla()->api()) {
        // The flag m_initialized stays false on this path, so a facade that arrives later can
        // still start the load through brimla_changed.
        set_show_login(true);
        return;
    }
    // Must come before request_page, which captures the number: answers still under way for the
    // old list then no longer match and are dropped.
    ++m_generation;
    m_rows.clear();
    emit rows_changed();
    set_next_page_uri(QString());
    request_page(QString());
    // Says that a load was started, not that it succeeded. After a failed first page it is still
    // true, which is why retry goes through reload_view and not straight to init_view.
    m_initialized = true;
    emit initialized_changed();
}

// Asks for one page and returns before the answer is handled in the callbacks; an empty endpoint
// means the first page. Rows are only appended here, since init_view has already cleared them for
// a new list.
void PresetManageLogic::request_page(const QString &endpoint)
{
    if (!brimla() || !brimla()->api())
        return;
    const std::shared_ptr<BrimlaAPI> api = brimla()->api();
    const quint64 generation = m_generation;
    set_loading(true);
    PresetsGetArgs args;
    args.type = mapping_type();
    // The service's page addresses name the position only: the search goes with every page.
    if (!m_search_text.isEmpty())
        args.search = m_search_text;
    args.per_page = PER_PAGE_QUERY;
    args.endpoint = endpoint;
    args.success_callback = guarded(this, [this, generation](const BrimlaPagedResponse &page) {
        // A stale answer leaves the loading flag alone as well, because that flag now belongs to
        // the newer request.
        if (generation != m_generation)
            return;
        set_loading(false);
        set_next_page_uri(page.next_uri);
        // Zero for a first page, so page_appended is emitted only when rows were there before and
        // the view has a position to keep.
        const int before = int(m_rows.size());
        for (const BrimlaPreset &preset : page.presets()) {
            m_rows.append(QVariantMap{{QStringLiteral("preset"), QVariant::fromValue(preset)},
                                      {QStringLiteral("preset_id"), preset.preset_id},
                                      {QStringLiteral("uri"), preset.uri},
                                      {QStringLiteral("name"), preset.name.toString()},
                                      {QStringLiteral("notes"), preset.notes.toString()},
                                      {QStringLiteral("rating"), preset.rating},
                                      {QStringLiteral("rating_count"), preset.rating_count},
                                      {QStringLiteral("preview_image_path"), preset.preview_image_url.toString()}});
        }
        emit rows_changed();
        if (m_rows.isEmpty()) {
            set_info_text(m_search_text.isEmpty() ? QStringLiteral("No presets found! Try saving your first one.")
                                                  : QStringLiteral("No presets found!"));
        } else if (before > 0) {
            emit page_appended(before, int(m_rows.size()));
        }
    });
    args.failure_callback = guarded(this, [this, generation](const QString &, const QVariant &result, const BrimlaRequestData &) {
        if (generation != m_generation)
            return;
        set_loading(false);
        log_error("PresetManageView: Error loading presets: {}", failure_text(result));
        emit load_failed();
    });
    // A request refused by an exception ends like a failed answer: loading is switched off, or
    // scroll_moved would never ask for a page again, and the view is told.
    try {
        if (endpoint.isEmpty())
            api->presets.list_my(std::move(args));
        else
            api->presets.list(std::move(args));
    } catch (const std::exception &refused) {
        set_loading(false);
        log_error("PresetManageView: Error loading presets: {}", QString::fromUtf8(refused.what()));
        emit load_failed();
    }
}

void PresetManageLogic::scroll_moved(double scroll_y)
{
    // The loading check keeps the many scroll events near the end from requesting the same page
    // twice.
    if (scroll_y < SCROLL_LOAD_NEXT_THRESHOLD && !m_next_page_uri.isEmpty() && !m_loading)
        request_page(m_next_page_uri);
}

void PresetManageLogic::retry()
{
    // init_view empties the address, so one that is set belongs to the current list. With rows
    // present and no address the last page has been read, and nothing is sent.
    if (!m_next_page_uri.isEmpty())
        request_page(m_next_page_uri);
    else if (m_rows.isEmpty())
        reload_view();
}

// Position 1 is the top and 0 the end. Growing from 10 to 20 rows gives 1 - 10/20 = 0.5; an empty
// list gives 1 and avoids dividing by zero.
double PresetManageLogic::scroll_after_append(int rows_before, int rows_after)
{
    if (rows_after <= 0)
        return 1.0;
    return 1.0 - double(rows_before) / double(rows_after);
}

// The preset is kept in the form it came in; save_edit and delete_edited turn it into a record
// when they need its address.
void PresetManageLogic::edit_preset(const QVariant &preset)
{
    clear_preview_image();
    m_edited_preset = preset;
    emit edited_preset_changed();
}

// True means only that the request was handed over; the outcome arrives later as edit_saved or
// edit_failed. False covers an empty name, a missing service, a preset without an address and a
// refused request.
bool PresetManageLogic::save_edit(const QString &name, const QString &notes, bool private_)
{
    if (name.isEmpty()) {
        toast(QStringLiteral("Name is required"));
        return false;
    }
    const BrimlaPreset preset = preset_record(m_edited_preset);
    if (!brimla() || !brimla()->api() || preset.uri.isEmpty())
        return false;
    const PreviewFile preview = create_preview_file();
    PresetUpdateArgs args{.preset_uri = preset.uri,
                          .name = name,
                          .notes = notes,
                          .preset_data = plain_preset_data(preset.preset_data),
                          .private_ = private_};
    // The picture fields are filled only when there is a picture, so an edit of the texts alone
    // sends none.
    if (!preview.empty()) {
        args.preview_image_name = preview.name;
        args.preview_image_data = preview.data;
    }
    // Shared by the failure callback and the catch below, so a refused request gives the same
    // toast, log line and signal as a failed one.
    const auto failed = guarded(this, [this](const QString &, const QVariant &result, const BrimlaRequestData &) {
        const QString message = QStringLiteral("Error saving: ") + failure_text(result);
        toast(message);
        log_error(QStringLiteral("PresetManageView: {}"), message);
        emit edit_failed(message);
    });
    args.success_callback = guarded(this, [this](const QVariant &, const QString &) {
        toast(QStringLiteral("Saved"));
        reload_view();
        emit edit_saved();
    });
    args.failure_callback = failed;
    try {
        brimla()->api()->presets.update(std::move(args));
    } catch (const std::exception &refused) {
        failed(QStringLiteral("error"), QString::fromUtf8(refused.what()), BrimlaRequestData{});
        return false;
    }
    return true;
}

// Works like save_edit: true says that the request was sent, and the row goes when the reload
// after the service's answer brings the new list.
bool PresetManageLogic::delete_edited()
{
    const BrimlaPreset preset = preset_record(m_edited_preset);
    if (!brimla() || !brimla()->api() || preset.uri.isEmpty())
        return false;
    const auto failed = guarded(this, [this](const QString &, const QVariant &result, const BrimlaRequestData &) {
        const QString message = QStringLiteral("Error deleting: ") + failure_text(result);
        toast(message);
        log_error(QStringLiteral("PresetManageView: {}"), message);
        emit delete_failed(message);
    });
    try {
        brimla()->api()->presets.delete_({.preset_uri = preset.uri,
                                          .success_callback = guarded(this, [this](const QString &) {
                                              toast(QStringLiteral("Deleted"));
                                              reload_view();
                                              emit deleted();
                                          }),
                                          .failure_callback = failed});
    } catch (const std::exception &refused) {
        failed(QStringLiteral("error"), QString::fromUtf8(refused.what()), BrimlaRequestData{});
        return false;
    }
    return true;
}

QString PresetManageLogic::delete_message(const QString &name)
{
    return QStringLiteral("Delete ") + escape_markup(name) + QStringLiteral("?\nThis cannot be undone.");
}

// Like the setters below, signals only on a real change and after storing the value, so a slot
// reads the new state and init_view can reset everything without needless updates.
void PresetManageLogic::set_loading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loading_changed();
}

void PresetManageLogic::set_info_text(const QString &text)
{
    if (m_info_text == text)
        return;
    m_info_text = text;
    emit info_text_changed();
}

void PresetManageLogic::set_next_page_uri(const QString &uri)
{
    if (m_next_page_uri == uri)
        return;
    m_next_page_uri = uri;
    emit next_page_uri_changed();
}

void PresetManageLogic::set_show_login(bool show)
{
    if (m_show_login == show)
        return;
    m_show_login = show;
    emit show_login_changed();
}

} // namespace brimla
