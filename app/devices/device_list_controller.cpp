/*
 * Lists the signed-in user's devices and sends the create, update and delete requests for them. A
 * reload empties the list and asks for the first page; each page that arrives is appended to two
 * parallel lists, the records and the view's rows, and leaves the address from which load_more
 * continues. The page callbacks carry the generation they were asked in and are dropped when it
 * has moved on. A successful edit ends in a reload, so the list is filled only from what the
 * service answers, never from the dialog's own values.
 */
#include "app/devices/device_list_controller.h"

#include "core/connection/brimla_service.h"
#include "core/util/logger.h"
#include "service_client/brimla_api.h"
#include "uix/popup/toasts.h"
#include "uix/text/markup.h"
#include "views/signin/service_messages.h"

namespace brimla {

namespace {

QString text_of(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// The key "eventdevice" holds a BrimlaDevice here, the whole record, beside the few values copied
// out of it for display.
QVariantMap row_for(const BrimlaDevice &device)
{
    return {
        {QStringLiteral("eventdevice"), QVariant::fromValue(device)},
        {QStringLiteral("editable"), true},
        {QStringLiteral("avatar_url"), text_of(device.avatar_url)},
        {QStringLiteral("private_"), device.private_},
        {QStringLiteral("interactive"), false},
    };
}

} // namespace

UserDeviceListController::UserDeviceListController(QObject *parent) : PagedListState(parent)
{
    // show_empty_list_notice is computed from the records and the loading state, so a change of
    // either has to announce it; without these two connections a binding would keep its old
    // answer.
    connect(this, &UserDeviceListController::rows_changed, this, &UserDeviceListController::show_empty_list_notice_changed);
    connect(this, &UserDeviceListController::loading_changed, this, &UserDeviceListController::show_empty_list_notice_changed);
}

void UserDeviceListController::set_brimla_connection(BrimlaConnection *connection)
{
    // Setting the same connection again does not reload. The member is a QPointer, which turns
    // null by itself when the connection is destroyed, so the methods test it before each use.
    if (m_connection == connection)
        return;
    m_connection = connection;
    emit brimla_connection_changed();
    // Each connection lists the devices from empty: rows of the former one never stay.
    if (m_connection)
        reload();
}

QVariantList UserDeviceListController::user_devices_list() const
{
    QVariantList list;
    for (const BrimlaDevice &device : m_devices)
        list.append(QVariant::fromValue(device));
    return list;
}

bool UserDeviceListController::private_allowed() const
{
    return m_connection && m_connection->account().has_feature(QStringLiteral("private_data"), true);
}

void UserDeviceListController::reload()
{
    // Raised before anything else, even without a connection: a page asked for in generation 4
    // that arrives now finds 5 and adds nothing to the emptied list.
    ++m_generation;
    m_devices.clear();
    m_rows.clear();
    emit rows_changed();
    set_next_page_uri(QString());
    if (!m_connection)
        return;
    set_loading(true);
    request_page(QString());
}

void UserDeviceListController::load_more()
{
    // The loading test keeps a second call from asking for the same page while the first is under
    // way, which would append its rows twice.
    if (m_next_page_uri.isEmpty() || is_loading())
        return;
    request_page(m_next_page_uri);
}

void UserDeviceListController::request_page(const QString &endpoint)
{
    if (!m_connection)
        return;
    set_loading(true);
    const quint64 generation = m_generation;
    DevicesGetArgs args;
    args.endpoint = endpoint;
    args.per_page = PAGE_SIZE;
    args.success_callback = guarded(this, [this, generation](const BrimlaPagedResponse &page) {
        if (generation == m_generation)
            on_page(page);
    });
    args.failure_callback = guarded(this, [this, generation](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        if (generation == m_generation)
            on_page_failed(kind, result);
    });
    make_devices_get(m_connection->token(), std::move(args));
}

void UserDeviceListController::on_page(const BrimlaPagedResponse &page)
{
    QList<BrimlaDevice> devices;
    try {
        // The whole page is converted before any member changes, so one unreadable record rejects
        // the page without adding part of it. The next page address also stays, and load_more can
        // ask for the same page again.
        devices = page.devices();
    } catch (const BrimlaRecordError &error) {
        on_page_failed(QStringLiteral("failure"), QString::fromUtf8(error.what()));
        return;
    }
    set_loading(false);
    for (const BrimlaDevice &device : std::as_const(devices)) {
        m_devices.append(device);
        m_rows.append(row_for(device));
    }
    emit rows_changed();
    set_next_page_uri(page.next_uri);
}

void UserDeviceListController::on_page_failed(const QString &kind, const QVariant &result)
{
    log_error("UserDeviceListView: userdevices failure {} {}", kind, result);
    set_loading(false);
    set_loading_error(true);
    toast(QStringLiteral("There was an error loading your devices"));
}

void UserDeviceListController::on_edit_failed(const QString &kind, const QVariant &result)
{
    // Shared by create, update and delete; the action supplies the verb, so "editing" gives "Error
    // editing your device - " followed by the service's text.
    log_error("UserDeviceListView: userdevices failure {} {}", kind, result);
    toast(QStringLiteral("Error %1 your device - ").arg(m_current_action) + failure_text(result));
}

void UserDeviceListController::create_device(const QString &name, bool is_private, const QString &avatar_name,
                                             const QString &avatar_data)
{
    if (!m_connection)
        return;
    DeviceCreateArgs args;
    args.name = name;
    args.private_ = is_private;
    if (!avatar_name.isEmpty() && !avatar_data.isEmpty()) {
        args.avatar_name = avatar_name;
        args.avatar_data = avatar_data;
    }
    // A create is answered by a redirect, so this is its success path. The redirect's address is
    // not used, because the reload reads the new device with the list.
    args.redirect_callback = guarded(this, [this](const BrimlaRedirect &) {
        emit saved();
        reload();
    });
    args.failure_callback = guarded(this, [this](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        on_edit_failed(kind, result);
    });
    make_device_create(m_connection->token(), std::move(args));
}

void UserDeviceListController::update_device(const QString &device_uri, const QString &name, bool is_private,
                                             const QString &avatar_name, const QString &avatar_data)
{
    if (!m_connection)
        return;
    DeviceUpdateArgs args;
    args.device_uri = device_uri;
    args.name = name;
    args.private_ = is_private;
    if (!avatar_name.isEmpty() && !avatar_data.isEmpty()) {
        args.avatar_name = avatar_name;
        args.avatar_data = avatar_data;
    }
    // The reload goes back to the first page: with 75 rows loaded, a save leaves at most 25 until
    // load_more fetches the others again.
    args.success_callback = guarded(this, [this](const QVariant &, const QString &) {
        emit saved();
        reload();
    });
    args.failure_callback = guarded(this, [this](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        on_edit_failed(kind, result);
    });
    make_device_update(m_connection->token(), std::move(args));
}

void UserDeviceListController::delete_device(const QString &device_uri)
{
    if (!m_connection || device_uri.isEmpty())
        return;
    DeviceDeleteArgs args;
    args.device_uri = device_uri;
    args.success_callback = guarded(this, [this](const QString &) {
        emit deleted();
        reload();
    });
    args.failure_callback = guarded(this, [this](const QString &kind, const QVariant &result, const BrimlaRequestData &) {
        on_edit_failed(kind, result);
    });
    make_device_delete(m_connection->token(), std::move(args));
}

QString UserDeviceListController::delete_message(const QVariant &device)
{
    return escape_markup(text_of(device.value<BrimlaDevice>().name));
}

void UserDeviceListController::set_next_page_uri(const QString &uri)
{
    // The next address and more_content_to_load share this signal, so the member must be changed
    // through here for bindings to follow.
    if (m_next_page_uri == uri)
        return;
    m_next_page_uri = uri;
    emit next_page_uri_changed();
}

} // namespace brimla
