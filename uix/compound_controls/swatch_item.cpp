/*
 * Draws a colour or texture swatch in one of three shapes. The functions in the swatch namespace
 * compute the geometry with y pointing up; shape() picks one by kind, and paint() converts the
 * result to item coordinates just before drawing. Each property setter schedules a repaint, and
 * the geometry is computed anew from the item's size on every paint, so no shape is cached.
 */
#include "uix/compound_controls/swatch_item.h"

#include "uix/geometry/geometry.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace brimla::uix::swatch {

using geometry::dp;

Shape selector_circle(double width, double /*height*/)
{
    // With a width of 200 dp the circle spans 155 to 190 across and 5 to 40 up, with a radius of
    // 17.5.
    const QRectF rect(width - dp(45), dp(5), dp(35), dp(35));
    return {rect, rect.width() / 2,
            QLineF(QPointF(width - dp(40), dp(10)), QPointF(width - dp(15), dp(35)))};
}

Shape icon_circle(double width, double height)
{
    // A row lower than 10 dp gives an empty circle instead of a negative size.
    const double side = std::max(0.0, height - dp(10));
    const QRectF rect((width - side) / 2, (height - side) / 2, side, side);
    // With y upward, bottomLeft() is the upper left corner, so this line falls from upper left to
    // lower right of the bounding box.
    return {rect, side / 2, QLineF(rect.bottomLeft(), rect.topRight())};
}

Shape preview_square(double width, double height)
{
    // An item of 100 x 60 gives a side of 51.6, placed at (24.2, 4.2).
    const double side = 0.86 * std::min(width, height);
    const QRectF rect((width - side) / 2, (height - side) / 2, side, side);
    // In upward coordinates rect.top() is the bottom edge.
    return {rect, dp(10),
            QLineF(QPointF(rect.left() + dp(3), rect.top() + dp(3)),
                   QPointF(rect.right() - dp(3), rect.bottom() - dp(3)))};
}

}  // namespace brimla::uix::swatch

namespace brimla::uix {

SwatchItem::SwatchItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SwatchItem::set_kind(const QString& kind)
{
    // Returning on an equal value avoids a needless signal and repaint and stops two-way bindings
    // from looping; the other setters do the same.
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kind_changed();
    update();
}

void SwatchItem::set_fill_color(const QColor& color)
{
    if (color == m_fill_color)
        return;
    m_fill_color = color;
    emit fill_color_changed();
    update();
}

void SwatchItem::set_texture(Texture* texture)
{
    if (texture == m_texture)
        return;
    m_texture = texture;
    emit texture_changed();
    update();
}

void SwatchItem::set_marked(bool marked)
{
    if (marked == m_marked)
        return;
    m_marked = marked;
    emit marked_changed();
    update();
}

void SwatchItem::set_mark_color(const QColor& color)
{
    if (color == m_mark_color)
        return;
    m_mark_color = color;
    emit mark_color_changed();
    update();
}

swatch::Shape SwatchItem::shape() const
{
    if (m_kind == QLatin1String("icon"))
        return swatch::icon_circle(width(), height());
    if (m_kind == QLatin1String("preview"))
        return swatch::preview_square(width(), height());
    // Any other kind text falls back to the selector circle.
    return swatch::selector_circle(width(), height());
}

void SwatchItem::paint(QPainter* painter)
{
    const swatch::Shape s = shape();
    const double h = height();
    const QRectF rect = geometry::to_item_rect(s.rect, h);
    QPainterPath outline;
    // A radius of half the side turns the rounded rectangle into a circle, so one path serves all
    // the shapes.
    outline.addRoundedRect(rect, s.radius, s.radius);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // m_texture is a QPointer and turns null when the texture is destroyed; the fill colour is
    // then used.
    if (m_texture && !m_texture->screen_image().isNull()) {
        painter->save();
        // The clip must end before the mark is drawn, or the outer half of the outline's stroke
        // would be cut off.
        painter->setClipPath(outline);
        painter->drawImage(rect, m_texture->screen_image());
        painter->restore();
    } else {
        painter->fillPath(outline, m_fill_color);
    }
    if (m_marked) {
        painter->setPen(QPen(m_mark_color, geometry::dp(1.5)));
        // drawPath also fills with the current brush, which would cover the swatch.
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(outline);
        painter->drawLine(QLineF(geometry::to_item_point(s.diagonal.p1(), h),
                                 geometry::to_item_point(s.diagonal.p2(), h)));
    }
}

}  // namespace brimla::uix
