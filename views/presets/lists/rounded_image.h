#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QNetworkReply;

namespace brimla {

// A picture loaded in the background from a file, a resource or a web address, fitted inside
// the item (aspect kept, centred) and clipped to a rounded rectangle of `radius`, over a
// rounded placeholder in `placeholder_color` that fills the item. An empty or unreadable source
// leaves the placeholder alone. Callers decide which addresses may be loaded
// (PresetViewRules.image_source); `fill` crops to cover the item instead of fitting inside it.
class RoundedImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE set_source NOTIFY source_changed)
    Q_PROPERTY(double radius READ radius WRITE set_radius NOTIFY radius_changed)
    Q_PROPERTY(QColor placeholder_color READ placeholder_color WRITE set_placeholder_color NOTIFY placeholder_color_changed)
    Q_PROPERTY(bool fill READ fill WRITE set_fill NOTIFY fill_changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loaded_changed)

public:
    // Pictures larger than this on a side are refused (a preview is at most a few hundred pixels).
    static constexpr int MAX_SIDE = 4096;
    static constexpr qint64 MAX_BYTES = 16 * 1024 * 1024;

    explicit RoundedImage(QQuickItem *parent = nullptr);
    ~RoundedImage() override;

    QUrl source() const { return m_source; }
    void set_source(const QUrl &source);
    double radius() const { return m_radius; }
    void set_radius(double radius);
    QColor placeholder_color() const { return m_placeholder_color; }
    void set_placeholder_color(const QColor &color);
    bool fill() const { return m_fill; }
    void set_fill(bool fill);
    bool loaded() const { return !m_image.isNull(); }

    void paint(QPainter *painter) override;

    // Decodes a picture with the size limits above; a null image when refused.
    static QImage decode(const QByteArray &bytes);

signals:
    void source_changed();
    void radius_changed();
    void placeholder_color_changed();
    void fill_changed();
    void loaded_changed();

protected:
    void componentComplete() override;

private:
    void load();
    void set_image(const QImage &image, quint64 generation);

    QUrl m_source;
    double m_radius = 10;
    QColor m_placeholder_color = Qt::transparent;
    bool m_fill = false;
    QImage m_image;
    quint64 m_generation = 0;
    QPointer<QNetworkReply> m_reply;
};

} // namespace brimla
