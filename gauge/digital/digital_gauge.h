#pragma once

#include "gauge/base/base_gauge.h"
#include "gauge/digital/digital_geometry.h"
#include "gauge/digital/digital_visual_settings.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QQuickItem>

#include <memory>
#include <optional>

namespace brimla {

class DigitalGauge;

// What an element takes over from its gauge at each style refresh (the gauge's
// `gauge_visual_properties`). The defaults are an element's own until its first refresh.
struct DigitalElementStyle
{
    double corner_radius_pct = 0;
    double outline_thickness_pct = 0.05;
    Rgba background_color{0.5, 0.5, 0.5, 1};
    Rgba outline_color{0, 0, 0, 0};
    QString channel_alert_element = QStringLiteral("background");
    QString channel_name_position = QStringLiteral("bottom");
    QString channel_unit_position = QStringLiteral("bottom");
    QList<Rgba> channel_labels_colors{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    QImage background_texture;
    bool show_channel_name = true;
    bool show_channel_unit = true;
    bool show_outline = false;
    QList<double> channel_labels_font_size_pct{0.2, 0.08, 0.08};
    bool legacy_mode = false;
    QString channel_name;
    QString channel_unit;
    QHash<QString, QString> comparison_rules;
    std::optional<Rgba> alert_color;
    ValueFormatter value_formatter;
};

// One lap of a digital gauge: a rounded rectangle (background colour, or the gauge's
// background image tinted by it) with the value in its middle, the channel name and unit at
// its top or bottom edge, and an optional outline interrupted behind those labels. Drawn on
// the scene graph: its polish prepares the layers as images (GUI thread), updatePaintNode
// only hands them over, re-uploading those that changed, so a new sample costs the small
// value text.
class DigitalGaugeElement : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double current_channel_value READ current_channel_value WRITE set_current_channel_value NOTIFY current_channel_value_changed)
    Q_PROPERTY(QString lap_name READ lap_name WRITE set_lap_name NOTIFY lap_changed)
    Q_PROPERTY(QList<double> lap_color READ lap_color WRITE set_lap_color NOTIFY lap_changed)
    Q_PROPERTY(bool _is_single_element READ is_single_element NOTIFY style_changed)
    Q_PROPERTY(QString value_text READ value_text NOTIFY texts_changed)
    Q_PROPERTY(QString top_text READ top_text NOTIFY texts_changed)
    Q_PROPERTY(QString bottom_text READ bottom_text NOTIFY texts_changed)

public:
    static constexpr double OUTLINE_UPDATE_DELAY = 1.0 / 120.0;

    // What an element is made with (the editor's simulated laps use it too).
    struct Init
    {
        ChannelColumn channel_values;
        Rgba lap_color{0, 0, 0, 1};
        QString lap_name;
        QString channel_name;
        QString channel_unit;
        ValueFormatter value_formatter;
        Rgba background_color{0.5, 0.5, 0.5, 1};
        QString channel_alert_element = QStringLiteral("background");
    };

    explicit DigitalGaugeElement(QQuickItem *parent = nullptr);
    explicit DigitalGaugeElement(const Init &init, QQuickItem *parent = nullptr);
    ~DigitalGaugeElement() override;

    // Takes the gauge's display properties (only the alert colour when `specific` is exactly
    // {"alert_color"}), then notes whether it is its grid's only element. An element outside a
    // grid ignores it.
    void trigger_refresh_style(const QStringList &specific = {});
    // The lap leaves the element: it shows "No data".
    void reset_data();
    // current_channel_value := the sample at index; GaugeIndexError outside the samples (the
    // value shown stays). An empty sample keeps the value shown.
    void update_data_index(int index);

    // The lap's column (held by reference, never changed) and the lap it comes from.
    ChannelColumn channel_values() const { return m_column; }
    void set_channel_values(const ChannelColumn &column);
    double current_channel_value() const { return m_current_value; }
    void set_current_channel_value(double value);
    QString lap_name() const { return m_lap_name; }
    void set_lap_name(const QString &name);
    QList<double> lap_color() const { return m_lap_color; }
    void set_lap_color(const QList<double> &color);
    void set_channel(const QString &name, const QString &unit);
    void set_value_formatter(ValueFormatter formatter);

    // --- used by the gauge ---
    void set_grid(DigitalGauge *gauge) { m_grid = gauge; }
    DigitalGauge *grid() const { return m_grid; }
    void apply_style(const DigitalElementStyle &style, bool alert_only, bool single);

