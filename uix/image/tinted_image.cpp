/*
 * Loads a picture and keeps a recoloured copy of it for painting. Both setters end in rebuild,
 * which derives the copy from the untouched loaded image, so a new tint needs no second read of
 * the file. The paint method then scales the copy onto the item.
 */
#include "uix/image/tinted_image.h"

#include "core/util/logger.h"

#include <QPainter>

namespace brimla {

void TintedImage::set_source(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    // QImage opens resources by a colon path, not by a URL: qrc:/a/b.png becomes :/a/b.png.
    const QString path = source.scheme() == QLatin1String("qrc") ? QStringLiteral(":") + source.path()
                                                                  : source.toLocalFile();
    m_image = QImage(path);
    if (m_image.isNull())
        log_warning("TintedImage: cannot read {}", source.toString());
    rebuild();
    emit source_changed();
}

void TintedImage::set_tint(const QColor &tint)
{
    if (m_tint == tint)
        return;
    m_tint = tint;
    rebuild();
    emit tint_changed();
}

void TintedImage::rebuild()
{
    m_tinted = QImage();
    if (!m_image.isNull()) {
        // The target needs an alpha channel, as SourceIn multiplies the tint by it.
        m_tinted = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&m_tinted);
        // The picture's alpha times the tint (the picture is white: its colour is the tint's).
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(m_tinted.rect(), m_tint);
        p.end();
    }
    update();
}

void TintedImage::paint(QPainter *painter)
{
    if (m_tinted.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), m_tinted);
}

} // namespace brimla
