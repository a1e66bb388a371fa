#pragma once

#include "core/alerts/dashboard_state.h"
#include "core/data/channel_data.h"
#include "core/settings/system_settings.h"
#include "core/sources/source_ref.h"
#include "core/tracks/track_manager.h"
#include "core/util/config_map.h"
#include "core/util/ordered_map.h"
#include "gauge/base/gauge_overrides.h"
#include "gauge/base/value_format.h"
#include "uix/color/color_sequence.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace brimla {

class Clock;
class ClockTrigger;

// A lap's column of one channel as a gauge holds it: the dashboard's own column, shared and
// read-only. A live column grows in place; the gauge never copies or changes it.
using ChannelColumn = std::shared_ptr<const ChannelData>;
// One lap's answer to a data request: channel name to column, in request order. Channels the
// lap lacks are absent. (The same type as LapData::ColumnMap.)
using ChannelResults = OrderedMap<QString, ChannelDataPtr>;
// The key of one held column: (channel name, source).
using ChannelKey = std::pair<QString, SourceRef>;

// Arms a deferred rebuild of a gauge's drawing: while the gauge is still loading, `early_delay`
// after the latest request (every request re-arms it); once loaded, before the next frame.
void arm_rebuild(ClockTrigger *trigger, bool loaded, double early_delay);

// An index outside a lap's samples. update_data_index throws it; the host swallows it
// (BaseGauge::deliver_data_index) and the value shown stays.
class GaugeIndexError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

// The base of every gauge kind: a widget that shows the data of up to three recorded laps and
// one live stream of some channels. It never fetches data: its host (the gauge host of the
// dashboard page) makes it through the gauge registry, sets its configuration and the
// dashboard's services, feeds it whole columns lap by lap, and forwards sample indexes, live
// growth, live clearing and channel removal through the operations below, in this order of
// the contract (docs/gauges.md):
//
//   schedule_refresh_view, destroy_gauge, on_reload_data, set_data_index_callback,
//   _update_color, on_color_sequence, refresh_view, refresh_value, create_option_buttons,
//   update_data_index, update_data, clear_data, value_to_percent, on_value,
//   refresh_value_label, remove_channel, get_value_formatter, add_results,
//   append_channel_data, select_overrides.
//
// The hooks (virtual, empty here) are what kinds override. Everything runs on the GUI main
// loop; timers run on the clock that was the default clock when the gauge was made.
class BaseGauge : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The gauge configuration map, the very map the host and the page hold (QML may also
    // write a plain object, which becomes a new map).
    Q_PROPERTY(QVariant gauge_config READ gauge_config_variant WRITE set_gauge_config_variant NOTIFY gauge_config_changed)
    Q_PROPERTY(brimla::SystemSettings *settings READ settings WRITE set_settings NOTIFY settings_changed)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY track_manager_changed)
    Q_PROPERTY(brimla::DashboardState *dashboard_state READ dashboard_state WRITE set_dashboard_state NOTIFY dashboard_state_changed)
    Q_PROPERTY(brimla::ColorSequence *color_sequence READ color_sequence WRITE set_color_sequence NOTIFY color_sequence_changed)
    Q_PROPERTY(QString title READ title WRITE set_title NOTIFY title_changed)
    Q_PROPERTY(double minval READ minval WRITE set_minval NOTIFY minval_changed)
    Q_PROPERTY(double maxval READ maxval WRITE set_maxval NOTIFY maxval_changed)
    // A whole number, or nothing (null).
    Q_PROPERTY(QVariant precision READ precision_variant WRITE set_precision_variant NOTIFY precision_changed)
    // A number, or nothing (null).
    Q_PROPERTY(QVariant value READ value_variant WRITE set_value_variant NOTIFY value_changed)
    Q_PROPERTY(QString formatted_value READ formatted_value NOTIFY formatted_value_changed)
    Q_PROPERTY(bool is_dragging READ is_dragging WRITE set_is_dragging NOTIFY is_dragging_changed)
    Q_PROPERTY(QList<double> color READ color WRITE set_color NOTIFY color_changed)
    Q_PROPERTY(bool locked READ locked WRITE set_locked NOTIFY locked_changed)
    Q_PROPERTY(bool livestream_mode READ livestream_mode WRITE set_livestream_mode NOTIFY livestream_mode_changed)
    Q_PROPERTY(QObject *datastore_wrapper READ datastore_wrapper WRITE set_datastore_wrapper NOTIFY datastore_wrapper_changed)

