/*
 * Turns base64 texts into pictures and back, resamples and tints pictures, and registers font
 * files. A stored text has two base64 layers: remove_outer_layer takes off one and proves the
 * other decodable, which leaves the form decode_image reads. Decoding failures come back as an
 * empty optional, and decode_image can also give a reason. The pixel functions work on
 * premultiplied ARGB32 and return a new image, so their results can be chained. Apart from
 * constants built on first use, the font family cache is the one state that outlives a call.
 */
#include "gauge/base/gauge_images.h"

#include "core/util/logger.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace brimla::gauge_images {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int LOBES = 3;

double sinc(double x)
{
    // At zero the quotient below would be 0/0, a NaN that would spread through the sum of the
    // weights; the limit there is 1.
    if (std::abs(x) < 1e-8)
        return 1.0;
    const double px = PI * x;
    return std::sin(px) / px;
}

double lanczos(double x) { return std::abs(x) < LOBES ? sinc(x) * sinc(x / LOBES) : 0.0; }

// The filter taps of one output coordinate along an axis.
struct Taps
{
    int first = 0;
    std::vector<double> weights;
};

// Needs in and out of at least 1. When shrinking, the kernel is widened by the scale so that every
// source pixel contributes; when enlarging, it keeps its natural width of three pixels a side. For
// in = 100 and out = 50, output 10 has centre 21 and support 6, so it reads pixels 15 to 27, and
// pixel 15 is weighted at (15.5 - 21) / 2 = -2.75.
std::vector<Taps> make_taps(int in, int out)
{
    std::vector<Taps> taps(out);
    const double scale = double(in) / double(out);
    const double support = LOBES * qMax(1.0, scale);
    const double stretch = qMax(1.0, scale);
    for (int o = 0; o < out; ++o) {
        // The halves, here and in the weights, measure from pixel centres; without them the
        // picture would shift.
        const double center = (o + 0.5) * scale;
        const int first = qMax(0, int(std::floor(center - support)));
        const int last = qMin(in - 1, int(std::ceil(center + support)));
        Taps &t = taps[o];
        t.first = first;
        double sum = 0;
        for (int i = first; i <= last; ++i) {
            const double w = lanczos((i + 0.5 - center) / stretch);
            t.weights.push_back(w);
            sum += w;
        }
        // Windows are cut off at the picture's edges and sampled weights rarely add up to 1, so
        // they are normalised to keep flat areas at their brightness.
        if (sum != 0)
            for (double &w : t.weights)
                w /= sum;
    }
    return taps;
}

} // namespace

