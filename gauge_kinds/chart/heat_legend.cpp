/*
 * Turns the bar into a triangle mesh on the item's side and hands it to the scene graph when it
 * has changed. A change of geometry or of the enabled state calls redraw, which refills m_mesh,
 * raises m_serial and asks for a repaint. updatePaintNode compares that serial with the one its
 * node last copied and uploads the vertices only when they differ.
 */
#include "gauge_kinds/chart/heat_legend.h"

#include "uix/color/color_gradients.h"
#include "uix/geometry/geometry.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <cmath>
#include <cstring>

namespace brimla {

namespace {

struct MeshNode : QSGGeometryNode
{
    // Starts below the item's first serial of 1, so a new node takes the mesh on its first pass.
    quint64 serial = 0;
};

} // namespace

HeatLegendBar::HeatLegendBar(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

QColor HeatLegendBar::row_color(int i, int rows)
{
    // With 4 rows the fractions are 0, 0.25, 0.5 and 0.75; the top row stays just short of 1. The
    // test for zero rows avoids a division by zero.
    const Rgba c = HeatColorGradient().get_color_value(rows > 0 ? double(i) / rows : 0.0);
    return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]), 1.0f);
}

void HeatLegendBar::redraw()
{
    if (!isEnabled())
        return; // the last drawing stays
    m_mesh.clear();
    // Only whole rows count: a height of 10.7 gives 10 rows, a negative one gives none.
    const int rows = std::max(0, int(std::floor(height())));
    const double w = width();
    for (int i = 0; i < rows; ++i) {
        const QColor c = row_color(i, rows);
        const QRectF r = geometry::to_item_rect(QRectF(0, i, w, 1), height());
        const Vertex v{0, 0, (unsigned char)c.red(), (unsigned char)c.green(), (unsigned char)c.blue(), 255};
        // Two triangles per row, six vertices without an index buffer, sharing the diagonal from
        // bottom left to top right.
        for (const QPointF &p : {r.topLeft(), r.bottomLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), r.topRight()}) {
            Vertex at = v;
            at.x = float(p.x());
            at.y = float(p.y());
            m_mesh.push_back(at);
        }
    }
    m_drawn_rows = rows;
    ++m_serial;
    update();
}

void HeatLegendBar::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    if (new_geometry != old_geometry)
        redraw();
}

void HeatLegendBar::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // Also reported on disabling; redraw then returns early and the old mesh stays.
    if (change == ItemEnabledHasChanged)
        redraw();
}

QSGNode *HeatLegendBar::updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *)
{
    auto *node = static_cast<MeshNode *>(old_node);
    if (!node) {
        node = new MeshNode;
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    if (node->serial != m_serial) {
        node->serial = m_serial;
        QSGGeometry *g = node->geometry();
        // Must come before vertexData is read, as allocating can replace the buffer.
        g->allocate(int(m_mesh.size()));
        static_assert(sizeof(Vertex) == sizeof(QSGGeometry::ColoredPoint2D));
        if (!m_mesh.empty())
            std::memcpy(g->vertexData(), m_mesh.data(), m_mesh.size() * sizeof(Vertex));
        node->markDirty(QSGNode::DirtyGeometry);
    }
    return node;
}

} // namespace brimla