    // --- what is shown (tests, the editor's preview) ---
    const DigitalElementStyle &style() const { return m_style; }
    bool is_single_element() const { return m_is_single; }
    QString value_text() const { return m_value_text; }
    Rgba value_color() const { return m_value_color; }
    QString top_text() const { return digital::runs_text(m_top_runs); }
    QString bottom_text() const { return digital::runs_text(m_bottom_runs); }
    const QList<digital::TextRun> &top_runs() const { return m_top_runs; }
    const QList<digital::TextRun> &bottom_runs() const { return m_bottom_runs; }
    Rgba background_fill() const;
    Rgba outline_fill() const;
    double corner_radius() const;
    double outline_size() const;
    // Where the value and the labels are drawn (item coordinates) and the outline's gaps
    // (upward), as of the latest frame.
    QRectF value_rect() const { return m_value.rect; }
    QRectF top_label_rect() const { return m_top.rect; }
    QRectF bottom_label_rect() const { return m_bottom.rect; }
    QList<QRectF> outline_gaps_upward() const { return m_gaps; }

    // Builds what updatePaintNode hands to the scene graph (GUI thread; polish calls it).
    void prepare_frame();

signals:
    void current_channel_value_changed();
    void lap_changed();
    void style_changed();
    void texts_changed();

protected:
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    struct Text
    {
        QImage image;
        QRectF rect;
        double text_width = 0;
    };

    void refresh_texts();
    void redraw();
    void schedule_outline();

    DigitalElementStyle m_style;
    DigitalGauge *m_grid = nullptr;
    bool m_is_single = true;
    ChannelColumn m_column;
    double m_current_value = 0;
    QString m_lap_name;
    Rgba m_lap_color{1, 1, 1, 1};

    QString m_value_text;
    Rgba m_value_color;
    QList<digital::TextRun> m_top_runs;
    QList<digital::TextRun> m_bottom_runs;

    // Layers, in drawing order: background, value, top label, bottom label, outline.
    QImage m_background;
    Text m_value, m_top, m_bottom;
    QImage m_outline;
    QList<QRectF> m_gaps;
    QSizeF m_frame_size;
    double m_frame_dpr = 0;
    bool m_background_dirty = true;
    bool m_value_dirty = true;
    bool m_labels_dirty = true;
    bool m_outline_dirty = true;
    std::unique_ptr<ClockTrigger> m_outline_trigger;
};

// The digital gauge (type "Digital"): one channel's current value as text, in a grid of
// elements, one per lap shown (three recorded laps and the live stream at most for the
// layouts the editor offers). Its look is the 15 display properties of its visual settings;
// without them it shows the legacy look. Text-value rules ("Text Values" -> "comparison_rules")
// replace a formatted value by a text; the channel's alert colour tints the background, the
// outline or the value. Every lap, the live stream too, has an element of its own: the live
// stream never takes over the element of a recorded lap.
class DigitalGauge : public brimla::BaseGauge
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString channel_name READ channel_name NOTIFY channel_changed)
    Q_PROPERTY(QString channel_unit READ channel_unit NOTIFY channel_changed)
    Q_PROPERTY(QVariantMap comparison_rules READ comparison_rules_variant WRITE set_comparison_rules_variant NOTIFY comparison_rules_changed)
    // The channel's active alert colour (four numbers), or nothing.
    Q_PROPERTY(QVariant alert_color READ alert_color_variant NOTIFY alert_color_changed)
    Q_PROPERTY(QList<double> legacy_background_color READ legacy_background_color WRITE set_legacy_background_color NOTIFY legacy_background_color_changed)
    Q_PROPERTY(bool legacy_mode READ legacy_mode WRITE set_legacy_mode NOTIFY legacy_mode_changed)
    // The display properties as held (one base64 layer for the image).
    Q_PROPERTY(QVariantMap visual_settings READ visual_settings NOTIFY visual_settings_changed)
    Q_PROPERTY(int elements_count READ elements_count NOTIFY elements_changed)

