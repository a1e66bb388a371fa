#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brimla {

// The colour bar of a HeatLegend: one line a pixel high per whole pixel row, coloured by the
// heat gradient for its height over the bar's height (blue at the bottom through green and
// yellow to red at the top). It redraws when it moves or changes size and when it is enabled
// again; while disabled it keeps its last drawing. One vertex-coloured mesh on the scene graph.
class HeatLegendBar : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HeatLegendBar(QQuickItem *parent = nullptr);

    // The colour of pixel row i (from the bottom) of a bar `rows` high, and the number of rows
    // drawn in the last drawing (tests).
    static QColor row_color(int i, int rows);
    int drawn_rows() const { return m_drawn_rows; }

protected:
    QSGNode *updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void redraw();

    struct Vertex
    {
        float x, y;
        unsigned char r, g, b, a;
    };
    std::vector<Vertex> m_mesh;
    quint64 m_serial = 1;
    int m_drawn_rows = 0;
};

} // namespace brimla
