#pragma once

#include "core/data/channel_meta.h"
#include "core/settings/system_settings.h"
#include "core/tracks/track_manager.h"
#include "core/util/config_map.h"
#include "gauge/base/base_gauge.h"
#include "gauge/host/host_callbacks.h"
#include "gauge/registry/gauge_registry.h"

#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brimla {

// The tabs a gauge type adds to the editor after "Gauge Type": (tab title, builder) pairs.
using ScreenBuilders = QList<CustomizationBuilder>;

// The base of every tab's content in the gauge editor. A tab edits its own section of the
// gauge configuration map in place (`gauge_config` is that section, the very map the editor's
// copy holds), reports a change with `config_updated` (the editor moves on to the next tab),
// asks for the channels to offer with `request_available_channels`, and, for the "Gauge Type"
// tab, reports a type change with `extended_screen_builders`.
//
// QML tabs ask for the channels with ask_for_channels(function(channels) {...}), where each
// channel is a map ("name", "units", "min", "max", "precision", "sampleRate", "type").
class BaseGaugeCustomizationView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The tab's own section (QML may write a plain object, which becomes a new map).
    Q_PROPERTY(QVariant gauge_config READ gauge_config_variant WRITE set_gauge_config_variant NOTIFY gauge_config_changed)
    Q_PROPERTY(brimla::SystemSettings *settings READ settings WRITE set_settings NOTIFY settings_changed)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY track_manager_changed)
    Q_PROPERTY(bool override_color READ override_color WRITE set_override_color NOTIFY override_color_changed)
    Q_PROPERTY(bool allow_deselect READ allow_deselect WRITE set_allow_deselect NOTIFY allow_deselect_changed)
    Q_PROPERTY(brimla::BaseGauge *selected_gauge READ selected_gauge WRITE set_selected_gauge NOTIFY selected_gauge_changed)
    Q_PROPERTY(bool is_configuration_valid READ is_configuration_valid NOTIFY is_configuration_valid_changed)
    Q_PROPERTY(bool has_gauge_config READ has_gauge_config NOTIFY gauge_config_changed)

public:
    // The description of the channel chosen under "Channel", with the user's overrides applied.
    using ChannelMetaFn = std::function<std::optional<ChannelMeta>()>;

    explicit BaseGaugeCustomizationView(QQuickItem *parent = nullptr);

    ConfigMap gauge_config() const { return m_gauge_config; }
    bool has_gauge_config() const { return m_has_gauge_config; }
    void set_gauge_config(const ConfigMap &section);
    QVariant gauge_config_variant() const;
    void set_gauge_config_variant(const QVariant &section);

    SystemSettings *settings() const { return m_settings; }
    void set_settings(SystemSettings *settings);
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *manager);
    bool override_color() const { return m_override_color; }
    void set_override_color(bool on);
    bool allow_deselect() const { return m_allow_deselect; }
    void set_allow_deselect(bool on);
    BaseGauge *selected_gauge() const { return m_selected_gauge; }
    void set_selected_gauge(BaseGauge *gauge);

    const ChannelMetaFn &get_channel_meta_fn() const { return m_get_channel_meta_fn; }
    void set_get_channel_meta_fn(ChannelMetaFn fn) { m_get_channel_meta_fn = std::move(fn); }
    // The answer of get_channel_meta_fn (nothing without one).
    std::optional<ChannelMeta> channel_meta() const;
    // For QML: the same as a map, or null.
    Q_INVOKABLE QVariant get_channel_meta() const;

    // The derived value `extended_screen_builders`: the tabs the view adds after its own (the "Gauge Type" tab's current type's); none here.
    virtual ScreenBuilders get_extended_screen_builders() const { return {}; }
    virtual bool is_configuration_valid() const { return false; }

    // Asks the editor for the channels; the answer may come at once.
    void ask_for_channels(ChannelsAnswer::Function answer);
    Q_INVOKABLE void ask_for_channels(const QJSValue &callback);

    // A concrete tab made by name: every tab class offers this through the registry's builders.
    template <typename View>
    static View *create()
    {
        return new View();
    }

signals:
    // The events of the tab.
    void config_updated();
    void request_available_channels(const brimla::ChannelsAnswer &callback);
    void extended_screen_builders(const brimla::ScreenBuilders &builders);

    void gauge_config_changed();
    void settings_changed();
    void track_manager_changed();
    void override_color_changed();
    void allow_deselect_changed();
    void selected_gauge_changed();
    void is_configuration_valid_changed();

protected:
    // Runs when the section is set.
    virtual void on_gauge_config() {}
    // Tab contents other than the channel pickers keep touch moves inside themselves.
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void touchEvent(QTouchEvent *event) override;
    virtual bool consumes_touch_moves() const { return true; }

private:
    ConfigMap m_gauge_config;
    bool m_has_gauge_config = false;
    QPointer<SystemSettings> m_settings;
    QPointer<TrackManager> m_track_manager;
    bool m_override_color = true;
    bool m_allow_deselect = false;
    QPointer<BaseGauge> m_selected_gauge;
    ChannelMetaFn m_get_channel_meta_fn;
};

} // namespace brimla

Q_DECLARE_METATYPE(brimla::ScreenBuilders)
