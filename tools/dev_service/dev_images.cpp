/*
 * Draws placeholder pictures pixel by pixel in memory, writes them as PNG and recognises image
 * formats by their first bytes. avatar_png and picture_png follow the same path: a colour from a
 * hash of the key, a Canvas filled through blend(), the initials drawn on top, then encode_png.
 * That function builds the PNG chunks itself, with qCompress for the pixel data and crc32 for the
 * checksums. The only state kept between calls is the constant font table.
 */
#include "tools/dev_service/dev_images.h"

#include "tools/dev_service/lap_stream.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace brimla::dev {

namespace {

// A 5 x 7 pixel font of capitals and digits: one byte a row, the low five bits left to right.
const QHash<QChar, std::array<quint8, 7>> &glyphs()
{
    // Built once, on the first call. Looking up a character that is not in the table with value()
    // gives an array of zeros, so such a character is drawn as a blank of normal width.
    static const QHash<QChar, std::array<quint8, 7>> font{
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
        {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
        {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
        {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
        {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
        {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
        {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
        {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
        {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    };
    return font;
}

// Channels run from 0 to 1. Canvas::blend clamps the mixed value before it turns it into a byte.
struct Rgb
{
    double r, g, b;
};

// A saturated colour chosen by the key.
Rgb colour_of(const QString &key)
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5);
    // The first two digest bytes form a number from 0 to 65535, scaled to a hue of 0 up to but not
    // including 6, so int(hue) picks one of six sectors. Bytes 0x80 0x00 give 32768 / 65536 * 6 =
    // 3.0, which is sector 3.
    const double hue = (quint8(digest.at(0)) * 256 + quint8(digest.at(1))) / 65536.0 * 6.0;
    const double x = 1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0);
    // This is the usual HSV to RGB conversion with fixed saturation and value, so keys differ in
    // hue alone. Here c is 0.4836 and m is 0.2964; for hue 3.0, x is 1 and the result is red
    // 0.2964, green and blue 0.78.
    const double s = 0.62, v = 0.78, c = s * v, m = v - c;
    double r = 0, g = 0, b = 0;
    switch (int(hue)) {
    case 0: r = c; g = c * x; break;
    case 1: r = c * x; g = c; break;
    case 2: g = c; b = c * x; break;
    case 3: g = c * x; b = c; break;
    case 4: r = c * x; b = c; break;
    default: r = c; b = c * x; break;
    }
    return {r + m, g + m, b + m};
}

// Up to two capitals or digits: the first of the first two words.
QString initials_of(const QString &text)
{
    QString out;
    // Whatever is not an ASCII letter or digit separates words, accented letters included. "Tyre
    // warm-up" gives "TW", and a text without such characters gives an empty string.
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), Qt::SkipEmptyParts)) {
        out += word.at(0).toUpper();
        if (out.size() == 2)
            break;
    }
    return out;
}

class Canvas
{
public:
    // Four bytes a pixel in the order red, green, blue, alpha. The zero fill makes the canvas
    // fully transparent, which is what stays visible outside the avatar's circle.
    Canvas(int width, int height) : m_width(width), m_height(height), m_pixels(qsizetype(width) * height * 4, '\0') {}

    // Blends the colour over the pixel with the coverage (0 to 1).
    void blend(int x, int y, Rgb colour, double coverage)
    {
        // Pixels outside the canvas are dropped here, so callers such as text() need no clipping
        // of their own.
        if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0)
            return;
        coverage = std::min(1.0, coverage);
        char *p = m_pixels.data() + (qsizetype(y) * m_width + x) * 4;
        const double alpha = quint8(p[3]) / 255.0;
        // Source-over blending with colours that are not multiplied by alpha, hence the division
        // by out_alpha below. Coverage 0.5 over a transparent pixel gives alpha 0.5 and the colour
        // unchanged, because (colour * 0.5 + 0) / 0.5 is the colour.
        const double out_alpha = coverage + alpha * (1 - coverage);
        const double values[3] = {colour.r, colour.g, colour.b};
        for (int i = 0; i < 3; ++i) {
            const double under = quint8(p[i]) / 255.0;
            const double mixed = (values[i] * coverage + under * alpha * (1 - coverage)) / std::max(1e-9, out_alpha);
            p[i] = char(std::lround(std::clamp(mixed, 0.0, 1.0) * 255));
        }
        p[3] = char(std::lround(out_alpha * 255));
    }

    void text(const QString &text, double centre_x, double centre_y, int scale, Rgb colour)
    {
        // Each glyph takes five columns and one empty one. The gap after the last glyph is taken
        // off again for centring: two letters at scale 10 are 2 * 60 - 10 = 110 pixels wide and
        // start 55 left of the centre.
        const int advance = 6 * scale;
        const double left = centre_x - (advance * text.size() - scale) / 2.0;
        const double top = centre_y - 7 * scale / 2.0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const auto glyph = glyphs().value(text.at(i));
            for (int row = 0; row < 7; ++row)
                for (int column = 0; column < 5; ++column)
                    if (glyph[row] & (0x10 >> column))
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx)
                                blend(int(left) + int(i) * advance + column * scale + dx, int(top) + row * scale + dy, colour, 1);
        }
    }

