#pragma once

#include "gauge/base/base_gauge.h"
#include "gauge_kinds/scatterplot/scatter_dots.h"

#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlComponent;

namespace brimla {

class ClockTrigger;

// The scatter plot (gauge type "Scatter Plot", ScatterplotGauge.qml on this class): the
// "X Axis" channel against the "Y Axis" channel, one dot per sample of every lap (a long lap
// thinned to about MAX_SAMPLES dots), in the lap's colour or, with a "Heat" channel, in the heat
// colour of that sample under the Heat overrides, with a heat legend. When both axes span zero
// the chart is square with a centred grid and four rings. Each lap has a highlight dot that
// shows its current sample once an index reaches it; live samples add single dots on top and
// the lap's oldest dots leave, without a redraw.
//
// The dashboard's columns are only read. Every arrival or removal of a column and a new live
// lap redraw everything REDRAW_TRIGGER seconds (clock) after the last of them.
class ScatterplotGaugeBase : public brimla::BaseGauge
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString gauge_note READ gauge_note NOTIFY gauge_note_changed)
    Q_PROPERTY(QString x_axis_label READ x_axis_label NOTIFY x_axis_label_changed)
    Q_PROPERTY(QString y_axis_label READ y_axis_label NOTIFY y_axis_label_changed)
    Q_PROPERTY(bool plus_minus_chart READ plus_minus_chart NOTIFY plus_minus_chart_changed)
    // The parts of the face: the chart box, its dots, its grid picture and the legend's slot.
    Q_PROPERTY(QQuickItem *chart READ chart WRITE set_chart NOTIFY parts_changed)
    Q_PROPERTY(brimla::ScatterDots *dots READ dots WRITE set_dots NOTIFY parts_changed)
    Q_PROPERTY(brimla::ScatterGrid *grid READ grid WRITE set_grid NOTIFY parts_changed)
    Q_PROPERTY(QQuickItem *legend_slot READ legend_slot WRITE set_legend_slot NOTIFY parts_changed)
    Q_PROPERTY(QQuickItem *legend READ legend NOTIFY legend_changed)

public:
    static constexpr int MAX_SAMPLES = 3000;
    static constexpr double DOT_SIZE_PCT = 0.01;
    static constexpr double HIGHLIGHTED_DOT_SIZE_PCT = 0.05;
    static constexpr double REDRAW_TRIGGER = 0.2;
    static constexpr double DOT_ALPHA = 0.5;
    static inline const QList<double> HIGHLIGHT_COLOR{1, 1, 1, 0.8};
    static inline const QString X_SECTION = QStringLiteral("X Axis");
    static inline const QString Y_SECTION = QStringLiteral("Y Axis");
    static inline const QString HEAT_SECTION = QStringLiteral("Heat");

    explicit ScatterplotGaugeBase(QQuickItem *parent = nullptr);
    ~ScatterplotGaugeBase() override;

    // --- the host contract ---
    void refresh_view() override;
    void update_data_index(const SourceRef &source_ref, int index) override;
    void update_data(const SourceRef &source_ref, int appended_count, int remove_count) override;
    void clear_data(const SourceRef &source_ref) override;
    void remove_channel(const QString &channel, const SourceRef &source_ref) override;
    void add_results(const QStringList &channels, const ChannelResults &results) override;

    // Redraws everything REDRAW_TRIGGER seconds after the last call.
    void schedule_redraw();
    // Nothing held, or the first held channel has exactly one column.
    bool simple_view() const;
    // Every step-th sample of a lap of n samples: n / MAX_SAMPLES to the nearest whole number
    // (a half to the even one), at least 1.
    static int thinning_step(std::size_t sample_count);

    QString gauge_note() const { return m_gauge_note; }
    QString x_axis_label() const { return m_x_axis_label; }
    QString y_axis_label() const { return m_y_axis_label; }
    bool plus_minus_chart() const { return m_plus_minus_chart; }
    QQuickItem *chart() const { return m_chart; }
    void set_chart(QQuickItem *chart);
    ScatterDots *dots() const { return m_dots; }
    void set_dots(ScatterDots *dots);
    ScatterGrid *grid() const { return m_grid; }
    void set_grid(ScatterGrid *grid);
    QQuickItem *legend_slot() const { return m_legend_slot; }
    void set_legend_slot(QQuickItem *slot);
    QQuickItem *legend() const { return m_legend; }

    // --- state, for tests ---
    // The dots layer of a lap (-1 without one) and its thinning step (0 without one).
    int dots_layer(const SourceRef &source_ref) const;
    int lap_step(const SourceRef &source_ref) const;
    double dot_diameter() const { return m_dot_diameter; }
    double highlight_diameter() const { return m_highlight_diameter; }

signals:
    void gauge_note_changed();
    void x_axis_label_changed();
    void y_axis_label_changed();
    void plus_minus_chart_changed();
    void parts_changed();
    void legend_changed();

private:
    struct DotRecord
    {
        int layer = -1;
        int step = 1;
        QList<double> color; // the lap's colour, for live dots without heat
        double heat_min = 0;
        double heat_range = 0;
    };
    struct Scale
    {
        double x_min = 0, x_range = 1, y_min = 0, y_range = 1, w = 1, h = 1;
    };

    QString configured_channel(const QString &section) const;
    // The centre of a dot of values (x, y) in the chart, its y growing downwards.
    static QPointF centre_of(const Scale &scale, double x, double y);
    static QList<double> heat_color(double value, double heat_min, double heat_range);
    void set_gauge_note(const QString &note);
    void set_axis_labels(const QString &x, const QString &y);
    void set_plus_minus_chart(bool plus_minus);
    void make_legend(const QString &title);

    std::unique_ptr<ClockTrigger> m_redraw;
    QString m_gauge_note;
    QString m_x_axis_label;
    QString m_y_axis_label;
    bool m_plus_minus_chart = false;
    QPointer<QQuickItem> m_chart;
    QPointer<ScatterDots> m_dots;
    QPointer<ScatterGrid> m_grid;
    QPointer<QQuickItem> m_legend_slot;
    QPointer<QQuickItem> m_legend;
    std::unique_ptr<QQmlComponent> m_legend_component;

    OrderedMap<QString, QList<ChannelColumn>> m_gauge_data;
    // What the last refresh drew from.
    QList<ChannelColumn> m_x_columns;
    QList<ChannelColumn> m_y_columns;
    QList<ChannelColumn> m_heat_columns; // null entries without a heat channel
    Scale m_scale;
    double m_dot_diameter = 0;
    double m_highlight_diameter = 0;
    QHash<SourceRef, DotRecord> m_records;
};

} // namespace brimla
