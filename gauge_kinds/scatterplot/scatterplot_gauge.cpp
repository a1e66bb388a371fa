/*
 * Turns paired channel columns into coloured dots, one layer per lap, and keeps them current.
 * Columns that arrive or leave change m_gauge_data and start a delayed trigger; when it fires,
 * refresh_view rebuilds the labels, legend, grid, scale and dots. That refresh leaves behind the
 * columns, the scale, the dot sizes and one record per lap source. update_data and
 * update_data_index work only from these leftovers, so a source without a record is ignored until
 * a refresh has drawn it.
 */
#include "gauge_kinds/scatterplot/scatterplot_gauge.h"

#include "core/theme/color_scheme.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "uix/color/color_gradients.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace brimla {

namespace {

// Gives nothing both past the end of the column and for an empty value, so callers skip either
// case with one test.
std::optional<double> number_at(const ChannelData &column, std::size_t index)
{
    if (index >= column.values.size())
        return std::nullopt;
    const ChannelValue &v = column.values[index];
    if (v.is_empty())
        return std::nullopt;
    return v.value;
}

QString source_text(const ChannelData &column)
{
    return column.source ? column.source->to_string() : QStringLiteral("None");
}

// Pads a short colour with ones first, so that index 3 exists when the alpha is written: {1, 0, 0}
// with 0.5 gives {1, 0, 0, 0.5}. The colour is taken by value, so the caller's list keeps its own
// alpha.
QList<double> with_alpha(QList<double> color, double alpha)
{
    while (color.size() < 4)
        color.append(1.0);
    color[3] = alpha;
    return color;
}

} // namespace

ScatterplotGaugeBase::ScatterplotGaugeBase(QQuickItem *parent)
    : BaseGauge(parent), m_redraw(std::make_unique<ClockTrigger>(REDRAW_TRIGGER, false, nullptr, clock()))
{
    connect(m_redraw.get(), &ClockTrigger::triggered, this, [this] { refresh_view(); });
}

// Defined here because the header only forward-declares ClockTrigger and QQmlComponent, and a
// unique_ptr needs the complete type to delete its object.
ScatterplotGaugeBase::~ScatterplotGaugeBase() = default;

void ScatterplotGaugeBase::schedule_redraw() { m_redraw->start(); }

// Dot centres are stored in pixels computed from the chart's size, so a changed geometry makes
// them stale and has to schedule a redraw. The former chart is disconnected first; otherwise its
// moves would go on triggering redraws here.
void ScatterplotGaugeBase::set_chart(QQuickItem *chart)
{
    if (m_chart == chart)
        return;
    if (m_chart)
        disconnect(m_chart, nullptr, this, nullptr);
    m_chart = chart;
    if (m_chart)
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                            &QQuickItem::heightChanged})
            connect(m_chart, signal, this, &ScatterplotGaugeBase::schedule_redraw);
    emit parts_changed();
}

// Only swaps the pointer: the new item gets its dots at the next refresh_view.
void ScatterplotGaugeBase::set_dots(ScatterDots *dots)
{
    if (m_dots == dots)
        return;
    m_dots = dots;
    emit parts_changed();
}

void ScatterplotGaugeBase::set_grid(ScatterGrid *grid)
{
    if (m_grid == grid)
        return;
    m_grid = grid;
    emit parts_changed();
}

void ScatterplotGaugeBase::set_legend_slot(QQuickItem *slot)
{
    if (m_legend_slot == slot)
        return;
    m_legend_slot = slot;
    emit parts_changed();
}

void ScatterplotGaugeBase::set_gauge_note(const QString &note)
{
    if (m_gauge_note == note)
        return;
    m_gauge_note = note;
    emit gauge_note_changed();
}

void ScatterplotGaugeBase::set_axis_labels(const QString &x, const QString &y)
{
    if (m_x_axis_label != x) {
        m_x_axis_label = x;
        emit x_axis_label_changed();
    }
    if (m_y_axis_label != y) {
        m_y_axis_label = y;
        emit y_axis_label_changed();
    }
}

