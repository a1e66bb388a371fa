#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// A white picture in a colour: each pixel takes the tint, its alpha the picture's times the
// tint's; scaled to the item.
class TintedImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE set_source NOTIFY source_changed)
    Q_PROPERTY(QColor tint READ tint WRITE set_tint NOTIFY tint_changed)

public:
    explicit TintedImage(QQuickItem *parent = nullptr) : QQuickPaintedItem(parent) {}
    QUrl source() const { return m_source; }
    void set_source(const QUrl &source);
    QColor tint() const { return m_tint; }
    void set_tint(const QColor &tint);
    void paint(QPainter *painter) override;

signals:
    void source_changed();
    void tint_changed();

private:
    void rebuild();

    QUrl m_source;
    QColor m_tint = Qt::white;
    QImage m_image;
    QImage m_tinted;
};

} // namespace brimla
