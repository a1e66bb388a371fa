#pragma once

#include "gauge/base/base_gauge.h"
#include "gauge/linear/linear_geometry.h"
#include "gauge/linear/linear_visual_settings.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QQuickItem>

#include <memory>
#include <optional>

namespace brimla {

class LinearGauge;

// What an element takes over from its gauge (trigger_refresh_style): the look, the channel,
// its range and formatter, the alert colour and the three textures.
struct LinearElementStyle
{
    linear::LinearVisualSettings visual;
    int major_ticks_count = 2;
    QString channel_name;
    QString channel_unit;
    double min_channel_value = 0;
    double max_channel_value = 100;
    int precision = 0;
    ValueFormatter value_formatter;
    quint64 formatter_serial = 0; // moves whenever the gauge's formatter is set
    std::optional<Rgba> alert_color;
    QString font_family; // empty: the application's regular text font
    QImage needle_texture, background_texture, mask_texture;
};

// One bar of a linear gauge, showing one data source: background, sweep bar, major and minor
// ticks, value labels, needle, central value text and central name text, drawn in that order
// on the scene graph. It holds its source's samples by reference and draws in its own
// coordinates (upward); a vertical gauge turns the whole grid.
//
// Ticks and labels, and the sweep bar, are rebuilt through coalescing triggers: during the
// first LOADED_AFTER seconds of the element's life EARLY_REBUILD_DELAY after the last request,
// later before the next frame. The needle and the value text follow a new sample at once.
class LinearGaugeElement : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(double current_channel_value READ current_channel_value WRITE set_current_channel_value NOTIFY
                   current_channel_value_changed)
    Q_PROPERTY(QString value_text READ value_text NOTIFY texts_changed)
    Q_PROPERTY(QString name_text READ name_text NOTIFY texts_changed)

public:
    static constexpr double LOADED_AFTER = 2.5;
    static constexpr double EARLY_REBUILD_DELAY = 0.25;

    // An element with default values (range 0 .. 100, grey background, no samples).
    explicit LinearGaugeElement(LinearGauge *gauge, QQuickItem *parent = nullptr);
    ~LinearGaugeElement() override;

    // --- what the gauge (or its editor) hands an element ---
    void set_channel_values(const ChannelColumn &column);
    ChannelColumn channel_values() const { return m_column; }
    void set_lap_color(const Rgba &color);
    Rgba lap_color() const { return m_lap_color; }
    void set_range(double min, double max);
    void set_precision(int precision);
    void set_channel(const QString &name, const QString &unit);
    void set_value_formatter(ValueFormatter formatter, quint64 serial);
    void set_channel_alert_element(const QString &element);
    void set_alert_color(const std::optional<Rgba> &color);
    void set_single_element(bool single);
    // Copies every style property from the gauge (not the source colour or the samples), then
    // sets the single-element flag from the grid.
    void trigger_refresh_style();
    void apply_style(const LinearElementStyle &style);

    // Shows sample `index` of the held samples; throws GaugeIndexError outside them.
    void update_data_index(int index);
    double current_channel_value() const { return m_current_value; }
    void set_current_channel_value(double value);

    // --- state, for previews and tests (element coordinates, upward) ---
    const LinearElementStyle &style() const { return m_style; }
    bool single_element() const { return m_single; }
    double min_channel_value() const { return m_style.min_channel_value; }
    double max_channel_value() const { return m_style.max_channel_value; }
    const linear::Scale &scale() const { return m_scale; }
    // The needle's centre x now.
    double needle_position() const;
    // The sweep bar as last drawn, and the colours it was drawn in (nothing before the first).
    const std::optional<linear::SweepGeometry> &sweep() const { return m_sweep; }
    Rgba sweep_active_color() const;
    Rgba background_tint() const;
    Rgba needle_tint() const;
    QString value_text() const { return m_value_text; }
    QString name_text() const { return m_name_text; }
    // Where the central texts and the labels are drawn (item coordinates of the element).
    QRectF value_text_rect() const { return m_frame.value_rect; }
    QRectF name_text_rect() const { return m_frame.name_rect; }
    QList<QRectF> label_rects() const { return m_label_rects; }

    // Builds what updatePaintNode shows (GUI thread, from the polish).
    void prepare_frame();

signals:
    void current_channel_value_changed();
    void texts_changed();
    // A deferred rebuild of the ticks and labels ran (tests wait on it).
    void scale_rebuilt();

protected:
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    friend class LinearGauge;

