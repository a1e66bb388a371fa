#pragma once

#include "core/data/sample_buffer.h"
#include "core/util/histogram.h"
#include "core/util/ordered_map.h"
#include "gauge/base/base_gauge.h"

#include <QHash>
#include <QQuickItem>
#include <QQuickPaintedItem>

#include <memory>
#include <vector>

namespace brimla {

// The histogram of one source's samples: `bins` bars of equal width between the smallest and
// the largest sample, each as high as its count against the tallest bar, over a grid of
// horizontal lines; the bar of the current sample is highlighted. Drawn on the scene graph as
// one vertex-coloured mesh that is refilled in place.
//
// A live view counts new samples into the bins it has (one bin look-up per sample) and takes
// the counts of dropped samples off again: it remembers the bin each held sample went into, so
// the bars always show the distribution of the samples in the column. A sample outside the
// bins' edges, or a column that no longer matches what was counted, rebuilds the bins from all
// samples on the next frame.
class HistogramView : public QQuickItem
{
    Q_OBJECT

public:
    explicit HistogramView(QQuickItem *parent = nullptr, Clock *clock = nullptr);
    ~HistogramView() override;

    void set_channel_data(const ChannelColumn &column) { m_column = column; }
    ChannelColumn channel_data() const { return m_column; }
    void set_color(const Rgba &color) { m_color = color; }
    Rgba color() const { return m_color; }
    void set_highlight_color(const Rgba &color) { m_highlight_color = color; }
    Rgba highlight_color() const { return m_highlight_color; }
    void set_bins(int bins) { m_bins = qMax(1, bins); }
    int bins() const { return m_bins; }
    void set_simple_view(bool simple) { m_simple_view = simple; }
    bool simple_view() const { return m_simple_view; }
    void set_multi_select_alpha(double alpha) { m_multi_select_alpha = alpha; }
    double multi_select_alpha() const { return m_multi_select_alpha; }

    // Rebuilds the bins and bars from all samples of the column.
    void refresh_view();
    // The column grew by appended_count samples at its end and lost remove_count at its front.
    void update_data(int appended_count, int remove_count);
    // Highlights the bar of sample `index`; throws GaugeIndexError outside the column.
    void update_data_index(int index);

    // --- state, for tests (upward coordinates of the view) ---
    const Histogram &histogram() const { return m_histogram; }
    bool has_bins() const { return m_has_bins; }
    QList<int> counts() const { return m_has_bins ? m_histogram.bin_counts() : QList<int>(); }
    QList<QRectF> bar_rects() const { return m_bars; }
    QList<double> grid_lines() const { return m_grid; }
    // The bar of the current sample; -1 before one is shown (after each rebuild).
    int highlighted_bar() const { return m_highlighted; }
    // The colour bar i is drawn in.
    Rgba bar_color(int index) const;
    bool rebuild_pending() const;

protected:
    QSGNode *updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    void lay_bars();
    void rebuild_later();
    void redraw();

    ChannelColumn m_column;
    Rgba m_color{1.0, 1.0, 1.0, 1.0};
    Rgba m_highlight_color{1.0, 1.0, 1.0, 1.0};
    int m_bins = 20;
    bool m_simple_view = false;
    double m_multi_select_alpha = 0.5;

    Histogram m_histogram;
    bool m_has_bins = false;
    bool m_built = false;
    // The bin each sample of the column was counted in, oldest first (-1: an empty sample).
    SampleBuffer<int> m_sample_bins;
    int m_highlighted = -1;
    QList<double> m_grid;
    QList<QRectF> m_bars;
    Rgba m_bar_color;

    Rgba m_grid_color;
    quint64 m_serial = 1; // moves whenever the bars change

    std::unique_ptr<ClockTrigger> m_rebuild_trigger;
};

// The gauge's title line: its text with a black outline (nothing for this kind sets a title).
class HistogramTitle : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit HistogramTitle(QQuickItem *parent = nullptr);
    void set_text(const QString &text);
    QString text() const { return m_text; }
    void paint(QPainter *painter) override;

private:
    QString m_text;
};

// The histogram gauge (type "Histogram"): how the samples of one channel are spread over its
// values, one HistogramView of DEFAULT_BINS bars per data source (up to three recorded laps
// and the live stream), drawn on top of each other over a half-transparent black background.
// With one source its bars take the channel's colour; with several each source's bars take
// the source's colour at MULTI_SELECT_ALPHA. The bar of the current sample is highlighted.
class HistogramGauge : public brimla::BaseGauge
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int bins READ bins WRITE set_bins NOTIFY bins_changed)
    Q_PROPERTY(int views_count READ views_count NOTIFY views_changed)

public:
    static constexpr int DEFAULT_BINS = 20;
    static inline const Rgba HIGHLIGHT_COLOR{1.0, 1.0, 1.0, 1.0};
    static constexpr double MULTI_SELECT_ALPHA = 0.5;
    static inline const Rgba BACKGROUND_COLOR{0.0, 0.0, 0.0, 0.5};

    explicit HistogramGauge(QQuickItem *parent = nullptr);
    ~HistogramGauge() override;

    // --- the host contract ---
    void add_results(const QStringList &channels, const ChannelResults &results) override;
    void remove_channel(const QString &channel, const SourceRef &source_ref) override;
    void refresh_view() override;
    void update_data_index(const SourceRef &source_ref, int index) override;
    void update_data(const SourceRef &source_ref, int appended_count, int remove_count) override;
    void clear_data(const SourceRef &source_ref) override;

    int bins() const { return m_bins; }
    void set_bins(int bins);

    // --- state, for tests ---
    // The views in drawing order (the first channel's columns, in the order they arrived).
    QList<HistogramView *> views() const;
    int views_count() const { return int(m_view_order.size()); }
    HistogramView *view_for(const SourceRef &source) const { return m_views.value(source); }
    const OrderedMap<QString, QList<ChannelColumn>> &gauge_data() const { return m_gauge_data; }
    QQuickItem *hist() const { return m_hist; }
    HistogramTitle *title_label() const { return m_title_label; }

signals:
    void bins_changed();
    void views_changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    void clear_views();
    void place_title();

    int m_bins = DEFAULT_BINS;
    OrderedMap<QString, QList<ChannelColumn>> m_gauge_data;
    QHash<SourceRef, HistogramView *> m_views;
    QList<HistogramView *> m_view_order;
    QQuickItem *m_hist = nullptr;
    HistogramTitle *m_title_label = nullptr;
};

} // namespace brimla
