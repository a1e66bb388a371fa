/*
 * Turns a picture file or a widget's picture into the scaled JPEG of a preset, and builds the name
 * it is uploaded under. read_picture_file checks the bounds before it decodes; preview_of then
 * picks the height that keeps the proportions and calls lanczos_resize, which filters along the
 * rows first and the columns second. jpeg_bytes encodes the result. The functions share no state,
 * so each depends on its arguments alone.
 */
#include "views/presets/save/preset_preview.h"

#include "core/util/logger.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <vector>

namespace brimla::preset_preview {

namespace {

double sinc(double x)
{
    // The limit at zero is 1; the formula below would divide zero by zero there.
    if (x == 0.0)
        return 1.0;
    x *= M_PI;
    return std::sin(x) / x;
}

// A sinc windowed by a wider sinc, cut to zero from a distance of 3 on. It is negative in places,
// which sharpens edges but lets sums leave the channel range.
double lanczos3(double x)
{
    x = std::fabs(x);
    return x < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
}

// The input samples that make up one output sample: weights[k] belongs to input index first + k.
struct Taps
{
    int first = 0;
    std::vector<float> weights;
};

// The source samples and weights of each output sample along one axis.
std::vector<Taps> taps_for(int in, int out)
{
    const double scale = double(in) / double(out);
    // When shrinking, the filter widens with the scale so that every input sample counts; when
    // enlarging it keeps its normal width. From 2000 to 1000 the scale is 2 and the support 6:
    // output 0 has its centre at 1.0 and takes the inputs 0 to 7, those below 0 being cut off.
    const double stretch = std::max(scale, 1.0);
    const double support = 3.0 * stretch;
    std::vector<Taps> taps(static_cast<size_t>(out));
    for (int o = 0; o < out; ++o) {
        const double centre = (o + 0.5) * scale;
        const int lo = std::max(0, int(std::floor(centre - support)));
        const int hi = std::min(in - 1, int(std::ceil(centre + support)));
        Taps &t = taps[size_t(o)];
        t.first = lo;
        double sum = 0.0;
        for (int i = lo; i <= hi; ++i) {
            const double w = lanczos3((i + 0.5 - centre) / stretch);
            t.weights.push_back(float(w));
            sum += w;
        }
        // Brings the weights to a sum of 1. Without it, areas of one colour would change in
        // brightness, most visibly at the borders, where part of the filter is cut off.
        if (sum != 0.0) {
            for (float &w : t.weights)
                w = float(w / sum);
        }
    }
    return taps;
}

// The clamp comes before the narrowing: 260.4 becomes 255, where a bare cast of 260 would wrap
// round to 4.
uchar to_channel(float v)
{
    return uchar(std::clamp(int(std::lround(v)), 0, 255));
}

// The colour channels of every pixel as they stand, alpha dropped.
QImage without_alpha(const QImage &picture)
{
    if (picture.format() == QImage::Format_RGB888)
        return picture;
    // This format stores colours not multiplied by alpha, so a half transparent red pixel keeps
    // its full red instead of being darkened.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QImage rgb(argb.size(), QImage::Format_RGB888);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *out = rgb.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            out[3 * x] = uchar(qRed(in[x]));
            out[3 * x + 1] = uchar(qGreen(in[x]));
            out[3 * x + 2] = uchar(qBlue(in[x]));
        }
    }
    return rgb;
}

} // namespace

QImage lanczos_resize(const QImage &picture, QSize size)
{
    if (picture.isNull() || size.isEmpty())
        return QImage();
    const QImage source = without_alpha(picture);
    const int in_w = source.width();
    const int in_h = source.height();
    const int out_w = size.width();
    const int out_h = size.height();

    const std::vector<Taps> across = taps_for(in_w, out_w);
    // Holds the first pass, already at the new width but still at the old height. The values stay
    // unrounded and unclamped so that rounding happens once, at the end. The size_t casts keep the
    // product from overflowing an int.
    std::vector<float> rows(size_t(out_w) * size_t(in_h) * 3);
    for (int y = 0; y < in_h; ++y) {
        const uchar *line = source.constScanLine(y);
        float *out = rows.data() + size_t(y) * size_t(out_w) * 3;
        for (int x = 0; x < out_w; ++x) {
            const Taps &t = across[size_t(x)];
            float r = 0, g = 0, b = 0;
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const uchar *p = line + 3 * (t.first + int(k));
                r += t.weights[k] * p[0];
                g += t.weights[k] * p[1];
                b += t.weights[k] * p[2];
            }
            out[3 * x] = r;
            out[3 * x + 1] = g;
            out[3 * x + 2] = b;
        }
    }

    const std::vector<Taps> down = taps_for(in_h, out_h);
    QImage result(out_w, out_h, QImage::Format_RGB888);
    for (int y = 0; y < out_h; ++y) {
        const Taps &t = down[size_t(y)];
        uchar *out = result.scanLine(y);
        for (int x = 0; x < out_w; ++x) {
            float r = 0, g = 0, b = 0;
            for (size_t k = 0; k < t.weights.size(); ++k) {
                // Steps down one column of the first pass: a whole row of out_w * 3 floats for
                // each k.
                const float *p = rows.data() + (size_t(t.first) + k) * size_t(out_w) * 3 + size_t(3 * x);
                r += t.weights[k] * p[0];
                g += t.weights[k] * p[1];
                b += t.weights[k] * p[2];
            }
            out[3 * x] = to_channel(r);
            out[3 * x + 1] = to_channel(g);
            out[3 * x + 2] = to_channel(b);
        }
    }
    return result;
}

