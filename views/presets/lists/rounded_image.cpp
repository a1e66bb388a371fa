/*
 * Loads one picture at a time for a Qt Quick item and paints it with rounded corners over a
 * coloured placeholder. A source change leads to load(), which takes a new generation number,
 * clears the old picture and starts either a network request or a read on the thread pool. Both
 * routes go through decode() and end in set_image(), which accepts a result only if its generation
 * is still the current one. The picture and the generation are touched on the main thread only by
 * loading code; the worker gets copies.
 */
#include "views/presets/lists/rounded_image.h"

#include "core/util/logger.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QRunnable>
#include <QThreadPool>

namespace brimla {

RoundedImage::RoundedImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

RoundedImage::~RoundedImage()
{
    // abort() emits finished at once, so the handler set up in load() still runs here, while the
    // members exist.
    if (m_reply)
        m_reply->abort();
}

void RoundedImage::set_source(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit source_changed();
    // Before the component is complete the address is only stored; componentComplete() then starts
    // a single load with the initial value.
    if (isComponentComplete())
        load();
}

void RoundedImage::set_radius(double radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radius_changed();
    update();
}

void RoundedImage::set_placeholder_color(const QColor &color)
{
    if (m_placeholder_color == color)
        return;
    m_placeholder_color = color;
    emit placeholder_color_changed();
    update();
}

void RoundedImage::set_fill(bool fill)
{
    if (m_fill == fill)
        return;
    m_fill = fill;
    emit fill_changed();
    update();
}

void RoundedImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

QImage RoundedImage::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > MAX_BYTES)
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the header, before pixels are decoded, so an oversized picture costs no
    // large allocation. A side of 4096 passes and 4097 is refused; a format that cannot tell its
    // size in advance is refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MAX_SIDE || size.height() > MAX_SIDE)
        return QImage();
    return reader.read();
}

void RoundedImage::load()
{
    // Raised before anything else, so a result still on its way from an earlier load no longer
    // matches.
    const quint64 generation = ++m_generation;
    if (m_reply) {
        m_reply->abort();
        m_reply = nullptr;
    }
    // Drops the old picture now, so the placeholder shows during the load and stays if any later
    // step fails.
    set_image(QImage(), generation);
    if (m_source.isEmpty() || !m_source.isValid())
        return;

    const QString scheme = m_source.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        QQmlEngine *engine = qmlEngine(this);
        QNetworkAccessManager *network = engine ? engine->networkAccessManager() : nullptr;
        if (!network)
            return;
        QNetworkRequest request(m_source);
        // A redirect elsewhere is not followed: the caller chose the origin.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        QNetworkReply *reply = network->get(request);
        m_reply = reply;
        connect(reply, &QNetworkReply::finished, this, [this, reply, generation] {
            // Scheduled ahead of the error test so that both outcomes release the reply.
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError) {
                log_debug(QStringLiteral("RoundedImage: could not load {}: {}"), reply->url().toString(),
                          reply->errorString());
                return;
            }
            set_image(decode(reply->readAll()), generation);
        });
        return;
    }

    QString path;
    if (m_source.isLocalFile())
        path = m_source.toLocalFile();
    else if (scheme == QLatin1String("qrc"))
        path = QLatin1Char(':') + m_source.path();
    else
        return;
    // Files are read and decoded on a worker; the result comes back on the main loop.
    QPointer<RoundedImage> self(this);
    // The worker only carries the guarded pointer along; it is tested and used on the main loop,
    // since the item may be gone by then. A failed read posts a null image, which leaves the
    // placeholder.
    QThreadPool::globalInstance()->start([self, path, generation] {
        QFile file(path);
        QImage image;
        if (file.open(QIODevice::ReadOnly) && file.size() <= MAX_BYTES)
            image = decode(file.readAll());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, image, generation] {
                if (self)
                    self->set_image(image, generation);
            },
            Qt::QueuedConnection);
    });
}

void RoundedImage::set_image(const QImage &image, quint64 generation)
{
    if (generation != m_generation)
        return; // a picture of an earlier source
    // The signal marks a change between having a picture and having none, so replacing a loaded
    // picture gives two: one when load() clears it, one when the new picture arrives.
    const bool was_loaded = loaded();
    m_image = image;
    if (was_loaded != loaded())
        emit loaded_changed();
    update();
}

void RoundedImage::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = boundingRect();
    if (m_placeholder_color.alpha() > 0) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_placeholder_color);
        painter->drawRoundedRect(box, m_radius, m_radius);
    }
    if (m_image.isNull() || box.isEmpty())
        return;
    const QSizeF picture = m_image.size();
    QRectF target, source(QPointF(0, 0), picture);
    if (m_fill) {
        // The largest part of the picture with the item's proportions, taken from the middle. A
        // 400x200 picture in a 100x100 item gives a 200x200 cut starting at x = 100.
        const QSizeF cut = box.size().scaled(picture, Qt::KeepAspectRatio);
        source = QRectF(QPointF((picture.width() - cut.width()) / 2, (picture.height() - cut.height()) / 2), cut);
        target = box;
    } else {
        // The whole picture at the largest size that fits: 400x200 in a 100x100 item becomes
        // 100x50, placed 25 below the top.
        const QSizeF fitted = picture.scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(box.x() + (box.width() - fitted.width()) / 2, box.y() + (box.height() - fitted.height()) / 2),
                        fitted);
    }
    QPainterPath clip;
    // The clip follows the picture's rectangle, not the item's, so a picture narrower or lower
    // than the item still gets round corners.
    clip.addRoundedRect(target, m_radius, m_radius);
    painter->setClipPath(clip);
    painter->drawImage(target, m_image, source);
}

} // namespace brimla