void ScatterplotGaugeBase::set_plus_minus_chart(bool plus_minus)
{
    if (m_plus_minus_chart == plus_minus)
        return;
    m_plus_minus_chart = plus_minus;
    emit plus_minus_chart_changed();
}

int ScatterplotGaugeBase::dots_layer(const SourceRef &source_ref) const
{
    const auto it = m_records.find(source_ref);
    return it == m_records.end() ? -1 : it->layer;
}

int ScatterplotGaugeBase::lap_step(const SourceRef &source_ref) const
{
    const auto it = m_records.find(source_ref);
    return it == m_records.end() ? 0 : it->step;
}

// Rounds in integers by comparing twice the remainder with MAX_SAMPLES. 4500 samples leave 1 rest
// 1500, an exact half over an odd number, so the step is 2; 7500 leave 2 rest 1500, and the even 2
// stays. 100 samples would give 0, which the clamp lifts to 1, because a step of 0 would keep the
// sampling loop from advancing.
int ScatterplotGaugeBase::thinning_step(std::size_t sample_count)
{
    const std::size_t whole = sample_count / MAX_SAMPLES, rest = sample_count % MAX_SAMPLES;
    std::size_t step = whole;
    if (2 * rest > std::size_t(MAX_SAMPLES) || (2 * rest == std::size_t(MAX_SAMPLES) && whole % 2 == 1))
        ++step;
    return int(std::clamp<std::size_t>(step, 1, std::size_t(std::numeric_limits<int>::max())));
}

bool ScatterplotGaugeBase::simple_view() const
{
    return m_gauge_data.isEmpty() || m_gauge_data.value(m_gauge_data.keys().first()).size() == 1;
}

// Every way of not being configured (no gauge config, no such section, a channel that is not a
// string) ends in an empty name, which refresh_view reads as "no heat" for the heat section.
QString ScatterplotGaugeBase::configured_channel(const QString &section) const
{
    if (!has_gauge_config())
        return {};
    const auto map = as_config_map(gauge_config().value(section));
    if (!map)
        return {};
    const QVariant channel = map->value(QStringLiteral("channel"));
    return channel.typeId() == QMetaType::QString ? channel.toString() : QString();
}

// Maps the axis minimum to the left and bottom edges; y is subtracted from the height because item
// coordinates grow downwards. With limits -2 to 2 (range 4) on a 400 x 400 chart, the value pair
// (1, 1) lands at x = 3 * 400 / 4 = 300 and y = 400 - 300 = 100.
QPointF ScatterplotGaugeBase::centre_of(const Scale &scale, double x, double y)
{
    return {(x - scale.x_min) * scale.w / scale.x_range, scale.h - (y - scale.y_min) * scale.h / scale.y_range};
}

QList<double> ScatterplotGaugeBase::heat_color(double value, double heat_min, double heat_range)
{
    double pct = (value - heat_min) / heat_range;
    // A heat range of zero divides to infinity or NaN; such samples take the colour at the start
    // of the gradient.
    if (!std::isfinite(pct))
        pct = 0;
    return with_alpha(HeatColorGradient().get_color_value(pct), DOT_ALPHA);
}

void ScatterplotGaugeBase::make_legend(const QString &title)
{
    // The old legend goes before the checks below, so a refresh never stacks two of them. It is
    // detached at once and deleted later, from the event loop.
    if (m_legend) {
        m_legend->setParentItem(nullptr);
        m_legend->deleteLater();
        m_legend = nullptr;
    }
    QQmlEngine *engine = qmlEngine(this);
    if (!engine || !m_legend_slot)
        return;
    if (!m_legend_component) {
        m_legend_component = std::make_unique<QQmlComponent>(engine);
        m_legend_component->setData("import Brimla.GaugeKinds\nHeatLegend { anchors.fill: parent }\n", QUrl());
    }
    // Creation is split in two so that the parent item and the title are in place before
    // completeCreate finishes the bindings; "anchors.fill: parent" needs the slot as its parent by
    // then.
    QObject *made = m_legend_component->beginCreate(qmlContext(this));
    auto *legend = qobject_cast<QQuickItem *>(made);
    if (!legend) {
        delete made;
        log_error("ScatterplotGauge: Could not make the heat legend: {}", m_legend_component->errorString());
        return;
    }
    // Keeps the QML engine from garbage collecting the legend; its QObject parent, the slot,
    // deletes it if the slot goes first.
    QQmlEngine::setObjectOwnership(legend, QQmlEngine::CppOwnership);
    legend->setParent(m_legend_slot);
    legend->setParentItem(m_legend_slot);
    legend->setProperty("title", title);
    m_legend_component->completeCreate();
    m_legend = legend;
    emit legend_changed();
}