std::optional<QByteArray> decode_base64(const QString &text, qsizetype max_bytes)
{
    if (text.isEmpty())
        return QByteArray();
    // Four characters carry three bytes; anything longer than the cap allows is refused unread.
    if (text.size() > (max_bytes / 3 + 2) * 4)
        return std::nullopt;
    // Checked before toLatin1, which would replace characters outside Latin-1.
    static const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
    QString compact = text;
    compact.remove(QLatin1Char('\n'));
    compact.remove(QLatin1Char('\r'));
    if (!base64.match(compact).hasMatch())
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(compact.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The length test above is coarse: for max_bytes = 10 it admits 20 characters, which can hold
    // 15 bytes, so the exact cap is applied here.
    if (!decoded || decoded.decoded.size() > max_bytes)
        return std::nullopt;
    return decoded.decoded;
}

std::optional<QString> remove_outer_layer(const QString &stored, qsizetype max_bytes)
{
    // The inner text is itself the payload here, so its cap is the longest text the inner check
    // would accept, not max_bytes.
    const auto inner = decode_base64(stored, (max_bytes / 3 + 2) * 4);
    if (!inner)
        return std::nullopt;
    const QString text = QString::fromLatin1(*inner);
    if (!decode_base64(text, max_bytes))
        return std::nullopt;
    return text;
}

QString add_outer_layer(const QString &encoded) { return QString::fromLatin1(encoded.toLatin1().toBase64()); }

std::optional<QImage> decode_image(const QString &encoded, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<QImage> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (encoded.isEmpty())
        return fail(QStringLiteral("no image"));
    const auto bytes = decode_base64(encoded, MAX_IMAGE_BYTES);
    if (!bytes)
        return fail(QStringLiteral("not base64 of at most %1 bytes").arg(MAX_IMAGE_BYTES));
    // Gauge settings carry PNG pictures only: no other decoder sees a shared preset's bytes.
    static const QByteArray png_signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes->startsWith(png_signature))
        return fail(QStringLiteral("not a PNG picture; gauge settings carry PNG pictures only"));
    QByteArray data = *bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // While detection is on, the format given to the constructor is only tried first and the
    // content may select another decoder.
    reader.setAutoDetectImageFormat(false);
    // In megabytes: four bytes a pixel at 4096 x 4096 make 64, plus one to spare.
    reader.setAllocationLimit(int(4LL * MAX_IMAGE_SIDE * MAX_IMAGE_SIDE / (1024 * 1024)) + 1);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > MAX_IMAGE_SIDE || size.height() > MAX_IMAGE_SIDE))
        return fail(QStringLiteral("a picture of %1 x %2 pixels is too large").arg(size.width()).arg(size.height()));
    QImage image = reader.read();
    if (image.isNull())
        return fail(QStringLiteral("not a picture: %1").arg(reader.errorString()));
    // Covers a reader that could not tell the size in advance, when the earlier test is skipped.
    if (image.width() > MAX_IMAGE_SIDE || image.height() > MAX_IMAGE_SIDE)
        return fail(QStringLiteral("the picture is too large"));
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Filters rows first, then columns, which costs far fewer reads than a two-dimensional window. A
// null image or empty size gives a null image; an equal size returns the converted source
// unfiltered.
QImage lanczos_scaled(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (src.size() == size)
        return src;
    const int sw = src.width(), sh = src.height();
    const int dw = size.width(), dh = size.height();
    const auto htaps = make_taps(sw, dw);
    const auto vtaps = make_taps(sh, dh);

    // Horizontal pass into floats, then vertical into the result.
    std::vector<float> mid(size_t(dw) * size_t(sh) * 4);
    for (int y = 0; y < sh; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < dw; ++x) {
            const Taps &t = htaps[x];
            double a = 0, r = 0, g = 0, b = 0;
            for (size_t i = 0; i < t.weights.size(); ++i) {
                const QRgb p = line[t.first + int(i)];
                const double w = t.weights[i];
                a += w * qAlpha(p);
                r += w * qRed(p);
                g += w * qGreen(p);
                b += w * qBlue(p);
            }
            // Four floats a pixel in the order alpha, red, green, blue, in rows dw wide and sh
            // high. Values stay unrounded and unclamped until the second pass.
            float *out = &mid[(size_t(y) * dw + x) * 4];
            out[0] = float(a), out[1] = float(r), out[2] = float(g), out[3] = float(b);
        }
    }
    QImage dst(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < dh; ++y) {
        const Taps &t = vtaps[y];
        QRgb *line = reinterpret_cast<QRgb *>(dst.scanLine(y));
        for (int x = 0; x < dw; ++x) {
            double a = 0, r = 0, g = 0, b = 0;
            for (size_t i = 0; i < t.weights.size(); ++i) {
                const float *in = &mid[(size_t(t.first + int(i)) * dw + x) * 4];
                const double w = t.weights[i];
                a += w * in[0];
                r += w * in[1];
                g += w * in[2];
                b += w * in[3];
            }
            // The kernel has negative lobes, so sums can fall below 0 or above 255 near sharp
            // edges. Alpha is settled first because it is the upper bound for the colours.
            const int ia = qBound(0, int(std::lround(a)), 255);
            // Premultiplied: no colour component above alpha.
            line[x] = qRgba(qBound(0, int(std::lround(r)), ia), qBound(0, int(std::lround(g)), ia),
                            qBound(0, int(std::lround(b)), ia), ia);
        }
    }
    return dst;
}

// Colours are multiplied by the tint's alpha as well, hence the division by 255 twice, which keeps
// them no greater than the new alpha. Red 128 at alpha 128, tinted with red 255 at alpha 128,
// becomes red 64 at alpha 64.
QImage tinted(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return {};
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int cr = color.red(), cg = color.green(), cb = color.blue(), ca = color.alpha();
    for (int y = 0; y < out.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(qRed(p) * cr * ca / (255 * 255), qGreen(p) * cg * ca / (255 * 255),
                            qBlue(p) * cb * ca / (255 * 255), qAlpha(p) * ca / 255);
        }
    }
    return out;
}

// Yields a single layer, as decode_image expects. An unreadable file is logged and gives the empty
// text, which decode_image reports as no image.
QString encoded_resource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log_error("GaugeImages: Could not read {}", path);
        return QString();
    }
    return QString::fromLatin1(file.readAll().toBase64());
}

bool is_font_digest(const QString &digest)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{32}$"));
    return re.match(digest).hasMatch();
}

// Failures are cached too, as an empty family, so a path is tried once per run and a file later
// replaced at that path is not read again. Of a file with several families, the first is used.
QString font_family_of_file(const QString &path)
{
    static QHash<QString, QString> families;
    const auto it = families.constFind(path);
    if (it != families.constEnd())
        return *it;
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList found = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    const QString family = found.isEmpty() ? QString() : found.first();
    families.insert(path, family);
    return family;
}

} // namespace brimla::gauge_images