public:
    using DataIndexCallback = std::function<void(BaseGauge *, const QList<MarkerEvent> &)>;
    using PlaybackStateCallback = std::function<void(const QString &)>;

    static constexpr double REFRESH_DELAY = 0.25;

    // 1. construct: no properties; the host sets them afterwards.
    explicit BaseGauge(QQuickItem *parent = nullptr);
    ~BaseGauge() override;

    // --- the host contract, in slot order ---

    // 2. Re-arms the refresh trigger: refresh_view runs once, REFRESH_DELAY after the last call.
    void schedule_refresh_view();
    // 3. Hook: the host calls it just before it takes the gauge away.
    virtual void destroy_gauge() {}
    // 5. Stores the callback a gauge with a draggable marker calls as callback(gauge, events).
    void set_data_index_callback(DataIndexCallback callback) { m_data_index_callback = std::move(callback); }
    const DataIndexCallback &data_index_callback() const { return m_data_index_callback; }
    // 6. With a colour sequence: `color` becomes the sequence's colour for the held pairs.
    void _update_color();
    // 8. Hook: rebuild the drawing from the held data.
    virtual void refresh_view() {}
    // 9. Hook: move the display to `value`.
    virtual void refresh_value() {}
    // 10. Hook: extra buttons for the host's floating option bar (the host parents them).
    virtual QList<QQuickItem *> create_option_buttons() { return {}; }
    // 11. Hook: show sample `index` (0-based) of the lap. Throws GaugeIndexError for an index
    // outside the lap's samples.
    virtual void update_data_index(const SourceRef &source_ref, int index);
    // 12. Hook: the live lap grew by appended_count samples at the end of every column and
    // lost remove_count from the front.
    virtual void update_data(const SourceRef &source_ref, int appended_count, int remove_count);
    // 13. Hook: the lap's samples were emptied (the live stream began a new lap).
    virtual void clear_data(const SourceRef &source_ref);
    // 14. The position of `value` in [minval, maxval] as a percentage (nothing counts as 0).
    Q_INVOKABLE double value_to_percent() const;
    // 16. formatted_value = the formatter's text of `value`; with a precision other than 0,
    // trailing zeros of a plain decimal text are stripped (strip_trailing_zeros).
    void refresh_value_label();
    // 17. Hook: forget that channel of that lap; a channel never received is ignored.
    virtual void remove_channel(const QString &channel, const SourceRef &source_ref);
    // 18. The formatter of a sample of the channel, by the channel's type in the catalogue of
    // `settings` (no settings, or a channel it does not list: an ordinary channel).
    ValueFormatter get_value_formatter(const QString &channel, int precision) const;
    // 19. Stores each column under (channel, its source), replacing an earlier one, then
    // _update_color and refresh_view at once. Kinds override it (and may call it first).
    virtual void add_results(const QStringList &channels, const ChannelResults &results);
    // 20. Appends the column unless that very object is in the list; returns the list.
    static QList<ChannelColumn> &append_channel_data(QList<ChannelColumn> &columns, const ChannelColumn &column);
    // 21. The column's channel's display settings from section `section_key` of the
    // configuration ("overrides", then the channel's entry).
    GaugeOverrides select_overrides(const ChannelData &column, const QString &section_key) const;

    // --- for hosts and kinds ---

    // update_data_index with an index error swallowed; false when the gauge refused the index.
    // Nothing as index is dropped (false).
    bool deliver_data_index(const SourceRef &source_ref, std::optional<int> index);
    // The held columns, keyed (channel, source), in the order of their first delivery.
    const OrderedMap<ChannelKey, ChannelColumn> &channel_values() const { return m_channel_values; }
    // The colour sequence's colour of a lap (white when there is no sequence). Every gauge, the
    // laps list and the dashboard key a lap by its SourceRef (ColorKey), so equal sources have one
    // colour everywhere and the live source takes the live colour.
    Rgba lap_color(const SourceRef &source_ref) const;
    static ColorKey lap_color_key(const SourceRef &source_ref) { return ColorKey(source_ref); }
    // A GaugeIconButton showing the glyph text (an Icons.fa / fa::FA_* glyph), made with the
    // engine of this gauge, for create_option_buttons. Nullptr when the gauge has no engine.
    QQuickItem *make_icon_button(const QString &glyph_text);

    // --- properties ---

    ConfigMap gauge_config() const { return m_gauge_config; }
    bool has_gauge_config() const { return m_has_gauge_config; }
    void set_gauge_config(const ConfigMap &config);
    QVariant gauge_config_variant() const;
    void set_gauge_config_variant(const QVariant &config);

    SystemSettings *settings() const { return m_settings; }
    void set_settings(SystemSettings *settings);
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *manager);
    DashboardState *dashboard_state() const { return m_dashboard_state; }
    void set_dashboard_state(DashboardState *state);
    ColorSequence *color_sequence() const { return m_color_sequence; }
    void set_color_sequence(ColorSequence *sequence);

    QString title() const { return m_title; }
    void set_title(const QString &title);
    double minval() const { return m_minval; }
    void set_minval(double value);
    double maxval() const { return m_maxval; }
    void set_maxval(double value);
    std::optional<int> precision() const { return m_precision; }
    void set_precision(std::optional<int> precision);
    QVariant precision_variant() const;
    void set_precision_variant(const QVariant &precision);
    std::optional<double> value() const { return m_value; }
    void set_value(std::optional<double> value);
    QVariant value_variant() const;
    void set_value_variant(const QVariant &value);
    QString formatted_value() const { return m_formatted_value; }
    const ValueFormatter &value_formatter() const { return m_value_formatter; }
    void set_value_formatter(ValueFormatter formatter);
    bool is_dragging() const { return m_is_dragging; }
    void set_is_dragging(bool dragging);
    QList<double> color() const { return m_color; }
    void set_color(const QList<double> &color);
    bool locked() const { return m_locked; }
    void set_locked(bool locked);
    bool livestream_mode() const { return m_livestream_mode; }
    void set_livestream_mode(bool live);
    QObject *datastore_wrapper() const { return m_datastore_wrapper; }
    void set_datastore_wrapper(QObject *wrapper);
    const PlaybackStateCallback &update_playback_state_cb() const { return m_update_playback_state_cb; }
    void set_update_playback_state_cb(PlaybackStateCallback callback);

    Clock *clock() const { return m_clock; }