    QByteArray png() const { return encode_png(m_width, m_height, m_pixels); }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width;
    int m_height;
    QByteArray m_pixels;
};

// Most significant byte first, as PNG stores its integers: 128 becomes 00 00 00 80.
void append_be32(QByteArray &out, quint32 v)
{
    for (int i = 3; i >= 0; --i)
        out += char((v >> (8 * i)) & 0xFF);
}

// The length counts the data alone, while the checksum covers the type and the data. The type must
// point to at least four characters.
void append_chunk(QByteArray &out, const char *type, const QByteArray &data)
{
    append_be32(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    append_be32(out, crc32(typed));
}

} // namespace

QByteArray encode_png(int width, int height, const QByteArray &rgba)
{
    QByteArray header;
    append_be32(header, quint32(width));
    append_be32(header, quint32(height));
    header += char(8); // bits per channel
    header += char(6); // RGBA
    // Compression, filter and interlace method, which are 0 for a plain PNG.
    header += QByteArray(3, '\0');
    QByteArray rows;
    rows.reserve(qsizetype(height) * (width * 4 + 1));
    for (int y = 0; y < height; ++y) {
        rows += '\0'; // no filter
        // The buffer must hold width * height * 4 bytes, since mid() returns fewer bytes without
        // complaint when it runs out.
        rows += rgba.mid(qsizetype(y) * width * 4, qsizetype(width) * 4);
    }
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    append_chunk(out, "IHDR", header);
    append_chunk(out, "IDAT", qCompress(rows, 9).mid(4)); // qCompress: a 4-byte length, then zlib
    append_chunk(out, "IEND", QByteArray());
    return out;
}

QByteArray avatar_png(const QString &key, const QString &text, int size)
{
    Canvas canvas(size, size);
    const Rgb colour = colour_of(key);
    const double radius = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The distance is measured from the pixel's centre. Coverage then falls from 1 to 0
            // over one pixel around the radius, which smooths the edge: a centre exactly on the
            // circle gets 0.5.
            const double d = std::hypot(x + 0.5 - radius, y + 0.5 - radius);
            const double shade = 1.0 - 0.25 * (y / double(size));
            canvas.blend(x, y, {colour.r * shade, colour.g * shade, colour.b * shade}, radius - d + 0.5);
        }
    const QString initials = initials_of(text);
    // The scale makes the text roughly half as wide as the avatar. At size 128, two initials give
    // 70.4 / 12, cut to 5, so 55 pixels wide. The inner max avoids dividing by zero when there are
    // no initials; the outer one keeps the scale at 1 or more.
    canvas.text(initials, radius, radius, std::max(1, int(size * 0.55 / std::max<qsizetype>(1, 6 * initials.size()))),
                {1, 1, 1});
    return canvas.png();
}

QByteArray picture_png(const QString &key, const QString &text, int width, int height)
{
    Canvas canvas(width, height);
    const Rgb colour = colour_of(key);
    // The upper three fifths are sky, 162 of 270 rows. Integer division rounds down.
    const int horizon = height * 3 / 5;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (y < horizon) {
                // The sky starts at the full colour in the top row and darkens towards half of it
                // at the horizon.
                const double t = y / double(horizon);
                canvas.blend(x, y, {colour.r * (1 - 0.5 * t), colour.g * (1 - 0.5 * t), colour.b * (1 - 0.5 * t)}, 1);
            } else {
                // A road running to the horizon, its centre line dashed.
                const double depth = (y - horizon) / double(height - horizon);
                // Half the road's width: 4% of the picture at the horizon, growing towards 50% at
                // the bottom, where the road nearly fills the row. For a width of 480 that is 19.2
                // up to about 240 pixels.
                const double half = width * (0.04 + 0.46 * depth);
                const double from_centre = std::fabs(x + 0.5 - width / 2.0);
                const bool road = from_centre < half;
                // The square root makes the dashes longer towards the viewer: dash n starts at
                // depth (n / 9) squared, so at 0, 1/81, 4/81 and so on. The paint is chosen before
                // the asphalt below because the line lies on the road.
                const bool line = from_centre < 1 + 3 * depth && std::fmod(std::pow(depth, 0.5) * 9, 1.0) < 0.5;
                const Rgb ground{0.16, 0.2, 0.14}, asphalt{0.22, 0.22, 0.24}, paint{0.92, 0.92, 0.88};
                canvas.blend(x, y, line ? paint : road ? asphalt : ground, 1);
            }
        }
    }
    const QString initials = initials_of(text);
    canvas.text(initials, width / 2.0, horizon / 2.0, std::max(1, int(height * 0.035)), {1, 1, 1});
    return canvas.png();
}

QByteArray image_content_type(const QByteArray &bytes)
{
    // Just the signature is compared, so a file cut off after it is still given a type.
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "image/png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "image/jpeg";
    return {};
}

} // namespace brimla::dev