    struct Frame
    {
        QSizeF size;
        double dpr = 0;
        QImage background, scale;
        std::vector<analog::MeshVertex> bar_vertices;
        std::vector<quint16> bar_indices;
        quint64 bar_serial = 0;
        QImage mask_full, mask_active;
        QRectF mask_full_rect, mask_active_rect, mask_active_source;
        QImage needle;
        QRectF needle_rect;
        QImage value_text, name_text;
        QRectF value_rect, name_rect;
    };

    void changed(unsigned dirty);
    void arm(ClockTrigger *trigger);
    void rebuild_scale();
    void rebuild_sweep();
    void refresh_texts();
    void redraw();
    QFont text_font(double pixel_size) const;
    QImage tinted(const QImage &image, const Rgba &color, QHash<QRgb, QImage> &cache) const;

    QPointer<LinearGauge> m_gauge;
    LinearElementStyle m_style;
    ChannelColumn m_column;
    double m_current_value = 0;
    Rgba m_lap_color{0, 0, 0, 1};
    bool m_single = true;

    linear::Scale m_scale;
    QList<QRectF> m_label_rects; // upward
    std::optional<linear::SweepGeometry> m_sweep;
    QString m_value_text;
    QString m_name_text;

    Frame m_frame;
    bool m_background_dirty = true;
    bool m_scale_layer_dirty = true;
    bool m_sweep_dirty = true;
    bool m_texts_dirty = true;
    mutable QHash<QRgb, QImage> m_tinted_needles, m_tinted_masks;

    bool m_loaded = false;
    std::unique_ptr<ClockTrigger> m_loaded_trigger;
    std::unique_ptr<ClockTrigger> m_scale_trigger;
    std::unique_ptr<ClockTrigger> m_sweep_trigger;
};

// The linear gauge (type "Bargraph", shown as "Linear"): one channel as one bar element per
// data source (up to three recorded laps and the live stream) in a grid. Its look is the 40
// display properties of its visual settings (LinearVisualSettings); without visual settings it
// shows the legacy look, a plain bar. The geometry is in linear_geometry.h.
//
// Every source has an element of its own, the live stream included: a live source never takes
// over the element of a recorded lap. Textures are made from the three images on the next frame
// after an image changes and TEXTURE_RESIZE_DELAY after the last change of the gauge's size;
// an image that cannot be decoded is logged and its texture left out.
class LinearGauge : public brimla::BaseGauge
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString channel_name READ channel_name NOTIFY channel_changed)
    Q_PROPERTY(QString channel_unit READ channel_unit NOTIFY channel_changed)
    Q_PROPERTY(double min_channel_value READ min_channel_value WRITE set_min_channel_value NOTIFY range_changed)
    Q_PROPERTY(double max_channel_value READ max_channel_value WRITE set_max_channel_value NOTIFY range_changed)
    Q_PROPERTY(int major_ticks_count READ major_ticks_count NOTIFY range_changed)
    // The channel's active alert colour (four numbers), or nothing.
    Q_PROPERTY(QVariant alert_color READ alert_color_variant NOTIFY alert_color_changed)
    Q_PROPERTY(bool legacy_mode READ legacy_mode WRITE set_legacy_mode NOTIFY legacy_mode_changed)
    Q_PROPERTY(QList<double> legacy_sweep_active_color READ legacy_sweep_active_color WRITE
                   set_legacy_sweep_active_color NOTIFY legacy_sweep_active_color_changed)
    // The display properties as held (one base64 layer for images).
    Q_PROPERTY(QVariantMap visual_settings READ visual_settings NOTIFY visual_settings_changed)
    Q_PROPERTY(int elements_count READ elements_count NOTIFY elements_changed)

