#pragma once

#include "core/connection/brimla_connection.h"
#include "core/tracks/track_manager.h"
#include "service_client/brimla_records.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The request side of `EventdeviceListView`, the competitors of one event: the user's own
// devices first (they decide which rows are editable), then every page of the event's
// devices, each appended in the service's order. The live connection's streaming report
// marks the rows of the devices streaming now.
//
// Each reload starts a new generation; answers of an earlier one (the previous event's
// competitors, an overlapping reload's device list) are dropped.
class EventdeviceListController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY brimla_connection_changed)
    Q_PROPERTY(QVariant event READ event WRITE set_event NOTIFY event_changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rows_changed)
    Q_PROPERTY(int eventdevice_count READ eventdevice_count NOTIFY rows_changed)
    Q_PROPERTY(bool loading READ loading NOTIFY loading_changed)
    Q_PROPERTY(bool loading_error READ loading_error NOTIFY loading_changed)
    Q_PROPERTY(bool show_empty_list_notice READ show_empty_list_notice NOTIFY show_empty_list_notice_changed)
    Q_PROPERTY(QVariantList telemetry_eventdevice_ids READ telemetry_ids NOTIFY telemetry_ids_changed)
public:
    explicit EventdeviceListController(QObject *parent = nullptr);

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    QVariant event() const { return m_event ? QVariant::fromValue(*m_event) : QVariant(); }
    void set_event(const QVariant &event);
    QVariantList rows() const { return m_rows; }
    int eventdevice_count() const { return int(m_eventdevices.size()); }
    const QList<BrimlaEventDevice> &eventdevices_list() const { return m_eventdevices; }
    bool loading() const { return m_loading; }
    bool loading_error() const { return m_loading_error; }
    bool show_empty_list_notice() const { return m_eventdevices.isEmpty() && !m_loading; }
    QVariantList telemetry_ids() const;

    Q_INVOKABLE void reload();
    Q_INVOKABLE bool is_user_device(const QVariant &device_id) const;
    // The live connection's report of the event devices streaming now.
    Q_INVOKABLE void on_list_telemetry_sessions(const QJsonObject &body);

signals:
    void brimla_connection_changed();
    void event_changed();
    void rows_changed();
    void loading_changed();
    // The notice follows both the rows and the loading state.
    void show_empty_list_notice_changed();
    void telemetry_ids_changed();

private:
    void on_user_devices(const QList<BrimlaDevice> &devices, quint64 generation);
    void request_eventdevices(const QString &endpoint, bool first_page, quint64 generation);
    void on_failed(const QString &what, const QString &kind, const QVariant &result, quint64 generation);
    QVariantMap row_for(const BrimlaEventDevice &entry) const;
    void apply_live_flags();
    void set_loading(bool loading, bool error = false);

    QPointer<BrimlaConnection> m_connection;
    QMetaObject::Connection m_report_connection;
    std::optional<BrimlaEvent> m_event;
    QList<BrimlaEventDevice> m_eventdevices;
    QVariantList m_rows;
    std::optional<QList<qint64>> m_user_device_ids;
    QList<qint64> m_telemetry_ids;
    bool m_loading = false;
    bool m_loading_error = false;
    quint64 m_generation = 0;
};

