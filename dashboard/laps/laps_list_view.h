#pragma once

#include "core/connection/brimla_connection.h"
#include "core/sources/source_ref.h"
#include "core/theme/color_scheme.h"
#include "core/util/ordered_map.h"
#include "service_client/brimla_records.h"
#include "uix/color/color_sequence.h"

#include <QAbstractListModel>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brimla {

class Clock;

// The row kinds of the laps list.
enum class LapsListViewType { LAP, EVENT, EVENTDEVICE, NOTE };

// One row of the laps list.
struct LapsListRow
{
    LapsListViewType kind = LapsListViewType::NOTE;
    std::optional<BrimlaEventDevice> eventdevice;
    BrimlaEvent event;
    QString title;
    bool live = false;
    Rgba selc{0, 0, 0, 1};
    std::optional<BrimlaLap> lap;
    bool selected = false;

    QString eventdevice_key() const;
    QString event_key() const;
};

// The rows as a list model for the view (roles named after the row's fields).
class LapsListRows : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        TitleRole,
        LiveRole,
        SelcRole,
        SelectedRole,
        PictureRole,
        SourceRole,
    };

    explicit LapsListRows(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<LapsListRow> &rows() const { return m_rows; }
    const LapsListRow &at(int i) const { return m_rows[i]; }
    void append(const QList<LapsListRow> &rows);
    void insert(int at, const LapsListRow &row);
    void insert(int at, const QList<LapsListRow> &rows);
    void remove(int at);
    void clear();
    // Changes a row in place and tells the view.
    void update(int at, const std::function<void(LapsListRow &)> &change);

private:
    QList<LapsListRow> m_rows;
};

// The list in the dashboard's laps panel: for each event device the user opened, a header
// row of its event, a row of the device and its recorded laps, paged in from the service.
// The user ticks up to MAX_SELECTED_LAPS laps; every change of selection is reported as
// lap_selected (event device, lap or "live", selected), which the dashboard queues for its
// lap selection worker. The look is LapsList.qml (rows: SelectableLapLabel.qml).
//
// While a lap list loads, no row can be ticked (`lap_load_running`; the boxes are disabled).
// A lap whose download failed is unticked again (`untick_lap`). Answers of a load that no
// longer belongs to a listed device (deleted, or the connection changed) are dropped.
class LapsListView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY
                   brimla_connection_changed)
    Q_PROPERTY(brimla::ColorSequence *color_sequence READ color_sequence WRITE set_color_sequence NOTIFY
                   color_sequence_changed)
    Q_PROPERTY(bool laps_loading READ laps_loading WRITE set_laps_loading NOTIFY laps_loading_changed)
    Q_PROPERTY(bool lap_load_running READ lap_load_running NOTIFY lap_load_running_changed)
    Q_PROPERTY(int selected_laps_count READ selected_laps_count NOTIFY selected_laps_count_changed)
    Q_PROPERTY(QAbstractItemModel *rows READ rows_model CONSTANT)
    Q_PROPERTY(QString web_base_address READ web_base_address WRITE set_web_base_address NOTIFY
                   web_base_address_changed)

