#pragma once

#include "gauge/analog/analog_geometry.h"
#include "gauge/analog/analog_visual_settings.h"
#include "gauge/base/base_gauge.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QQuickItem>

#include <memory>
#include <optional>

class QPainter;

namespace brimla {

class AnalogGauge;

// The face of an analog gauge on the scene graph: a child that fills the gauge. Its polish
// has the gauge prepare the frame (GUI thread); updatePaintNode puts the prepared images into
// texture nodes, re-uploading only those that changed, and turns the needles with transform
// nodes, so a new sample costs a needle matrix and the small value text.
class AnalogDialItem : public QQuickItem
{
    Q_OBJECT

public:
    explicit AnalogDialItem(AnalogGauge *gauge);

protected:
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *data) override;

private:
    AnalogGauge *m_gauge;
};

// The analog gauge (type "Analog"): one channel on a circular dial with a background sector,
// major and minor ticks, value labels, a central value text, a central channel-name text and,
// for each lap shown (at most MAX_LAPS_COUNT), a needle and a sweep arc. Its look is the 38
// display properties of its visual settings (AnalogVisualSettings); without visual settings it
// shows the legacy look. The geometry is in analog_geometry.h.
//
// Drawing: background, tick-and-label layer (kept as images and rebuilt only when what they
// show changes), sweep arcs, central texts, needles (topmost). The tick-and-label layer and the
// arcs' structure are rebuilt through coalescing triggers (0.25 s after the latest change for
// the first 2.5 s of the gauge's life, then before the next frame); needles turn at once; a
// value change redraws the arcs at most every 1/30 s.
class AnalogGauge : public brimla::BaseGauge
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int active_laps_count READ active_laps_count NOTIFY laps_changed)
    Q_PROPERTY(QString channel_name READ channel_name NOTIFY channel_changed)
    Q_PROPERTY(QString channel_unit READ channel_unit NOTIFY channel_changed)
    Q_PROPERTY(double min_channel_value READ min_channel_value NOTIFY range_changed)
    Q_PROPERTY(double max_channel_value READ max_channel_value NOTIFY range_changed)
    // The channel's active alert colour (four numbers), or nothing.
    Q_PROPERTY(QVariant alert_color READ alert_color_variant NOTIFY alert_color_changed)
    Q_PROPERTY(bool legacy_mode READ legacy_mode WRITE set_legacy_mode NOTIFY legacy_mode_changed)
    Q_PROPERTY(QString label_markers_font_name READ label_markers_font_name NOTIFY label_markers_font_name_changed)
    // The display properties as held (one base64 layer for images and the font).
    Q_PROPERTY(QVariantMap visual_settings READ visual_settings NOTIFY visual_settings_changed)
    // The value text and the name text as markup.
    Q_PROPERTY(QString value_text READ value_text NOTIFY texts_changed)
    Q_PROPERTY(QString name_text READ name_text NOTIFY texts_changed)

public:
    static inline const QString DEFAULT_FONT = QStringLiteral("Roboto");
    static constexpr int THUMBNAIL_QUALITY = 90;
    static constexpr int MAX_LAPS_COUNT = 4;
    static constexpr int MAX_MAJOR_TICKS_COUNT = analog::MAX_MAJOR_TICKS_COUNT;
    static constexpr double LOADED_AFTER = 2.5;
    static constexpr double EARLY_REBUILD_DELAY = 0.25;
    static constexpr double TEXTURE_RESIZE_DELAY = 0.5;
    static constexpr double SWEEP_REDRAW_INTERVAL = 1.0 / 30.0;
    // The default needle: base64 of the PNG installed with the application, read once.
    static const QString &NEEDLE_ENCODED_IMAGE();

    explicit AnalogGauge(QQuickItem *parent = nullptr);
    ~AnalogGauge() override;

    // --- the host contract ---
    void add_results(const QStringList &channels, const ChannelResults &results) override;
    void update_data_index(const SourceRef &source_ref, int index) override;
    void remove_channel(const QString &channel, const SourceRef &source_ref) override;

    // Applies a visual-settings map (two base64 layers for images and the font, as stored),
    // key by key in the map's order. A key that names no display property, or a value that
    // does not fit its key, is refused with a log line; the others apply.
    Q_INVOKABLE void load_visual_settings(const QVariant &visual_settings);
    // The legacy map for the current lap count and range.
    ConfigMap legacy_mode_visual_settings() const;
    // One display property in map form (one base64 layer), and setting one (the value as a
    // visual-settings map holds it, but with one layer); false when refused.
    Q_INVOKABLE QVariant display_property(const QString &key) const;
    Q_INVOKABLE bool set_display_property(const QString &key, const QVariant &value);

    // Builds what the dial item draws (GUI thread: the dial item calls it from its polish).
    void prepare_frame();

    // --- state, for the editor's preview and tests ---
    const analog::AnalogVisualSettings &visual() const { return m_visual; }
    QVariantMap visual_settings() const;
    const QList<SourceRef> &laps_source_ref() const { return m_laps; }
    int active_laps_count() const { return int(m_laps.size()); }
    double current_value(const SourceRef &lap) const { return m_current_values.value(lap, 0.0); }
    QString lap_name(const SourceRef &lap) const { return m_laps_name.value(lap); }
    Rgba lap_color_of(const SourceRef &lap) const { return m_laps_color.value(lap); }
    ChannelColumn lap_column(const SourceRef &lap) const { return m_lap_columns.value(lap); }
    QString channel_name() const { return m_channel_name; }
    QString channel_unit() const { return m_channel_unit; }
    double min_channel_value() const { return m_min_channel_value; }
    double max_channel_value() const { return m_max_channel_value; }
    std::optional<Rgba> alert_color() const { return m_alert_color; }
    QVariant alert_color_variant() const;
    bool legacy_mode() const { return m_legacy_mode; }
    // Every assignment notifies, also of an equal value.
    void set_legacy_mode(bool legacy);
    QString label_markers_font_name() const { return m_font_name; }
    bool loaded() const { return m_loaded; }

    // The scale of the latest build: major tick count, labels, kept scale values, the top.
    int major_ticks_count() const { return m_major_count; }
    const QList<analog::ScaleLabel> &labels() const { return m_labels; }
    const QList<double> &kept_scale_values() const { return m_scale_values; }
    double scale_top() const;
    // The needle angle of a lap now (degrees clockwise from 12 o'clock).
    double lap_angle(const SourceRef &lap) const;
    // Where a label is centred, in item coordinates.
    QPointF label_position(const analog::ScaleLabel &label) const;
    // The central texts as markup and where they are drawn (item coordinates).
    QString value_text() const { return m_value_text; }
    QString name_text() const { return m_name_text; }
    QRectF value_text_rect() const;
    QRectF name_text_rect() const;
    // The textures as drawn (scaled), empty when there is none.
    QImage needle_texture() const { return m_needle_texture; }
    QImage background_texture() const { return m_background_texture; }

