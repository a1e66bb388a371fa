/*
 * Checks a chosen picture on the calling thread, then decodes, shrinks and encodes it on a worker
 * thread and reports the outcome by signals. pick refuses a bad file at once, or starts a worker
 * running encode_file; the worker touches no members and queues finish back to the picker's own
 * thread. The busy count and the generation number are therefore used without a lock. The
 * generation number decides whether a result still matters, and the folder is remembered only
 * after a picture has been encoded.
 */
#include "app/profile/picture_picker.h"

#include "core/settings/system_settings.h"
#include "core/settings/user_prefs.h"
#include "core/util/logger.h"
#include "gauge/base/gauge_images.h"
#include "uix/popup/toasts.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStandardPaths>

#include <cmath>

namespace brimla {

namespace {

const QString PREFS_SECTION = QStringLiteral("user_prefs");
const QString IMPORT_PATH_KEY = QStringLiteral("import_file_path");

// The smaller of the two ratios makes both sides fit: 4000 x 3000 in a 200 x 200 box gives a scale
// of 0.05, hence 200 x 150. A very thin picture would round to nothing, so each side is at least
// 1: 10000 x 10 in 100 x 100 gives 100 x 1. The division needs non-empty sizes, which encode_file
// ensures.
QSize fitted(QSize size, QSize box)
{
    if (size.width() <= box.width() && size.height() <= box.height())
        return size;
    const double scale = std::min(double(box.width()) / size.width(), double(box.height()) / size.height());
    return {std::max(1, int(std::lround(size.width() * scale))), std::max(1, int(std::lround(size.height() * scale)))};
}

} // namespace

PicturePicker::PicturePicker(QObject *parent) : QObject(parent) {}

// Waits for the encodings still running, since workers use the picker's address and destroying a
// joinable std::thread terminates the program. Closing can thus take as long as the rest of an
// encoding.
PicturePicker::~PicturePicker()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(m_workers_mutex);
        workers.swap(m_workers);
    }
    for (std::thread &worker : workers)
        if (worker.joinable())
            worker.join();
}

void PicturePicker::set_settings(SystemSettings *settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    emit settings_changed();
}

QString PicturePicker::extension_of(const QString &base_name)
{
    const qsizetype dot = base_name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : base_name.mid(dot + 1).toLower();
}

QString PicturePicker::check_file(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("The picture could not be found");
    static const QStringList accepted{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")};
    if (!accepted.contains(extension_of(info.fileName())))
        return QStringLiteral("Only PNG and JPEG pictures can be used");
    if (double(info.size()) / 1048576.0 > MAX_FILE_SIZE)
        return QStringLiteral("Image size is too large, maximum should be %1MB").arg(MAX_FILE_SIZE);
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return QStringLiteral("The picture could not be read");
    // The side limit alone would admit 16384 x 16384. The pixel limit stops at 67108864 pixels,
    // for instance 16384 x 4096 or 8192 x 8192, which both still pass.
    if (size.width() > MAX_SIDE || size.height() > MAX_SIDE || qint64(size.width()) * size.height() > MAX_PIXELS)
        return QStringLiteral("Image dimensions are too large, at most %1 x %1 pixels").arg(MAX_SIDE);
    return {};
}

QString PicturePicker::encode_file(const QString &path, QSize box)
{
    // Checked again even after pick has done so, because this can be called directly and the file
    // may change before the worker reaches it.
    if (!check_file(path).isEmpty() || box.isEmpty())
        return {};
    // MAX_PIXELS at 4 bytes a pixel comes to 256 MB, so the limit set below is 257.
    QImageReader reader(path);
    // The limit Qt applies on its own is lower than ours for large but allowed pictures.
    reader.setAllocationLimit(int(MAX_PIXELS * 4 / (1024 * 1024)) + 1);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // The alpha channel goes; the picture is then shrunk to fit its box.
    image = image.convertToFormat(QImage::Format_RGB32);
    const QSize target = fitted(image.size(), box);
    if (target != image.size()) {
        // A fast integer reduction first, never below twice the target.
        const int factor = std::min(image.width() / (2 * target.width()), image.height() / (2 * target.height()));
        // From 4000 x 3000 to 200 x 150 the factor is 10, and Lanczos then works on 400 x 300
        // only. For a picture less than twice the target the factor is 0, so this test also
        // prevents a division by zero.
        if (factor >= 2)
            image = image.scaled(image.width() / factor, image.height() / factor, Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        image = gauge_images::lanczos_scaled(image, target).convertToFormat(QImage::Format_RGB32);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "JPG", THUMBNAIL_QUALITY))
        return {};
    return QString::fromLatin1(jpeg.toBase64());
}

QString PicturePicker::import_folder() const
{
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!m_settings || !m_settings->userPrefs())
        return fallback;
    return m_settings->userPrefs()->get_pref(PREFS_SECTION, IMPORT_PATH_KEY, fallback);
}

void PicturePicker::pick(const QStringList &paths, const QString &kind, int box_width, int box_height)
{
    if (paths.isEmpty() || paths.first().isEmpty())
        return;
    const QString path = paths.first();
    const QString refusal = check_file(path);
    if (!refusal.isEmpty()) {
        log_warning("PicturePicker: refused {}: {}", path, refusal);
        toast(refusal);
        emit refused(kind, refusal);
        return;
    }
    // A new number makes the result of each earlier pick stale; finish compares it. The earlier
    // worker still runs to its end, as nothing interrupts it.
    const quint64 generation = ++m_generation;
    // A count, not a flag: with two encodings under way, busy stays true until both have come
    // back.
    ++m_busy;
    emit busy_changed();
    const QSize box(box_width, box_height);
    std::lock_guard<std::mutex> guard(m_workers_mutex);
    m_workers.emplace_back([this, generation, kind, path, box] {
        const QString encoded = encode_file(path, box);
        // Handed to the main loop; dropped there when the picker has gone.
        QMetaObject::invokeMethod(this, [this, generation, kind, path, encoded] { finish(generation, kind, path, encoded); },
                                  Qt::QueuedConnection);
    });
}

void PicturePicker::finish(quint64 generation, const QString &kind, const QString &path, const QString &encoded)
{
    // Counted down before the generation test, so a replaced encoding is also taken off; otherwise
    // busy would stay true for good.
    --m_busy;
    emit busy_changed();
    if (generation != m_generation)
        return;
    if (encoded.isEmpty()) {
        const QString message = QStringLiteral("The picture could not be read");
        toast(message);
        emit refused(kind, message);
        return;
    }
    if (m_settings && m_settings->userPrefs())
        m_settings->userPrefs()->set_pref(PREFS_SECTION, IMPORT_PATH_KEY, QFileInfo(path).absolutePath());
    emit picked(kind, path, QFileInfo(path).fileName(), encoded);
}

} // namespace brimla
