#pragma once

#include "app/lists/paged_list_state.h"
#include "core/connection/brimla_connection.h"
#include "service_client/brimla_records.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brimla {

// The request side of `UserDeviceListView`: the signed-in user's devices read page by page
// (PAGE_SIZE each), turned into the rows of `DeviceViewItem`, and the create, update and
// delete of the device dialog and the delete confirmation.
//
// Every reload starts a new generation and empties the list first, and a new connection
// reloads: a page asked for before a reconnect never adds its rows to the new list.
class UserDeviceListController : public PagedListState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY brimla_connection_changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rows_changed)
    Q_PROPERTY(QVariantList user_devices_list READ user_devices_list NOTIFY rows_changed)
    Q_PROPERTY(QString _next_page_uri READ next_page_uri NOTIFY next_page_uri_changed)
    Q_PROPERTY(bool more_content_to_load READ more_content_to_load NOTIFY next_page_uri_changed)
    Q_PROPERTY(bool show_empty_list_notice READ show_empty_list_notice NOTIFY show_empty_list_notice_changed)
    // "creating", "editing" or "deleting": the dialog last opened; read when the user answers.
    Q_PROPERTY(QString current_action MEMBER m_current_action NOTIFY current_action_changed)
    // Whether the account may keep private devices (the service's feature "private_data").
    Q_PROPERTY(bool private_allowed READ private_allowed NOTIFY brimla_connection_changed)
public:
    static constexpr int PAGE_SIZE = 25;

    explicit UserDeviceListController(QObject *parent = nullptr);

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    QVariantList rows() const { return m_rows; }
    QVariantList user_devices_list() const;
    QString next_page_uri() const { return m_next_page_uri; }
    bool more_content_to_load() const { return !m_next_page_uri.isEmpty(); }
    bool show_empty_list_notice() const { return m_devices.isEmpty() && has_loaded(); }
    bool private_allowed() const;

    // Empties the list and reads the first page.
    Q_INVOKABLE void reload();
    // Reads the page at `_next_page_uri`.
    Q_INVOKABLE void load_more();

    // The dialog's save for `current_action`; the avatar pair goes only with both parts.
    // `saved` follows success (the list reloads); a refusal toasts and keeps the dialog.
    Q_INVOKABLE void create_device(const QString &name, bool is_private, const QString &avatar_name,
                                   const QString &avatar_data);
    Q_INVOKABLE void update_device(const QString &device_uri, const QString &name, bool is_private,
                                   const QString &avatar_name, const QString &avatar_data);
    Q_INVOKABLE void delete_device(const QString &device_uri);

    // The device's name for the markup label of the delete confirmation, escaped.
    Q_INVOKABLE static QString delete_message(const QVariant &device);

signals:
    void brimla_connection_changed();
    void rows_changed();
    void next_page_uri_changed();
    void show_empty_list_notice_changed();
    void current_action_changed();
    void saved();
    void deleted();

private:
    void request_page(const QString &endpoint);
    void on_page(const BrimlaPagedResponse &page);
    void on_page_failed(const QString &kind, const QVariant &result);
    void on_edit_failed(const QString &kind, const QVariant &result);
    void set_next_page_uri(const QString &uri);

    QPointer<BrimlaConnection> m_connection;
    QList<BrimlaDevice> m_devices;
    QVariantList m_rows;
    QString m_next_page_uri;
    QString m_current_action;
    quint64 m_generation = 0;
};

} // namespace brimla
