#pragma once

#include "core/util/config_map.h"

#include <QQuickItem>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace brimla {

class ClockTrigger;
class Clock;

// The rules of ChannelOverrideEditor, the "Gauge Overrides" tab of the Customize Channel popup:
// a channel's range, precision and colour in one gauge, edited in an override map.
//
// initialize(min, max, precision, map) points the editor at a map and fills every key the map
// lacks with the given default; from then on the fields' changes are applied (before, they are
// ignored). The minimum and maximum rules keep the stored range from being inverted: a minimum
// at or above the maximum moves the maximum with it, and the other way round.
class ChannelOverrideLogic : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariant config READ config_variant NOTIFY config_changed)
    Q_PROPERTY(double precision READ precision NOTIFY precision_changed)
    Q_PROPERTY(double min_value READ min_value NOTIFY min_value_changed)
    Q_PROPERTY(double max_value READ max_value NOTIFY max_value_changed)
    // A boolean, or null, which shows as ticked.
    Q_PROPERTY(QVariant autoselect_color READ autoselect_color WRITE set_autoselect_color NOTIFY autoselect_color_changed)
    Q_PROPERTY(QVariantList base_color READ base_color WRITE set_base_color NOTIFY base_color_changed)
    Q_PROPERTY(double step_value READ step_value NOTIFY step_value_changed)
    Q_PROPERTY(bool enable_color READ enable_color WRITE set_enable_color NOTIFY enable_color_changed)
    Q_PROPERTY(bool enable_precision READ enable_precision WRITE set_enable_precision NOTIFY enable_precision_changed)
    // The width of the window, which decides _orientation.
    Q_PROPERTY(double window_width READ window_width WRITE set_window_width NOTIFY window_width_changed)
    Q_PROPERTY(QString _orientation READ orientation NOTIFY orientation_changed)
    // The colour block's opening: 0 closed (0 x 0 at 25, 25), 1 open (50 x 50 at 0, 0).
    Q_PROPERTY(double color_block_level READ color_block_level NOTIFY color_block_level_changed)

public:
    static inline const QList<double> DEFAULT_GAUGE_COLOR{1, 1, 1, 1};
    static constexpr double ANIMATION_DURATION = 0.5;
    static constexpr double VERTICAL_MAX_WIDTH = 420;

    explicit ChannelOverrideLogic(QQuickItem *parent = nullptr);
    ~ChannelOverrideLogic() override;

    QString title() const { return QStringLiteral("Gauge Overrides"); }

    // The editor edits the map from now on.
    void initialize(double min, double max, int precision, const ConfigMap &config);
    Q_INVOKABLE void initialize(double min, double max, int precision, const QVariant &config);
    bool is_initialized() const { return m_initialized; }

    // The fields' changes: the minimum, maximum and precision rules.
    Q_INVOKABLE void apply_min_value(double value);
    Q_INVOKABLE void apply_max_value(double value);
    Q_INVOKABLE void apply_precision(double value);
    // "Restore defaults".
    Q_INVOKABLE void use_defaults();

    // (max - min) / 100 rounded down to 1000, 100 or 10 from those up; 1 for 0, or below 1
    // with precision 0.
    static double compute_step(double min, double max, int precision);
    static QString orientation_for(double window_width);

    ConfigMap config() const { return m_config; }
    QVariant config_variant() const;
    double precision() const { return m_precision; }
    double min_value() const { return m_min_value; }
    double max_value() const { return m_max_value; }
    QVariant autoselect_color() const { return m_autoselect_color; }
    void set_autoselect_color(const QVariant &on);
    bool autoselect_on() const { return !m_autoselect_color.isValid() || is_json_null(m_autoselect_color) || m_autoselect_color.toBool(); }
    QVariantList base_color() const { return m_base_color; }
    void set_base_color(const QVariantList &color);
    double step_value() const { return m_step_value; }
    bool enable_color() const { return m_enable_color; }
    void set_enable_color(bool on);
    bool enable_precision() const { return m_enable_precision; }
    void set_enable_precision(bool on);
    double window_width() const { return m_window_width; }
    void set_window_width(double width);
    QString orientation() const { return orientation_for(m_window_width); }
    double color_block_level() const { return m_color_block_level; }

    std::function<void()> use_defaults_callback;

signals:
    // The minimum, maximum or precision changed.
    void override_values_updated();

    void config_changed();
    void precision_changed();
    void min_value_changed();
    void max_value_changed();
    void autoselect_color_changed();
    void base_color_changed();
    void step_value_changed();
    void enable_color_changed();
    void enable_precision_changed();
    void window_width_changed();
    void orientation_changed();
    void color_block_level_changed();

private:
    void set_min(double value);
    void set_max(double value);
    void recompute_step();
    void animate_color_block();
    void step_color_block();

    ConfigMap m_config;
    bool m_initialized = false;
    double m_precision = 1;
    double m_min_value = -1000;
    double m_max_value = 1000;
    QVariant m_autoselect_color;
    QVariantList m_base_color{1, 1, 1, 1};
    double m_step_value = 1;
    bool m_enable_color = true;
    bool m_enable_precision = true;
    double m_window_width = 1000;

    Clock *m_clock = nullptr;
    double m_color_block_level = 0;
    double m_animation_from = 0;
    double m_animation_to = 0;
    double m_animation_start = 0;
    std::unique_ptr<ClockTrigger> m_frame;
};

} // namespace brimla
