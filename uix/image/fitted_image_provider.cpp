#include "uix/image/fitted_image_provider.h"

#include <QFuture>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace brimla {

namespace {

// The resource file of a qrc: address, or nothing for any other address.
QString resource_path(const QString& url)
{
    const QUrl parsed(url);
    if (parsed.scheme() != QLatin1String("qrc") || parsed.path().isEmpty())
        return {};
    return QLatin1Char(':') + parsed.path();
}

// Decoded in the scene graph's own form (premultiplied 32-bit): scaling and uploading it then
// need no conversion each time.
QImage decode(const QString& path)
{
    QImageReader reader(path);
    QImage picture = reader.read();
    if (!picture.isNull() && picture.hasAlphaChannel())
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

// The decoded pictures, by resource path: each decoded once, by whoever asks first.
class Originals
{
public:
    static Originals& instance()
    {
        static Originals originals;
        return originals;
    }

    void prefetch(const QString& path)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_pictures.contains(path))
            m_pictures.insert(path, QtConcurrent::run(decode, path));
    }

    QImage get(const QString& path)
    {
        QFuture<QImage> picture;
        {
            QMutexLocker lock(&m_mutex);
            auto it = m_pictures.find(path);
            if (it == m_pictures.end())
                it = m_pictures.insert(path, QtConcurrent::run(decode, path));
            picture = *it;
        }
        return picture.result(); // a decode not started yet is run on this thread
    }

private:
    QMutex m_mutex;
    QHash<QString, QFuture<QImage>> m_pictures;
};

} // namespace

FittedImageProvider::FittedImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

void FittedImageProvider::prefetch(const QString& url)
{
    const QString path = resource_path(url);
    if (!path.isEmpty())
        Originals::instance().prefetch(path);
}

QImage FittedImageProvider::requestImage(const QString& id, QSize* size, const QSize& requested_size)
{
    const QString path = resource_path(id);
    QImage picture = path.isEmpty() ? QImage() : Originals::instance().get(path);
    if (size)
        *size = picture.size();
    if (picture.isNull())
        return picture;
    // A side asked as 0 (or less) follows the other; nothing asked, or nothing smaller: as it is.
    QSize bound = requested_size;
    if (bound.width() <= 0 && bound.height() <= 0)
        return picture;
    if (bound.width() <= 0)
        bound.setWidth(picture.width());
    if (bound.height() <= 0)
        bound.setHeight(picture.height());
    const QSize fitted = picture.size().scaled(bound, Qt::KeepAspectRatio);
    if (fitted.width() >= picture.width() || fitted.isEmpty())
        return picture;
    return picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace brimla
