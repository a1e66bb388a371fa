#pragma once

#include "gauge/base/base_gauge.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>

#include <memory>
#include <optional>

class QQmlComponent;

namespace brimla {

// The time a lap-time element shows at a sample: the elapsed time before any lap of the source
// is complete, then the predicted lap time when the logger gives one, else the last lap time.
struct LapTimeChoice
{
    double value = 0;
    QString channel;
};
LapTimeChoice choose_lap_time(double elapsed_time, double predicted_time, double lap_time, double lap_count);

// One source of a lap-time gauge: its five columns and the time it shows at the current
// sample, which flashes the last lap time for 5 s when the lap count rises. Its face is
// LapTimeGaugeElement.qml (a rounded rectangle in `active_color`, the time over the title).
class LapTimeGaugeElement : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LapTimeGaugeElementBase)
    Q_PROPERTY(QString formatted_value READ formatted_value NOTIFY formatted_value_changed)
    Q_PROPERTY(QString value_align READ value_align WRITE set_value_align NOTIFY value_align_changed)
    Q_PROPERTY(QList<double> color READ color WRITE set_color NOTIFY color_changed)
    Q_PROPERTY(QList<double> label_color READ label_color WRITE set_label_color NOTIFY label_color_changed)
    // true, false, or nothing until the gauge sets it.
    Q_PROPERTY(QVariant simple_view READ simple_view_variant NOTIFY simple_view_changed)
    Q_PROPERTY(QString title READ title NOTIFY title_changed)
    Q_PROPERTY(QString active_channel READ active_channel NOTIFY active_channel_changed)
    Q_PROPERTY(double radius_pct READ radius_pct WRITE set_radius_pct NOTIFY radius_changed)
    Q_PROPERTY(double value_height_pct READ value_height_pct WRITE set_value_height_pct NOTIFY value_height_pct_changed)
    Q_PROPERTY(double radius READ radius NOTIFY radius_changed)
    Q_PROPERTY(QList<double> active_color READ active_color NOTIFY color_changed)
    // The share of the height the time label takes (the title label takes the rest).
    Q_PROPERTY(double time_share READ time_share NOTIFY simple_view_changed)

public:
    static constexpr double _FLASH_INTERVAL = 0.25;
    static constexpr int _FLASH_COUNT = 10;

    struct Columns
    {
        ChannelColumn elapsedtime_channel_data;
        ChannelColumn predtime_channel_data;
        ChannelColumn laptime_channel_data;
        ChannelColumn currentlap_channel_data;
        ChannelColumn lapcount_channel_data;
    };

    explicit LapTimeGaugeElement(QQuickItem *parent = nullptr);
    ~LapTimeGaugeElement() override;

    void set_columns(const Columns &columns);
    const Columns &columns() const { return m_columns; }

    // Reads the five columns at index (stopping with GaugeIndexError at the first column that
    // lacks it), runs the lap-count check, and shows the chosen time unless a flash runs.
    void update_data_index(int index);

    QString formatted_value() const { return m_formatted_value; }
    QString value_align() const { return m_value_align; }
    void set_value_align(const QString &align);
    QList<double> color() const { return m_color; }
    void set_color(const QList<double> &color);
    QList<double> label_color() const { return m_label_color; }
    void set_label_color(const QList<double> &color);
    std::optional<bool> simple_view() const { return m_simple_view; }
    QVariant simple_view_variant() const;
    void set_simple_view(bool simple);
    QString title() const { return m_title; }
    QString active_channel() const { return m_active_channel; }
    double radius_pct() const { return m_radius_pct; }
    void set_radius_pct(double pct);
    double value_height_pct() const { return m_value_height_pct; }
    void set_value_height_pct(double pct);
    double radius() const { return m_radius; }
    QList<double> active_color() const { return m_active_color; }
    double time_share() const;
    bool is_flashing() const { return m_new_lap; }

signals:
    void formatted_value_changed();
    void value_align_changed();
    void color_changed();
    void label_color_changed();
    void simple_view_changed();
    void title_changed();
    void active_channel_changed();
    void radius_changed();
    void value_height_pct_changed();

