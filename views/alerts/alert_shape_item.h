#pragma once

#include <QColor>
#include <QList>
#include <QPolygonF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// Draws an alert's shape: the triangle-fan mesh of AlertScreenBase (four numbers per vertex,
// origin bottom left, y up) filled in one colour over the item.
class AlertShape : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> vertices READ vertices WRITE set_vertices NOTIFY vertices_changed)
    Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY color_changed)

public:
    explicit AlertShape(QQuickItem *parent = nullptr);

    QList<double> vertices() const { return m_vertices; }
    void set_vertices(const QList<double> &vertices);
    QColor color() const { return m_color; }
    void set_color(const QColor &color);

    // The mesh's outline in item coordinates (y down) of an item of that height.
    static QPolygonF item_polygon(const QList<double> &vertices, double height);

    void paint(QPainter *painter) override;

signals:
    void vertices_changed();
    void color_changed();

private:
    QList<double> m_vertices;
    QColor m_color;
};

} // namespace brimla
