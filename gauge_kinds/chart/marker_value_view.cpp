/*
 * Keeps the table's rows in m_rows and mirrors them as a flat list of cells, two per row, for the
 * QML grid to show. Adding or removing a row or changing sides rebuilds the whole cell list, while
 * a new colour or value rewrites just the cells it touches. The cell positions depend on
 * m_right_side, so the refill and the single-cell updates have to agree on the order within a row.
 * The item's own size is taken from the grid's implicit size.
 */
#include "gauge_kinds/chart/marker_value_view.h"

#include "core/timing/clock.h"
#include "gauge/base/base_gauge.h"
#include "gauge_kinds/chart/chart_marker.h"

namespace brimla {

// --- the cells ---

int MarkerCellsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_cells.size()); }

QVariant MarkerCellsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_cells.size())
        return {};
    const Cell &cell = m_cells[index.row()];
    switch (role) {
    case TextRole: return cell.text;
    case ColorRole: return cell.color;
    case HeavyRole: return cell.heavy;
    default: return {};
    }
}

QHash<int, QByteArray> MarkerCellsModel::roleNames() const
{
    return {{TextRole, "cell_text"}, {ColorRole, "cell_color"}, {HeavyRole, "cell_heavy"}};
}

void MarkerCellsModel::reset(QList<Cell> cells)
{
    beginResetModel();
    m_cells = std::move(cells);
    endResetModel();
}

void MarkerCellsModel::set_cell(int row, const Cell &cell)
{
    if (row < 0 || row >= m_cells.size())
        return;
    Cell &held = m_cells[row];
    // An unchanged cell sends no signal, so moving the marker between equal values does not make
    // the view update.
    if (held.text == cell.text && held.color == cell.color && held.heavy == cell.heavy)
        return;
    held = cell;
    emit dataChanged(index(row), index(row));
}

// --- the table ---

LineChartMarkerValueViewBase::LineChartMarkerValueViewBase(QQuickItem *parent)
    : QQuickItem(parent), m_cells(std::make_unique<MarkerCellsModel>()), m_clock(Clock::default_clock())
{
}

LineChartMarkerValueViewBase::~LineChartMarkerValueViewBase() = default;

// Channel and source together identify a row; the same channel may appear once for each lap.
// Returns -1 when there is no such row.
qsizetype LineChartMarkerValueViewBase::find_row(const QString &channel, const SourceRef &source) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].source == source && m_rows[i].channel == channel)
            return i;
    return -1;
}

void LineChartMarkerValueViewBase::add_marker(const ChannelColumn &column)
{
    if (!column)
        return;
    // A column without a source is filed under a default SourceRef, and later calls must pass that
    // same value to find its row.
    const SourceRef source = column->source.value_or(SourceRef());
    if (find_row(column->channel, source) >= 0)
        return;
    Row row;
    row.source = source;
    row.channel = column->channel;
    row.column = column;
    row.value = NO_VALUE;
    row.name = QStringLiteral(" %1 %2:%3").arg(column->channel, source.lap().toString(), column->name);
    // After the lap's last row, or at the end for a new lap.
    qsizetype at = m_rows.size();
    // Searching from the back finds the end of the lap's group. With rows A, A, B a new row of A
    // goes in at 2, before B; a row of C finds no match and goes at the end.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (m_rows[i].source == source) {
            at = i + 1;
            break;
        }
    }
    m_rows.insert(at, row);
    // An insertion shifts the cells of all rows after it, so the model is rebuilt rather than
    // patched.
    refill();
    resize_later();
}

void LineChartMarkerValueViewBase::remove_marker(const QString &channel, const SourceRef &source)
{
    const qsizetype i = find_row(channel, source);
    if (i < 0)
        return;
    m_rows.removeAt(i);
    refill();
    resize_later();
}

void LineChartMarkerValueViewBase::update_color(const QString &channel, const SourceRef &source, const Rgba &color)
{
    const qsizetype i = find_row(channel, source);
    if (i < 0)
        return;
    m_rows[i].color = to_qcolor(color);
    const int value_index = value_cell_index(i);
    m_cells->set_cell(value_index, value_cell(m_rows[i]));
    // The name is the value's neighbour within the pair. For row 1, cells 2 and 3 hold name and
    // value on the left side, value and name on the right.
    m_cells->set_cell(m_right_side ? value_index + 1 : value_index - 1, name_cell(m_rows[i]));
}

