/*
 * Paints the outline of an alert's mesh as one filled polygon, converting its points to item
 * coordinates at paint time. New vertices, a new colour or a new height request a repaint.
 */
#include "views/alerts/alert_shape_item.h"

#include "uix/geometry/geometry.h"

#include <QPainter>

namespace brimla {

AlertShape::AlertShape(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::heightChanged, this, [this]() { update(); });
}

void AlertShape::set_vertices(const QList<double> &vertices)
{
    if (m_vertices == vertices)
        return;
    m_vertices = vertices;
    emit vertices_changed();
    update();
}

void AlertShape::set_color(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit color_changed();
    update();
}

QPolygonF AlertShape::item_polygon(const QList<double> &vertices, double height)
{
    QPolygonF polygon;
    // Takes the first two of every four numbers: a list of 8 gives two points, from indices 0, 1
    // and 4, 5.
    for (qsizetype i = 0; i + 1 < vertices.size(); i += 4)
        polygon << geometry::to_item_point(QPointF(vertices[i], vertices[i + 1]), height);
    return polygon;
}

void AlertShape::paint(QPainter *painter)
{
    const QPolygonF polygon = item_polygon(m_vertices, height());
    // Fewer than three points enclose no area, as with an alert without a shape.
    if (polygon.size() < 3)
        return;
    // A triangle fan of a convex outline covers exactly the polygon.
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    painter->drawPolygon(polygon);
}

} // namespace brimla
