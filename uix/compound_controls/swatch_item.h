#pragma once
// The swatches of the visual-settings rows and the colour picker: a circle at the right end of
// a selector row, a centred circle of a texture row, the picker's rounded preview square; filled
// with a colour or a texture, with a "transparent" mark (outline and diagonal) on request.
#include "uix/compound_controls/texture.h"

#include <QColor>
#include <QLineF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace brimla::uix::swatch {

// Geometry with the origin at the bottom left, y upward (geometry::to_item_rect converts).
struct Shape
{
    QRectF rect;      // the circle's bounding box or the square
    double radius;    // corner radius; half the side for a circle
    QLineF diagonal;  // the transparent mark's line
};
// A selector row (width x height): a 35 dp circle whose left edge is 45 dp from the right and 5 dp
// above the bottom; the diagonal from (width - 40, 10) to (width - 15, 35).
Shape selector_circle(double width, double height);
// A list row: a circle of the row's height less 10 dp, centred.
Shape icon_circle(double width, double height);
// The picker's preview: a square of 0.86 of the smaller side, centred, 10 dp corners; the diagonal
// from 3 dp inside its bottom-left corner to 3 dp inside its top-right corner.
Shape preview_square(double width, double height);

}  // namespace brimla::uix::swatch

namespace brimla::uix {

class SwatchItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // "selector", "icon" or "preview"
    Q_PROPERTY(QString kind READ kind WRITE set_kind NOTIFY kind_changed)
    Q_PROPERTY(QColor fill_color READ fill_color WRITE set_fill_color NOTIFY fill_color_changed)
    // Drawn instead of the colour when set.
    Q_PROPERTY(brimla::uix::Texture* texture READ texture WRITE set_texture NOTIFY texture_changed)
    Q_PROPERTY(bool marked READ marked WRITE set_marked NOTIFY marked_changed)
    Q_PROPERTY(QColor mark_color READ mark_color WRITE set_mark_color NOTIFY mark_color_changed)

public:
    explicit SwatchItem(QQuickItem* parent = nullptr);

    QString kind() const { return m_kind; }
    void set_kind(const QString& kind);
    QColor fill_color() const { return m_fill_color; }
    void set_fill_color(const QColor& color);
    Texture* texture() const { return m_texture; }
    void set_texture(Texture* texture);
    bool marked() const { return m_marked; }
    void set_marked(bool marked);
    QColor mark_color() const { return m_mark_color; }
    void set_mark_color(const QColor& color);

    swatch::Shape shape() const;
    void paint(QPainter* painter) override;

signals:
    void kind_changed();
    void fill_color_changed();
    void texture_changed();
    void marked_changed();
    void mark_color_changed();

private:
    QString m_kind = QStringLiteral("selector");
    QColor m_fill_color;
    QPointer<Texture> m_texture;
    bool m_marked = false;
    QColor m_mark_color;
};

}  // namespace brimla::uix