// --- the host contract ---

void ScatterplotGaugeBase::add_results(const QStringList &channels, const ChannelResults &results)
{
    // All or nothing: if one requested channel has no result, none is stored, so the channels'
    // column lists stay in step. The redraw is scheduled either way.
    const bool complete = std::all_of(channels.begin(), channels.end(),
                                      [&](const QString &channel) { return results.value(channel) != nullptr; });
    if (complete) {
        for (const QString &channel : channels) {
            QList<ChannelColumn> columns = m_gauge_data.value(channel);
            append_channel_data(columns, results.value(channel));
            m_gauge_data.insert(channel, columns);
        }
    }
    schedule_redraw();
}

// Takes out the first column of that source. The list is a copy and must be inserted again to take
// effect; the channel's key stays even when its list becomes empty.
void ScatterplotGaugeBase::remove_channel(const QString &channel, const SourceRef &source_ref)
{
    QList<ChannelColumn> columns = m_gauge_data.value(channel);
    const auto it = std::find_if(columns.begin(), columns.end(),
                                 [&](const ChannelColumn &column) { return column->source == source_ref; });
    if (it == columns.end())
        return;
    columns.erase(it);
    m_gauge_data.insert(channel, columns);
    schedule_redraw();
}

// Drops no columns; the redraw rebuilds the laps from the columns still held.
void ScatterplotGaugeBase::clear_data(const SourceRef &) { schedule_redraw(); }