int preview_height(QSize picture_size)
{
    if (picture_size.width() <= 0 || picture_size.height() <= 0)
        return 0;
    // At a width of 1000, a picture of 1600 x 900 gives 562.5, cut to 562. One of 5000 x 2 gives
    // 0.4, cut to 0 and raised to 1 below, as a height of 0 would make the resize return a null
    // image.
    const double h = std::floor(double(PREVIEW_IMAGE_WIDTH) / picture_size.width() * picture_size.height());
    // A sliver of a picture would make a preview of unbounded height: it is cut at the bound.
    return std::max(1, int(std::min(h, double(MAX_PICTURE_SIDE))));
}

QImage preview_of(const QImage &picture, const QString &log_class)
{
    if (picture.isNull())
        return QImage();
    const int w = picture.width();
    const int h = picture.height();
    log_info(log_class + QStringLiteral(": Original widget size: {}, {}, {}"), w, h, double(w) / double(h));
    return lanczos_resize(picture, QSize(PREVIEW_IMAGE_WIDTH, preview_height(picture.size())));
}

QByteArray jpeg_bytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", PREVIEW_IMAGE_QUALITY);
    return bytes;
}

QString preview_file_name(const QString &mapping_type, const QString &user_id, qint64 msecs_since_epoch)
{
    // The milliseconds are padded to three digits: 1700000000045 gives "1700000000.045", where an
    // unpadded 45 would read as a larger fraction.
    const QString seconds = QStringLiteral("%1.%2")
                                .arg(msecs_since_epoch / 1000)
                                .arg(msecs_since_epoch % 1000, 3, 10, QLatin1Char('0'));
    // One call fills all three places, so a percent sign with a digit inside the mapping type or
    // user id is not taken for a place marker.
    return QStringLiteral("preset_%1_%2_%3.jpg").arg(mapping_type, user_id, seconds);
}

QString file_extension(const QString &path)
{
    // Only the last part of the path is searched, so a dot in a folder name does not count:
    // "a.b/picture" has no extension, "photo.old.JPG" gives "jpg".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool is_accepted_picture(const QString &path)
{
    const QString extension = file_extension(path);
    return extension == QLatin1String("png") || extension == QLatin1String("jpg") || extension == QLatin1String("jpeg");
}

// Gives either a picture with an empty error text or a null picture with the reason. The checks
// run from cheap to costly, so an oversized file is turned away before its pixels are decoded.
ReadPicture read_picture_file(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return {QImage(), QStringLiteral("cannot read the file")};
    if (info.size() > MAX_PICTURE_FILE_BYTES)
        return {QImage(), QStringLiteral("the file is larger than %1 bytes").arg(MAX_PICTURE_FILE_BYTES)};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Asks for the size without decoding the picture; a format that cannot tell it is refused
    // here. It is the size before any rotation by the auto transform, which does not matter to the
    // bounds, as they treat both sides alike.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {QImage(), reader.errorString()};
    if (size.width() > MAX_PICTURE_SIDE || size.height() > MAX_PICTURE_SIDE
        || qint64(size.width()) * size.height() > MAX_PICTURE_PIXELS)
        return {QImage(), QStringLiteral("the picture of %1 x %2 pixels is too large").arg(size.width()).arg(size.height())};
    QImage image = reader.read();
    if (image.isNull())
        return {QImage(), reader.errorString()};
    return {image.convertToFormat(QImage::Format_ARGB32), QString()};
}

} // namespace brimla::preset_preview