public:
    // The row kinds for QML (the values of LapsListViewType).
    enum RowKind { LAP = int(LapsListViewType::LAP), EVENT = int(LapsListViewType::EVENT),
                   EVENTDEVICE = int(LapsListViewType::EVENTDEVICE), NOTE = int(LapsListViewType::NOTE) };
    Q_ENUM(RowKind)

    static constexpr int MAX_SELECTED_LAPS = 3;
    // Seconds within which a second open of the same event device is ignored.
    static constexpr double USER_INTERACTION_DELAY = 1.0;
    static constexpr int LAPS_PER_PAGE = 1000;

    explicit LapsListView(QQuickItem *parent = nullptr);
    ~LapsListView() override;

    void set_clock(Clock *clock) { m_clock = clock; }

    BrimlaConnection *brimla_connection() const { return m_connection; }
    // Empties the list (each listed device is deleted, as its delete button does) and takes
    // the new connection.
    void set_brimla_connection(BrimlaConnection *connection);
    ColorSequence *color_sequence() const { return m_color_sequence; }
    void set_color_sequence(ColorSequence *sequence);
    bool laps_loading() const { return m_laps_loading; }
    void set_laps_loading(bool loading);
    bool lap_load_running() const { return !m_loading_devices.isEmpty(); }
    int selected_laps_count() const;
    QAbstractItemModel *rows_model() { return &m_rows; }
    const LapsListRows &rows() const { return m_rows; }
    // The service's web base address, under which laps completed on the live stream get their
    // raw-data addresses; empty: the REST base of the registered application.
    QString web_base_address() const { return m_web_base_address; }
    void set_web_base_address(const QString &address);

    // Called with an event-device record and "added" or "removed".
    std::function<void(const BrimlaEventDevice &, const QString &)> listed_eventdevices_callback;

    // Opens an event device by its URI (the dashboard's add_eventdevice): reads the event
    // device and its event from the service and lists both. A second open of the same URI
    // within USER_INTERACTION_DELAY is ignored; other devices open at once. The list shows
    // its loading state until every open and lap load has ended.
    Q_INVOKABLE void open_eventdevice(const QString &eventdevice_uri);
    // Lists the event and the device and loads the device's laps.
    void add_eventdevice(const BrimlaEvent &event, const BrimlaEventDevice &eventdevice);
    // Marks a listed device live or not; keeps at most one live device in the list.
    void set_livestream_state(const QVariant &eventdevice_id, bool active);
    // Adds a lap completed on the live stream directly below its device row.
    void append_new_lap_event(const QVariant &eventdevice_id, const QVariant &lap_time, const QJsonObject &body);
    // The check box of a row changed (`_select_lap`).
    Q_INVOKABLE void select_lap(int row, bool selected);
    // The delete button of an event or device row.
    Q_INVOKABLE void laps_list_delete(int row);
    // A tap on a row's body (event rows open the event, device rows the device's owner).
    Q_INVOKABLE void row_released(int row);
    // Passes a selection on as lap_selected.
    void lap_selected_pass(const BrimlaEventDevice &eventdevice, const QVariant &lap, bool selected);
    // Unticks the row of a lap whose download failed, without reporting a deselection.
    void untick_lap(const SourceRef &source);

    // The listed devices' lap records, keyed by event id then event-device id (test reads).
    QList<BrimlaLap> laps_of(const QVariant &eventdevice_id) const;

signals:
    void lap_selected(const brimla::BrimlaEventDevice &eventdevice, const QVariant &lap, bool selected);
    void event_selected(const QString &event_uri);
    void eventdevice_selected(const QString &user_uri);
    void brimla_connection_changed();
    void color_sequence_changed();
    void laps_loading_changed();
    void lap_load_running_changed();
    void selected_laps_count_changed();
    void web_base_address_changed();

private:
    struct DeviceLaps
    {
        BrimlaEventDevice eventdevice;
        QList<BrimlaLap> laps;
    };
    struct EventEntry
    {
        BrimlaEvent event;
        OrderedMap<QString, DeviceLaps> devices;
    };

    void load_laps(const BrimlaEvent &event, const BrimlaEventDevice &eventdevice);
    void request_laps_page(const QString &event_key, const QString &device_key, const QString &endpoint, bool first,
                           quint64 generation);
    void laps_page_answered(const QString &event_key, const QString &device_key, quint64 generation,
                            const BrimlaPagedResponse &page);
    void laps_load_failed(const QString &event_key, const QString &device_key, quint64 generation,
                          const QString &kind, const QVariant &result);
    void finish_load(const QString &device_key);
    bool load_is_current(const QString &event_key, const QString &device_key, quint64 generation) const;
    LapsListRow lap_row(const BrimlaEvent &event, const BrimlaEventDevice &eventdevice, const BrimlaLap &lap);
    void delete_eventdevice(const QString &event_key, const QString &device_key);
    void delete_event(const QString &event_key);
    void delete_rows_where(const std::function<bool(const LapsListRow &)> &test);
    // Puts rows of a device below its device row and the rows of it already there.
    void insert_device_rows(const QString &device_key, const QList<LapsListRow> &rows);
    void open_failed();
    void pending_changed(int delta);
    void notify_selected_count();
    QString raw_data_base() const;

    LapsListRows m_rows;
    OrderedMap<QString, EventEntry> m_laps_list;
    QPointer<BrimlaConnection> m_connection;
    QPointer<ColorSequence> m_color_sequence;
    Clock *m_clock = nullptr;
    QString m_web_base_address;
    bool m_laps_loading = false;
    int m_pending = 0; // opens and lap loads not ended yet
    QSet<QString> m_loading_devices;
    QHash<QString, quint64> m_device_generation; // device key to the generation of its running load
    QHash<QString, QList<LapsListRow>> m_collected; // device key to lap rows received so far
    QHash<QString, double> m_last_open; // URI to the clock time of its last accepted open
    quint64 m_generation = 0;
    int m_last_selected_count = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace brimla