QString LineChartMarkerValueViewBase::value_text(const ChannelData &column, int index) const
{
    // The index must already lie within the values; update_data_index checks it before calling.
    const ChannelValue &value = column.values[std::size_t(index)];
    if (value.is_empty() || value.is_position())
        return NO_VALUE;
    return QStringLiteral(" %1 ").arg(chart::format_marker_value(value.value));
}

void LineChartMarkerValueViewBase::update_data_index(const SourceRef &source, int index)
{
    // Two passes: all rows of the lap are checked and collected before the first one changes, so
    // an index that is too large for one column throws with the table untouched.
    QList<qsizetype> rows;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (!(m_rows[i].source == source))
            continue;
        const ChannelColumn &column = m_rows[i].column;
        if (index < 0 || !column || std::size_t(index) >= column->values.size())
            throw GaugeIndexError("LineChartMarkerValueView: index past the lap's values");
        rows << i;
    }
    for (qsizetype i : rows) {
        // The text is stored in the row as well as in the cell, so that a later refill can rebuild
        // the cells without knowing the index.
        m_rows[i].value = value_text(*m_rows[i].column, index);
        m_cells->set_cell(value_cell_index(i), value_cell(m_rows[i]));
    }
}

void LineChartMarkerValueViewBase::set_right_side(bool right)
{
    if (m_right_side == right)
        return;
    m_right_side = right;
    emit right_side_changed();
    // The two cells of each row swap places, which moves every cell in the model.
    refill();
}

void LineChartMarkerValueViewBase::set_grid(QQuickItem *grid)
{
    if (m_grid == grid)
        return;
    // Drops the old grid's connections, otherwise its size changes would go on resizing the table.
    if (m_grid)
        disconnect(m_grid, nullptr, this, nullptr);
    m_grid = grid;
    if (grid) {
        // The table follows its grid at once: a value wider than the last one widens it, so no
        // text stands outside it (and, beside the right edge, outside the gauge).
        connect(grid, &QQuickItem::implicitWidthChanged, this, &LineChartMarkerValueViewBase::fit_grid);
        connect(grid, &QQuickItem::implicitHeightChanged, this, &LineChartMarkerValueViewBase::fit_grid);
        // The signals report later changes only, so the present size is taken here.
        fit_grid();
    }
    emit grid_changed();
}

void LineChartMarkerValueViewBase::fit_grid()
{
    // The pointer turns null when the grid is destroyed, and a delayed resize may come after that.
    if (m_grid)
        setSize(QSizeF(m_grid->implicitWidth(), m_grid->implicitHeight()));
}

MarkerCellsModel::Cell LineChartMarkerValueViewBase::value_cell(const Row &row) const { return {row.value, row.color, true}; }
MarkerCellsModel::Cell LineChartMarkerValueViewBase::name_cell(const Row &row) const { return {row.name, row.color, false}; }

int LineChartMarkerValueViewBase::value_cell_index(qsizetype row) const
{
    // Row 2 has its value in cell 4 on the right side and in cell 5 on the left. This must match
    // the order refill writes.
    return int(row * 2 + (m_right_side ? 0 : 1));
}

void LineChartMarkerValueViewBase::refill()
{
    // Every row in stored order: name then value left of the marker, value then name right of it.
    QList<MarkerCellsModel::Cell> cells;
    for (const Row &row : std::as_const(m_rows)) {
        if (m_right_side)
            cells << value_cell(row) << name_cell(row);
        else
            cells << name_cell(row) << value_cell(row);
    }
    m_cells->reset(std::move(cells));
}

void LineChartMarkerValueViewBase::resize_later()
{
    m_clock->schedule(RESIZE_DELAY, this, [this] { fit_grid(); });
}

bool LineChartMarkerValueViewBase::has_row(const QString &channel, const SourceRef &source) const
{
    return find_row(channel, source) >= 0;
}

QList<std::pair<QString, QString>> LineChartMarkerValueViewBase::rows() const
{
    QList<std::pair<QString, QString>> list;
    for (const Row &row : m_rows)
        list << std::make_pair(row.name, row.value);
    return list;
}

QColor LineChartMarkerValueViewBase::row_color(const QString &channel, const SourceRef &source) const
{
    const qsizetype i = find_row(channel, source);
    // An unknown row gives an invalid colour, which differs from the white a new row starts with.
    return i < 0 ? QColor() : m_rows[i].color;
}

} // namespace brimla
