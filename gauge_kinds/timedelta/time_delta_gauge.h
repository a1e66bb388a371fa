#pragma once

#include "gauge_kinds/per_lap_gauge.h"

#include <QList>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlComponent;

namespace brimla {

// Where the time delta bar stands in an element `width` wide whose label is `label_width`
// wide: it grows from the centre, leftward for a value above 0 (behind) and rightward
// otherwise (ahead or level), starting 5 px under the label's edge, as long as the value's
// distance from the middle of [minval, maxval] (the value held within the range; a range of
// 0 counts as 1) takes of width - label_width. A missing value (nothing, NaN) counts as 0.
struct TimeDeltaBar
{
    double x = 0;
    double width = 0;
    bool ahead = false; // the value lies below 0
};
TimeDeltaBar time_delta_bar(std::optional<double> value, double minval, double maxval, double width,
                            double label_width);

// The delta's label: always a sign, one decimal and the increment sign U+2206: "+0.3∆",
// "-1.2∆", "+0.0∆". The value itself, not held within the bar's range ("+4.0∆"); a missing
// value reads as 0.
QString format_time_delta(std::optional<double> value);

// One lap of the time delta gauge: its "LapDelta" at the current sample as a bar growing from
// the centre, green while ahead (below 0) and orange otherwise, under a signed label on a box of
// the same colour. Its face is TimeDeltaElement.qml, which reports the label's width.
class TimeDeltaElement : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TimeDeltaElementBase)
    Q_PROPERTY(double value READ value WRITE set_value NOTIFY value_changed)
    Q_PROPERTY(double minval READ minval WRITE set_minval NOTIFY range_changed)
    Q_PROPERTY(double maxval READ maxval WRITE set_maxval NOTIFY range_changed)
    Q_PROPERTY(QList<double> ahead_color READ ahead_color WRITE set_ahead_color NOTIFY colors_changed)
    Q_PROPERTY(QList<double> behind_color READ behind_color WRITE set_behind_color NOTIFY colors_changed)
    Q_PROPERTY(QList<double> color READ color NOTIFY bar_changed)
    Q_PROPERTY(QString formatted_delta READ formatted_delta NOTIFY bar_changed)
    Q_PROPERTY(double label_width READ label_width WRITE set_label_width NOTIFY label_width_changed)
    Q_PROPERTY(double bar_x READ bar_x NOTIFY bar_changed)
    Q_PROPERTY(double bar_width READ bar_width NOTIFY bar_changed)

public:
    static inline const QList<double> AHEAD_COLOR{0.0, 1.0, 0.0, 1.0};
    static inline const QList<double> BEHIND_COLOR{1.0, 0.65, 0.0, 1.0};

    explicit TimeDeltaElement(QQuickItem *parent = nullptr);

    ChannelColumn channel_data() const { return m_channel_data; }
    void set_channel_data(const ChannelColumn &column) { m_channel_data = column; }
    // `value` becomes the column's sample at `index`; GaugeIndexError (the value stays) for an
    // index outside the column.
    void update_data_index(int index);

    double value() const { return m_value; }
    void set_value(double value);
    double minval() const { return m_minval; }
    void set_minval(double value);
    double maxval() const { return m_maxval; }
    void set_maxval(double value);
    QList<double> ahead_color() const { return m_ahead_color; }
    void set_ahead_color(const QList<double> &color);
    QList<double> behind_color() const { return m_behind_color; }
    void set_behind_color(const QList<double> &color);
    QList<double> color() const { return m_color; }
    QString formatted_delta() const { return m_formatted_delta; }
    double label_width() const { return m_label_width; }
    void set_label_width(double width);
    double bar_x() const { return m_bar.x; }
    double bar_width() const { return m_bar.width; }

signals:
    void value_changed();
    void range_changed();
    void colors_changed();
    void label_width_changed();
    void bar_changed();

protected:
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    void redraw();

    ChannelColumn m_channel_data;
    double m_value = 0;
    double m_minval = -3.0;
    double m_maxval = 3.0;
    QList<double> m_ahead_color = AHEAD_COLOR;
    QList<double> m_behind_color = BEHIND_COLOR;
    QList<double> m_color = BEHIND_COLOR;
    QString m_formatted_delta;
    double m_label_width = 0;
    TimeDeltaBar m_bar;
};

// The lap delta read-out (type "Time Delta"): each lap's "LapDelta" at the current sample as a
// bar and a signed label, the laps stacked top to bottom in order of arrival. An empty element
// shows before any data. Its face is TimeDeltaGauge.qml (the column of elements with the
// "No Data" warning over it).
class TimeDeltaGauge : public brimla::PerLapGauge
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TimeDeltaGaugeBase)

public:
    explicit TimeDeltaGauge(QQuickItem *parent = nullptr);
    ~TimeDeltaGauge() override;

    void refresh_view() override;

    QList<TimeDeltaElement *> elements() const;
    TimeDeltaElement *element_for(const SourceRef &source_ref) const;

protected:
    void show_index(QQuickItem *element, int index) override;

private:
    TimeDeltaElement *make_element();

    std::unique_ptr<QQmlComponent> m_element_component;
};

} // namespace brimla