// The request side of `EventScreen`: the event and its owner's picture, the band's texts,
// the venue's track, the user's devices for the join and edit dialogs, and the join, edit
// and withdrawal of the user's entries. Validation refusals and failures are toasts, a refusal
// with the service's own message. An edit of the event elsewhere in the application
// (EventNotices) reads it again; its deletion is told as event_deleted.
class EventScreenController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY brimla_connection_changed)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY track_manager_changed)
    Q_PROPERTY(QString event_uri READ event_uri WRITE set_event_uri NOTIFY event_uri_changed)
    Q_PROPERTY(QVariant event READ event NOTIFY event_changed)
    Q_PROPERTY(QString event_user_uri READ event_user_uri NOTIFY event_changed)
    Q_PROPERTY(QString event_image_url READ event_image_url NOTIFY event_image_url_changed)
    Q_PROPERTY(QString event_name READ event_name NOTIFY event_changed)
    Q_PROPERTY(QString event_date READ event_date NOTIFY event_changed)
    Q_PROPERTY(QString venue_name READ venue_name NOTIFY event_changed)
    Q_PROPERTY(QVariant track READ track NOTIFY event_changed)
    Q_PROPERTY(QString track_id READ track_id NOTIFY event_changed)
    Q_PROPERTY(QString track_uri READ track_uri NOTIFY event_changed)
    Q_PROPERTY(QString title READ title NOTIFY event_changed)
    Q_PROPERTY(QVariantList user_devices_list READ user_devices_list NOTIFY user_devices_list_changed)
public:
    // A competitor number: empty, or ASCII letters and digits only.
    static inline const QString ALPHANUMERIC_REGEX = QStringLiteral("^[A-Za-z0-9]*$");

    explicit EventScreenController(QObject *parent = nullptr);

    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *track_manager);
    QString event_uri() const { return m_event_uri; }
    void set_event_uri(const QString &uri);
    QVariant event() const { return m_event ? QVariant::fromValue(*m_event) : QVariant(); }
    QString event_user_uri() const { return m_event_user_uri; }
    QString event_image_url() const { return m_event_image_url; }
    QString event_name() const { return m_event_name; }
    QString event_date() const { return m_event_date; }
    QString venue_name() const { return m_track ? m_track->name : QString(); }
    QVariant track() const { return m_track ? QVariant(m_track->to_dict().toVariantMap()) : QVariant(); }
    QString track_id() const { return m_track ? m_track->track_id : QString(); }
    QString track_uri() const { return m_track ? m_track->URI : QString(); }
    // The tab's title: "Event" until an event arrives, then its title.
    QString title() const { return m_event ? m_event_name : QStringLiteral("Event"); }
    QVariantList user_devices_list() const;

    Q_INVOKABLE static bool is_valid_comp_number(const QString &text);
    // The device of the user's list with that id, or nothing.
    Q_INVOKABLE QVariant find_user_device(const QVariant &device_id) const;

    // The join dialog's save: refused with a toast without a device or with a competitor
    // number that is not alphanumeric. Answers whether the request went out.
    Q_INVOKABLE bool join(const QVariant &device, const QString &name, const QString &comp_number);
    // The edit dialog's save for the entry at `eventdevice_uri`.
    Q_INVOKABLE bool edit(const QString &eventdevice_uri, const QVariant &device, const QString &name,
                          const QString &comp_number);
    Q_INVOKABLE void withdraw(const QString &eventdevice_uri);

    Q_INVOKABLE void load_event();
    // Whether `uri` names the event the page shows (or was asked to show).
    bool shows_event(const QString &uri) const;

signals:
    void brimla_connection_changed();
    void track_manager_changed();
    void event_uri_changed();
    void event_changed();
    void event_image_url_changed();
    void user_devices_list_changed();
    // A join, edit or withdrawal went through: the competitors list reloads.
    void joined();
    void edited();
    void withdrawn();
    // The event shown was deleted: the page has nothing left to show.
    void event_deleted();

private:
    void on_event(const BrimlaEvent &event);
    void load_user_devices_list();
    void load_event_devices_list();
    void fetch_owner_image();
    static void report_failure(const QString &what, const QString &kind, const QVariant &result);

    QPointer<BrimlaConnection> m_connection;
    QPointer<TrackManager> m_track_manager;
    QString m_event_uri;
    std::optional<BrimlaEvent> m_event;
    QString m_event_user_uri;
    QString m_event_image_url;
    QString m_event_name;
    QString m_event_date;
    std::optional<TrackMap> m_track;
    QList<BrimlaDevice> m_user_devices;
    QList<BrimlaEventDevice> m_event_devices;
    quint64 m_generation = 0;
};

} // namespace brimla