void ScatterplotGaugeBase::refresh_view()
{
    // The early returns come before anything is cleared, so without two channels, a dots item and
    // columns for both axes the previous drawing stays as it is.
    if (m_gauge_data.size() < 2 || !m_dots)
        return;
    const QString x_channel = configured_channel(X_SECTION), y_channel = configured_channel(Y_SECTION),
                  heat_channel = configured_channel(HEAT_SECTION);
    const QList<ChannelColumn> x_columns = m_gauge_data.value(x_channel), y_columns = m_gauge_data.value(y_channel);
    if (x_columns.isEmpty() || y_columns.isEmpty())
        return;
    // Both go together: a record's layer is an index into the dots item and means nothing once the
    // laps are cleared.
    m_dots->clear();
    m_records.clear();

    set_axis_labels(x_channel, y_channel);
    QStringList missing;
    for (const QString &channel : {x_channel, y_channel, heat_channel}) {
        const QList<ChannelColumn> columns = m_gauge_data.value(channel);
        if (!channel.isEmpty() && !missing.contains(channel)
            && std::any_of(columns.begin(), columns.end(), [](const ChannelColumn &c) { return !c->has_values(); }))
            missing << channel;
    }
    set_gauge_note(missing.isEmpty() ? QString() : QStringLiteral("No data for %1").arg(missing.join(',')));

    QList<ChannelColumn> heat_columns = heat_channel.isEmpty() ? QList<ChannelColumn>() : m_gauge_data.value(heat_channel);
    if (!heat_columns.isEmpty())
        make_legend(heat_channel);
    else
        heat_columns = QList<ChannelColumn>(std::max(x_columns.size(), y_columns.size()), nullptr);

    // The axis labels and the chart's shape come first: a square chart is measured as a square.
    bool plus_minus = false;
    GaugeOverrides x_overrides, y_overrides;
    for (qsizetype i = 0; i < std::min(x_columns.size(), y_columns.size()); ++i) {
        x_overrides = select_overrides(*x_columns[i], X_SECTION);
        y_overrides = select_overrides(*y_columns[i], Y_SECTION);
        // Reads as minimum, channel, maximum: limits -2 and 2 with precision 1 give "-2.0
        // channel    2.0".
        const auto label = [](const GaugeOverrides &o, const QString &channel) {
            return QStringLiteral("%1    %2    %3")
                .arg(QString::number(o.minval, 'f', o.precision), channel, QString::number(o.maxval, 'f', o.precision));
        };
        set_axis_labels(label(x_overrides, x_channel), label(y_overrides, y_channel));
        plus_minus = plus_minus || (x_overrides.is_plus_minus_gauge() && y_overrides.is_plus_minus_gauge());
    }
    set_plus_minus_chart(plus_minus);

    QQuickItem *chart = m_chart ? m_chart.data() : this;
    const double w = chart->width(), h = chart->height();
    if (m_grid)
        m_grid->draw(w, h, plus_minus, to_qcolor(ColorScheme::get_medium_background()));
    // On a 600 x 400 chart the shorter side counts: dots are 4 wide and highlights 20.
    m_dot_diameter = DOT_SIZE_PCT * std::min(w, h);
    m_highlight_diameter = HIGHLIGHTED_DOT_SIZE_PCT * std::min(w, h);
    m_x_columns = x_columns;
    m_y_columns = y_columns;
    m_heat_columns = heat_columns;
    // Takes the limits of the last column pair walked above; update_data places live dots with it.
    m_scale = Scale{x_overrides.minval, x_overrides.minmax_range(), y_overrides.minval, y_overrides.minmax_range(), w, h};

    // Columns are paired by position, and the source check in the loop skips a pair that belongs
    // to different laps.
    const qsizetype laps = std::min({x_columns.size(), y_columns.size(), heat_columns.size()});
    for (qsizetype i = 0; i < laps; ++i) {
        const ChannelData &x = *x_columns[i], &y = *y_columns[i];
        const ChannelData *heat = heat_columns[i].get();
        DotRecord record;
        std::size_t n = std::min(x.values.size(), y.values.size());
        if (heat) {
            const GaugeOverrides heat_overrides = select_overrides(*heat, HEAT_SECTION);
            record.heat_min = heat_overrides.minval;
            record.heat_range = heat_overrides.maxval - heat_overrides.minval;
            if (m_legend) {
                m_legend->setProperty("min_value", heat_overrides.minval);
                m_legend->setProperty("max_value", heat_overrides.maxval);
            }
            n = std::min(n, heat->values.size());
        }
        const GaugeOverrides xo = select_overrides(x, X_SECTION), yo = select_overrides(y, Y_SECTION);
        const Scale scale{xo.minval, xo.minmax_range(), yo.minval, yo.minmax_range(), w, h};
        if (x.source != y.source) {
            log_error("ScatterplotGauge: inconsistent source_ref: {} {}", source_text(x), source_text(y));
            continue;
        }
        record.step = thinning_step(x.values.size());
        log_debug("ScatterplotGauge: {} samples; downsampling interval {}", qulonglong(n), record.step);
        const Rgba white{1, 1, 1, 1};
        // With a single lap the colour stands for the channel pair, with several it tells the laps
        // apart; white is used without a colour sequence.
        if (!color_sequence())
            record.color = white;
        else if (simple_view())
            record.color = color_sequence()->get_color(ColorKey::combined({ColorKey(x_channel), ColorKey(y_channel)}));
        else
            record.color = lap_color(x.source.value_or(SourceRef()));
        record.layer = m_dots->add_lap();
        const QList<double> lap_color = with_alpha(record.color, DOT_ALPHA);
        // Steps over raw samples, so with step 3 samples 0, 3, 6 and so on are tried, and one
        // lacking either value leaves no dot.
        for (std::size_t s = 0; s < n; s += std::size_t(record.step)) {
            const auto xv = number_at(x, s), yv = number_at(y, s);
            if (!xv || !yv)
                continue;
            const QList<double> color = heat ? heat_color(heat->values[s].value, record.heat_min, record.heat_range)
                                             : lap_color;
            m_dots->append_dot(record.layer, centre_of(scale, *xv, *yv), m_dot_diameter, color, false);
        }
        // Fully transparent, so the highlight stays invisible in the bottom left corner until
        // update_data_index moves and colours it.
        m_dots->set_highlight(record.layer, QPointF(m_highlight_diameter / 2, h - m_highlight_diameter / 2),
                              m_highlight_diameter, {0, 0, 0, 0});
        m_records.insert(x.source.value_or(SourceRef()), record);
    }
}