public:
    static inline const QString DEFAULT_FONT = linear::DEFAULT_FONT;
    static constexpr int MAX_MAJOR_TICKS_COUNT = linear::MAX_MAJOR_TICKS_COUNT;
    static constexpr int THUMBNAIL_QUALITY = 90;
    static constexpr double TEXTURE_RESIZE_DELAY = 0.5;
    // The default needle: base64 of the PNG installed with the gauge, read once.
    static const QString &NEEDLE_ENCODED_IMAGE();

    explicit LinearGauge(QQuickItem *parent = nullptr);
    ~LinearGauge() override;

    // --- the host contract ---
    void add_results(const QStringList &channels, const ChannelResults &results) override;
    void update_data_index(const SourceRef &source_ref, int index) override;
    void remove_channel(const QString &channel, const SourceRef &source_ref) override;

    // Applies a visual-settings map (two base64 layers for images, as stored), key by key in
    // the map's order. A key that names no display property, or a value that does not fit its
    // key, is refused with a log line; the others apply.
    Q_INVOKABLE void load_visual_settings(const QVariant &visual_settings);
    // The legacy look, its bar in the current legacy_sweep_active_color.
    ConfigMap legacy_mode_visual_settings() const;
    // One display property in map form (one base64 layer), and setting one; false when refused.
    Q_INVOKABLE QVariant display_property(const QString &key) const;
    Q_INVOKABLE bool set_display_property(const QString &key, const QVariant &value);
    // Copies the style to every element of the grid.
    Q_INVOKABLE void _trigger_refresh_gauge_elements_style();
    // The names of what an element takes over from its gauge: every stored key but the three
    // images and gauge_grouping_layout, and the channel, its range, precision and formatter,
    // the alert colour, the tick count and the three textures (LinearElementStyle).
    static const QStringList &gauge_visual_properties();

    // --- the grid, for the editor's preview and tests ---
    QQuickItem *container() const { return m_container; }
    // The elements in grid order, and the element of each shown source.
    const QList<LinearGaugeElement *> &elements() const { return m_elements; }
    int elements_count() const { return int(m_elements.size()); }
    const QHash<SourceRef, LinearGaugeElement *> &element_map() const { return m_element_map; }
    LinearGaugeElement *element_for(const SourceRef &source) const { return m_element_map.value(source); }
    // Appends an element with default values to the grid (under `key` in the element map when
    // given); removes every element and forgets the map.
    LinearGaugeElement *add_grid_element(const std::optional<SourceRef> &key = std::nullopt);
    void clear_grid();

    // --- properties ---
    const linear::LinearVisualSettings &visual() const { return m_visual; }
    QVariantMap visual_settings() const;
    bool legacy_mode() const { return m_legacy_mode; }
    // Every assignment notifies and, when true, loads the legacy look (again).
    void set_legacy_mode(bool legacy);
    Rgba legacy_sweep_active_color() const { return m_legacy_sweep_active_color; }
    void set_legacy_sweep_active_color(const Rgba &color);
    QString channel_name() const { return m_channel_name; }
    QString channel_unit() const { return m_channel_unit; }
    // The channel shown (the editor's preview takes it from the channel chosen in the editor).
    void set_channel(const QString &name, const QString &unit);
    double min_channel_value() const { return m_min_channel_value; }
    void set_min_channel_value(double value);
    double max_channel_value() const { return m_max_channel_value; }
    void set_max_channel_value(double value);
    int major_ticks_count() const { return m_major_ticks_count; }
    std::optional<Rgba> alert_color() const { return m_alert_color; }
    QVariant alert_color_variant() const;
    // The font family texts use (empty: the application's regular text font).
    QString font_family() const { return m_font_family; }
    QImage needle_texture() const { return m_needle_texture; }
    QImage background_texture() const { return m_background_texture; }
    QImage mask_texture() const { return m_mask_texture; }
    // The style an element of this gauge takes.
    LinearElementStyle element_style() const;

signals:
    void channel_changed();
    void range_changed();
    void alert_color_changed();
    void legacy_mode_changed();
    void legacy_sweep_active_color_changed();
    void visual_settings_changed();
    void elements_changed();
    // The textures were made again (tests wait on it).
    void textures_rebuilt();

protected:
    void on_gauge_config() override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    void changed(unsigned dirty);
    void style_changed();
    void relayout();
    void refresh_alert_color();
    void recount_major_ticks();
    void resolve_font();
    void decode_images();
    void rebuild_textures();
    LinearGaugeElement *take_element_for(const SourceRef &source);

    linear::LinearVisualSettings m_visual;
    bool m_legacy_mode = false;
    Rgba m_legacy_sweep_active_color{1.0, 0.0, 0.0, 1.0};
    QString m_channel_name;
    QString m_channel_unit;
    double m_min_channel_value = -3;
    double m_max_channel_value = 1;
    int m_major_ticks_count = 2;
    std::optional<Rgba> m_alert_color;
    QString m_font_family;
    quint64 m_formatter_serial = 0;
    int m_style_batch = 0;
    bool m_style_pending = false;

    unsigned m_images_dirty = 0; // which sources to decode again (DirtyImages per image)
    QImage m_needle_source, m_background_source, m_mask_source;
    QImage m_needle_texture, m_background_texture, m_mask_texture;
    std::unique_ptr<ClockTrigger> m_texture_trigger;

    QQuickItem *m_container = nullptr;
    QList<LinearGaugeElement *> m_elements;
    QHash<SourceRef, LinearGaugeElement *> m_element_map;
};

// The base64 text of the bytes of the linear gauge's default needle picture "default_needle.png".
QString get_default_encoded_image_asset();

} // namespace brimla