signals:
    void laps_changed();
    void channel_changed();
    void range_changed();
    void alert_color_changed();
    void legacy_mode_changed();
    void label_markers_font_name_changed();
    void visual_settings_changed();
    void texts_changed();
    // A deferred rebuild of the ticks and labels ran (tests wait on it).
    void scale_rebuilt();

protected:
    void on_gauge_config() override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    friend class AnalogDialItem;

    // What paint_frame draws, prepared on the GUI thread: the dial (background, ticks and
    // labels), the sweep arcs, the central texts as images, and the needles.
    struct Frame
    {
        struct Needle
        {
            QImage texture; // tinted
            double angle = 0;
            QRectF rect; // upright about the centre, item coordinates
        };
        QSizeF size;
        double dpr = 0;
        QPointF center;
        QImage background, scale, dial, value_text, name_text;
        QRectF value_rect, name_rect;
        // The sweep arcs as one mesh of coloured triangles; the serial moves when it changes.
        std::vector<analog::MeshVertex> arc_vertices;
        std::vector<quint16> arc_indices;
        quint64 arc_serial = 0;
        QList<Needle> needles;
    };

    void changed(unsigned dirty);
    void arm(ClockTrigger *trigger);
    void rebuild_scale();
    void follow_arcs();
    // The arcs take the laps' current angles at most every SWEEP_REDRAW_INTERVAL.
    void follow_arcs_throttled();
    void build_arcs(QPointF center, double diameter, int range);
    void rebuild_textures();
    void apply_font();
    void refresh_texts();
    void refresh_alert_color();
    void reload_legacy_if_on();
    void redraw();
    void set_alert_color(const std::optional<Rgba> &color);
    void set_font_name(const QString &name);

    QPointF center() const;
    double diameter() const;
    QColor needle_tint(int lap_index) const;
    QColor sweep_active_color(int lap_index) const;
    QColor background_fill() const;
    QFont text_font(double pixel_size, bool bold) const;

    analog::AnalogVisualSettings m_visual;

    // Laps, in the order of their first delivery.
    QList<SourceRef> m_laps;
    QHash<SourceRef, double> m_current_values;
    QHash<SourceRef, ChannelColumn> m_lap_columns;
    QHash<SourceRef, QString> m_laps_name;
    QHash<SourceRef, Rgba> m_laps_color;
    QString m_channel_name;
    QString m_channel_unit;
    double m_min_channel_value = 0;
    double m_max_channel_value = 100;
    std::optional<Rgba> m_alert_color;
    bool m_legacy_mode = false;
    bool m_loading_legacy = false;
    QString m_font_name = DEFAULT_FONT;

    // The scale of the latest build.
    int m_major_count = 2;
    int m_range = 270;
    QList<double> m_major_angles;
    QList<double> m_minor_angles;
    QList<analog::ScaleLabel> m_labels;
    QList<double> m_scale_values;
    QHash<SourceRef, double> m_arc_angles; // the angles the arcs are drawn at (throttled)
    double m_arcs_followed_at = -1e9;      // clock time of the arcs' latest angles

    // Drawing caches.
    Frame m_frame;
    bool m_background_dirty = true;
    bool m_scale_layer_dirty = true;
    bool m_arcs_dirty = true;
    QImage m_background_source; // decoded, unscaled
    QImage m_needle_source;
    QImage m_background_texture; // scaled
    QImage m_needle_texture;
    mutable QHash<QRgb, QImage> m_tinted_needles;
    QString m_value_text;
    QString m_name_text;
    bool m_texts_dirty = true;

    bool m_loaded = false;
    std::unique_ptr<ClockTrigger> m_loaded_trigger;
    std::unique_ptr<ClockTrigger> m_scale_trigger;   // ticks, labels, label positions
    std::unique_ptr<ClockTrigger> m_sweep_trigger;   // the arcs' structure
    std::unique_ptr<ClockTrigger> m_arc_throttle;    // the arcs' angles on value changes
    std::unique_ptr<ClockTrigger> m_texture_trigger; // textures after image or size changes

    AnalogDialItem *m_dial = nullptr;
};

// The base64 text of the bytes of the default needle picture "default_needle.png".
QString get_default_needle_encoded_image();

} // namespace brimla