public:
    static constexpr int THUMBNAIL_QUALITY = 90;
    static constexpr double TEXTURE_RESIZE_DELAY = 0.5;

    explicit DigitalGauge(QQuickItem *parent = nullptr);
    ~DigitalGauge() override;

    // --- the host contract ---
    void add_results(const QStringList &channels, const ChannelResults &results) override;
    void update_data_index(const SourceRef &source_ref, int index) override;
    void remove_channel(const QString &channel, const SourceRef &source_ref) override;

    // Applies a visual-settings map (two base64 layers for the image, as stored) key by key in
    // the map's order. Keys that name no display property have no effect; a value that does
    // not fit its key is refused with a log line; the others apply.
    Q_INVOKABLE void load_visual_settings(const QVariant &visual_settings);
    // The legacy map, with the current legacy background colour.
    ConfigMap legacy_mode_visual_settings() const;
    // One display property in map form (one base64 layer), and setting one; false when refused.
    Q_INVOKABLE QVariant display_property(const QString &key) const;
    Q_INVOKABLE bool set_display_property(const QString &key, const QVariant &value);
    // The properties every element takes over from its gauge, in order.
    static const QStringList &gauge_visual_properties();
    // The gauge's values of those properties, as an element takes them now.
    DigitalElementStyle element_style() const;

    // --- the grid ---
    // Elements in grid order (the first added first) and in the order of the grid's list of
    // children (the most recently added first).
    const QList<DigitalGaugeElement *> &elements() const { return m_elements; }
    QList<DigitalGaugeElement *> grid_children() const;
    int elements_count() const { return int(m_elements.size()); }
    int grid_capacity() const;
    DigitalGaugeElement *element_for(const SourceRef &source_ref) const { return m_by_lap.value(source_ref); }
    QList<SourceRef> laps() const { return m_laps; }
    // Adds an element after the others (false with the reason when the grid has no free cell)
    // and takes it out again; the editor's simulated laps use them too.
    bool add_grid_element(DigitalGaugeElement *element, QString *failure = nullptr);
    void remove_grid_element(DigitalGaugeElement *element);
    // Every element of the grid refreshes its style.
    void refresh_elements_style(const QStringList &specific = {});
    // The editor's simulated laps: the grid emptied (its elements deleted) and its map of laps
    // cleared; an element added to the grid and recorded under a lap (false when the grid is full).
    void clear_grid();
    bool add_lap_element(const SourceRef &source_ref, DigitalGaugeElement *element);

    // --- state ---
    const digital::DigitalVisualSettings &visual() const { return m_visual; }
    QVariantMap visual_settings() const;
    QString channel_name() const { return m_channel_name; }
    QString channel_unit() const { return m_channel_unit; }
    const QHash<QString, QString> &comparison_rules() const { return m_comparison_rules; }
    void set_comparison_rules(const QHash<QString, QString> &rules);
    QVariantMap comparison_rules_variant() const;
    void set_comparison_rules_variant(const QVariantMap &rules);
    std::optional<Rgba> alert_color() const { return m_alert_color; }
    QVariant alert_color_variant() const;
    QList<double> legacy_background_color() const { return m_legacy_background_color; }
    void set_legacy_background_color(const QList<double> &color);
    bool legacy_mode() const { return m_legacy_mode; }
    // Every assignment notifies; true loads the legacy map.
    void set_legacy_mode(bool legacy);
    // The channel shown (the editor's preview takes it from the channel chosen in the editor).
    void set_channel(const QString &name, const QString &unit);
    // The background image as handed to the elements (scaled to the gauge), null without one.
    QImage background_texture() const { return m_background_texture; }

signals:
    void channel_changed();
    void comparison_rules_changed();
    void alert_color_changed();
    void legacy_background_color_changed();
    void legacy_mode_changed();
    void visual_settings_changed();
    void elements_changed();
    // The background texture was rebuilt (tests wait on it).
    void background_texture_changed();

protected:
    void on_gauge_config() override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    void set_alert_color(const std::optional<Rgba> &color);
    void visual_changed(const QString &key);
    void decode_background();
    void rebuild_texture();
    void layout_grid();
    QString describe_elements() const;

    digital::DigitalVisualSettings m_visual;
    QString m_channel_name;
    QString m_channel_unit;
    QHash<QString, QString> m_comparison_rules;
    std::optional<Rgba> m_alert_color;
    Rgba m_legacy_background_color{0.5, 0.5, 0.5, 1};
    bool m_legacy_mode = false;

    QList<DigitalGaugeElement *> m_elements; // grid order
    QHash<SourceRef, DigitalGaugeElement *> m_by_lap;
    QList<SourceRef> m_laps; // in the order their elements were given

    QImage m_background_source; // decoded, unscaled
    QImage m_background_texture;
    std::unique_ptr<ClockTrigger> m_texture_trigger;
};

} // namespace brimla
