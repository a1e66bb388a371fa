#pragma once

#include "core/data/channel_data.h"
#include "gauge/base/base_gauge.h"
#include "core/sources/source_ref.h"
#include "core/theme/color_scheme.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brimla {

class Clock;

// The labels of the value table, two per row (name and value), in the order the grid shows
// them: name then value while the table stands left of the marker, value then name right of
// it.
class MarkerCellsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { TextRole = Qt::UserRole + 1, ColorRole, HeavyRole };
    struct Cell
    {
        QString text;
        QColor color;
        bool heavy = false;
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset(QList<Cell> cells);
    void set_cell(int row, const Cell &cell);
    const QList<Cell> &cells() const { return m_cells; }

private:
    QList<Cell> m_cells;
};

// The small translucent table that floats beside a chart's marker and shows, for every lap and
// channel, the value at the marker: one row per (lap, channel), " Speed 3:Car 7" and the value.
// Its look is LineChartMarkerValueView.qml (the grid of LineChartMarkerFieldLabel); the table
// takes the grid's size whenever that changes, and once more 0.5 s after each row added or
// removed (on the clock), when the grid has laid its rows out.
class LineChartMarkerValueViewBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool right_side READ right_side WRITE set_right_side NOTIFY right_side_changed)
    Q_PROPERTY(QAbstractListModel *cells READ cells CONSTANT)
    // The grid of the QML face, whose size the table takes.
    Q_PROPERTY(QQuickItem *grid READ grid WRITE set_grid NOTIFY grid_changed)

public:
    static constexpr double RESIZE_DELAY = 0.5;
    static inline const QString NO_VALUE = QStringLiteral(" ----.-- ");

    explicit LineChartMarkerValueViewBase(QQuickItem *parent = nullptr);
    ~LineChartMarkerValueViewBase() override;

    // A row for the column's lap and channel (a row held already keeps its place).
    void add_marker(const ChannelColumn &column);
    void remove_marker(const QString &channel, const SourceRef &source);
    void update_color(const QString &channel, const SourceRef &source, const Rgba &color);
    // Every row of the lap shows its channel's value at `index`; a lap without rows is ignored.
    // Throws GaugeIndexError (nothing changed) when the index lies past a row's values.
    void update_data_index(const SourceRef &source, int index);

    bool right_side() const { return m_right_side; }
    void set_right_side(bool right);
    QAbstractListModel *cells() const { return m_cells.get(); }
    QQuickItem *grid() const { return m_grid; }
    void set_grid(QQuickItem *grid);

    // --- state, for tests ---
    bool has_row(const QString &channel, const SourceRef &source) const;
    // (name, value) texts of every row, in table order.
    QList<std::pair<QString, QString>> rows() const;
    QColor row_color(const QString &channel, const SourceRef &source) const;
    const QList<MarkerCellsModel::Cell> &shown_cells() const { return m_cells->cells(); }

signals:
    void right_side_changed();
    void grid_changed();

protected:
    // The value text of a row at a sample (index checked by the caller): " {value} ". The time
    // gap's table writes its gap instead.
    virtual QString value_text(const ChannelData &column, int index) const;

private:
    struct Row
    {
        SourceRef source;
        QString channel;
        ChannelColumn column;
        QString value;
        QString name;
        QColor color{255, 255, 255};
    };
    // Rows in table order: grouped by lap in the order the laps came, each lap's rows in the
    // order they were added.
    qsizetype find_row(const QString &channel, const SourceRef &source) const;
    MarkerCellsModel::Cell value_cell(const Row &row) const;
    MarkerCellsModel::Cell name_cell(const Row &row) const;
    int value_cell_index(qsizetype row) const;
    void refill();
    void resize_later();
    void fit_grid();

    QList<Row> m_rows;
    bool m_right_side = false;
    std::unique_ptr<MarkerCellsModel> m_cells;
    QPointer<QQuickItem> m_grid;
    Clock *m_clock;
};

} // namespace brimla