protected:
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    void check_lap_count(double lap_count);
    void flash_step();
    void set_formatted_value(const QString &text);
    void set_active_channel(const QString &channel);
    void refresh_title();

    Columns m_columns;
    QString m_formatted_value;
    QString m_value_align = QStringLiteral("left");
    QList<double> m_color{1, 1, 1, 0.5};
    QList<double> m_label_color{1, 1, 1, 1.0};
    std::optional<bool> m_simple_view;
    QString m_title = QStringLiteral("LapTime");
    QString m_active_channel;
    double m_radius_pct = 0.2;
    double m_value_height_pct = 1.0;
    double m_radius = 10;
    QList<double> m_active_color{1, 1, 1, 0.2};

    double m_elapsed_time = 0;
    double m_predicted_time = 0;
    double m_lap_time = 0;
    double m_current_lap = 0;
    // The lap count of the latest index; nothing until the first index, which only seeds it.
    std::optional<double> m_last_lap_count;
    bool m_new_lap = false;
    int m_flash_step = 0;
    std::unique_ptr<ClockTrigger> m_flash_trigger;
};

// The lap timer (type "Lap Time"): for each source (up to three recorded laps and the live
// stream) one element showing the elapsed, predicted or last lap time at the current sample,
// flashing the last lap time when a lap is completed. Its channels are the five preset ones;
// a source that lacks one of them shows "No Data" and gets no element. Its face is
// LapTimeGauge.qml (the warning, the elements' box, the title row below).
class LapTimeGauge : public brimla::BaseGauge
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LapTimeGaugeBase)
    Q_PROPERTY(QString value_align READ value_align WRITE set_value_align NOTIFY value_align_changed)
    Q_PROPERTY(QString warning_message READ warning_message NOTIFY warning_message_changed)
    Q_PROPERTY(bool simple_view READ simple_view NOTIFY simple_view_changed)
    // Where the elements go (the face's box); the gauge itself without one.
    Q_PROPERTY(QQuickItem *elements_box READ elements_box WRITE set_elements_box NOTIFY elements_box_changed)
    Q_PROPERTY(int elements_count READ elements_count NOTIFY elements_changed)
    // The sources shown, each in its element (0 while only the default element stands).
    Q_PROPERTY(int sources_count READ sources_count NOTIFY elements_changed)

public:
    static inline const QList<double> LAPTIME_GAUGE_COLOR{0, 0, 0, 0};
    // The five channels, in the order of the element's columns.
    static const QStringList &channel_names();

    explicit LapTimeGauge(QQuickItem *parent = nullptr);
    ~LapTimeGauge() override;

    // --- the host contract ---
    void add_results(const QStringList &channels, const ChannelResults &results) override;
    void remove_channel(const QString &channel, const SourceRef &source_ref) override;
    void refresh_view() override;
    void update_data_index(const SourceRef &source_ref, int index) override;

    QString value_align() const { return m_value_align; }
    void set_value_align(const QString &align);
    QString warning_message() const { return m_warning_message; }
    bool simple_view() const { return m_simple_view; }
    QQuickItem *elements_box() const { return m_elements_box; }
    void set_elements_box(QQuickItem *box);

    // The elements in the box's order, and the one of a source.
    const QList<LapTimeGaugeElement *> &elements() const { return m_elements; }
    int elements_count() const { return int(m_elements.size()); }
    int sources_count() const { return int(m_by_source.size()); }
    LapTimeGaugeElement *element_for(const SourceRef &source_ref) const { return m_by_source.value(source_ref); }

signals:
    void value_align_changed();
    void warning_message_changed();
    void simple_view_changed();
    void elements_box_changed();
    void elements_changed();

private:
    LapTimeGaugeElement *make_element();
    void add_element(LapTimeGaugeElement *element);
    void set_warning_message(const QString &message);
    void set_simple_view(bool simple);

    QString m_value_align = QStringLiteral("center");
    QString m_warning_message;
    bool m_simple_view = false;
    QPointer<QQuickItem> m_elements_box;

    // Channel name to its columns, one per source, in the order the sources arrived.
    QHash<QString, QList<ChannelColumn>> m_gauge_data;
    QList<LapTimeGaugeElement *> m_elements;
    QHash<SourceRef, LapTimeGaugeElement *> m_by_source;
    std::unique_ptr<QQmlComponent> m_element_component;
};

} // namespace brimla