void ScatterplotGaugeBase::update_data(const SourceRef &source_ref, int appended_count, int remove_count)
{
    const auto found = m_records.find(source_ref);
    if (found == m_records.end() || m_x_columns.isEmpty() || m_y_columns.isEmpty() || !m_dots)
        return;
    const DotRecord record = *found;
    // Removal comes before appending: remove_front takes the oldest dots, and on a short lap it
    // could otherwise reach those just added.
    if (remove_count > 0 && m_dots->remove_front(record.layer, remove_count) < remove_count)
        log_error("ScatterplotGauge: error removing stale points from dots buffer: {}",
                  QStringLiteral("fewer dots than the %1 to remove").arg(remove_count));

    const qsizetype laps = std::min({m_x_columns.size(), m_y_columns.size(), m_heat_columns.size()});
    for (qsizetype i = 0; i < laps; ++i) {
        const ChannelData &x = *m_x_columns[i], &y = *m_y_columns[i];
        const ChannelData *heat = m_heat_columns[i].get();
        if (x.source != source_ref && y.source != source_ref)
            continue;
        if (x.source != y.source) {
            log_error("ScatterplotGauge: inconsistent source_ref: {} {}", source_text(x), source_text(y));
            continue;
        }
        std::size_t n = std::min(x.values.size(), y.values.size());
        if (heat)
            n = std::min(n, heat->values.size());
        log_debug("ScatterplotGauge: {} samples; downsampling interval {}", qulonglong(n), thinning_step(x.values.size()));
        const QList<double> lap_color = with_alpha(record.color, DOT_ALPHA);
        // Start of the newest samples, kept within the column: of 100 samples with 5 appended it
        // is 95, with 500 appended it is 0, and a negative count gives 100, so nothing is added.
        // Live samples are not thinned.
        const std::size_t first = n - std::min(n, std::size_t(std::max(0, appended_count)));
        for (std::size_t s = first; s < n; ++s) {
            const auto xv = number_at(x, s), yv = number_at(y, s);
            if (!xv || !yv)
                continue;
            const QList<double> color = heat ? heat_color(heat->values[s].value, record.heat_min, record.heat_range)
                                             : lap_color;
            m_dots->append_dot(record.layer, centre_of(m_scale, *xv, *yv), m_dot_diameter, color, true);
        }
    }
}

void ScatterplotGaugeBase::update_data_index(const SourceRef &source_ref, int index)
{
    const auto found = m_records.find(source_ref);
    if (found == m_records.end() || !m_dots || index < 0)
        return;
    const int count = m_dots->dot_count(found->layer);
    if (count == 0)
        return;
    // Converts a sample index to a dot index: with step 3, sample 10 falls on dot 3. The cap keeps
    // an index beyond the drawn dots on the last one.
    const int at = std::min(index / found->step, count - 1);
    // The highlight's lower-left corner a quarter of its size below and left of the dot's.
    const double shift = m_highlight_diameter / 4 - m_dot_diameter / 2;
    const QPointF centre = m_dots->dot(found->layer, at).centre + QPointF(shift, -shift);
    m_dots->set_highlight(found->layer, centre, m_highlight_diameter, HIGHLIGHT_COLOR);
}

} // namespace brimla