signals:
    // The event `on_reload_data`: the host drops every channel of every lap and asks again.
    void reload_data();

    void gauge_config_changed();
    void settings_changed();
    void track_manager_changed();
    void dashboard_state_changed();
    void color_sequence_changed();
    void title_changed();
    void minval_changed();
    void maxval_changed();
    void precision_changed();
    void value_changed();
    void formatted_value_changed();
    void value_formatter_changed();
    void is_dragging_changed();
    void color_changed();
    void locked_changed();
    void livestream_mode_changed();
    void datastore_wrapper_changed();
    void update_playback_state_cb_changed();

protected:
    // 4. The default handler of reload_data: empty.
    virtual void on_reload_data() {}
    // 7. Runs when the colour sequence is set: _update_color.
    virtual void on_color_sequence(ColorSequence *sequence);
    // 15. Runs when `value` changes: refresh_value, then refresh_value_label.
    virtual void on_value();
    // Not a slot of the contract: kinds that react to their configuration override it. It runs
    // when the host sets gauge_config, before any other property.
    virtual void on_gauge_config() {}

    OrderedMap<ChannelKey, ChannelColumn> &mutable_channel_values() { return m_channel_values; }

    // The visual settings the configuration holds under "Settings" -> "visual_settings"; empty
    // when it holds none.
    ConfigMap stored_visual_settings() const;

private:
    ConfigMap m_gauge_config;
    bool m_has_gauge_config = false;
    QPointer<SystemSettings> m_settings;
    QPointer<TrackManager> m_track_manager;
    QPointer<DashboardState> m_dashboard_state;
    QPointer<ColorSequence> m_color_sequence;
    QString m_title;
    double m_minval = 0;
    double m_maxval = 100;
    std::optional<int> m_precision = 0;
    std::optional<double> m_value = 0.0;
    QString m_formatted_value;
    ValueFormatter m_value_formatter;
    bool m_is_dragging = false;
    QList<double> m_color{1, 1, 1, 0.5};
    bool m_locked = false;
    bool m_livestream_mode = false;
    QPointer<QObject> m_datastore_wrapper;
    PlaybackStateCallback m_update_playback_state_cb;

    OrderedMap<ChannelKey, ChannelColumn> m_channel_values;
    DataIndexCallback m_data_index_callback;
    Clock *m_clock = nullptr;
    std::unique_ptr<ClockTrigger> m_refresh_trigger;
};

} // namespace brimla
