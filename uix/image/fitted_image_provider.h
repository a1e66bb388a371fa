#pragma once

#include <QQuickImageProvider>
#include <QString>

namespace brimla {

// Pictures of the application's resources, decoded once and handed out at each size asked:
// "image://fitted/qrc:/path/picture.png" is the picture, smoothly scaled down to fit the
// requested size with its aspect kept (as an Image with PreserveAspectFit shows it), or as
// it is when no size is asked or the size asked is not smaller. An Image that decodes at the
// size it is shown at asks again at every size its layout passes through; the file is read
// and decoded only the first time.
//
// Only pictures in the resources (qrc:) are served; any other id gives no picture.
class FittedImageProvider : public QQuickImageProvider
{
public:
    static constexpr const char* NAME = "fitted";

    FittedImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requested_size) override;

    // Starts decoding the picture `url` (a qrc: address) on a worker thread, so that its first
    // request finds it decoded. Safe to call more than once and from any thread.
    static void prefetch(const QString& url);
};

} // namespace brimla
