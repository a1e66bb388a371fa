/*
 * Builds small textures from lists of hex pixels, writes them as PNG or base64, and decodes base64
 * images within limits. A pattern goes through texture_rows_from_pattern into an image stored
 * bottom row first; Texture keeps that image for export and a vertically flipped copy for the
 * screen. TextureSet makes its textures once, in its constructor, and owns them. The decoder
 * stands apart from this path: it returns a plain image or an error text, and none of the code
 * here makes a Texture from it.
 */
#include "uix/compound_controls/texture.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QQmlEngine>
#include <QRegularExpression>

#include <cmath>

namespace brimla::uix::textures {

namespace {

// White patterns by their alpha bytes, rows from the top separated by "/".
const char* const WHITE_ALPHAS[] = {
    // soft white spot, 10 x 10
    "19 19 19 26 2f 2f 25 19 19 19/19 1c 3a 51 5d 5d 50 3a 1c 19/19 3a 5d 79 8b 8a 79 5d 3a 19/"
    "25 50 7a 9e b6 b6 9e 79 50 25/2f 5d 8a b6 df df b6 8a 5d 2f/2f 5d 8a b7 de de b6 8a 5d 2f/"
    "26 50 79 9e b7 b6 9e 79 50 25/19 3a 5d 79 8a 8a 79 5c 3a 19/19 1c 3a 50 5d 5c 50 3a 1c 19/"
    "19 19 19 25 2f 30 25 19 19 19",
    // vignette, 10 x 10
    "ff ff ff ff ff ff ff ff ff ff/ff fd df c8 bc bc c8 df fd ff/ff df bb 9f 8f 8e 9f bc df ff/"
    "ff c8 a0 7b 62 62 7b 9f c8 ff/ff bc 8e 62 3a 3a 62 8f bc ff/ff bc 8e 62 3a 3a 62 8e bc ff/"
    "ff c8 9f 7b 62 62 7b 9f c8 ff/ff df bc 9f 8e 8f a0 bb df ff/ff fd df c8 bc bc c9 df fd ff/"
    "ff ff ff ff ff ff ff ff ff ff",
    // vertical band, 5 x 5
    "40 80 ff 80 40/40 80 ff 80 40/40 80 ff 80 40/40 80 ff 80 40/40 80 ff 80 40",
    // horizontal band, 5 x 5
    "40 40 40 40 40/80 80 80 80 80/ff ff ff ff ff/80 80 80 80 80/40 40 40 40 40",
    // cross, 5 x 5
    "40 80 ff 80 40/80 80 ff 80 80/ff ff ff ff ff/80 80 ff 80 80/40 80 ff 80 40",
};

// The tables hold only alpha, so each byte is appended to an opaque-looking "ffffff": the entry
// "19" becomes the pixel "ffffff19".
QStringList white_pattern(const char* alphas)
{
    QStringList pixels;
    for (const QString& a : QString::fromLatin1(alphas).split(QRegularExpression(QStringLiteral("[ /]")),
                                                              Qt::SkipEmptyParts))
        pixels << QStringLiteral("ffffff") + a;
    return pixels;
}

QRgb parse_pixel(const QString& hex)
{
    bool ok = false;
    const uint v = hex.toUInt(&ok, 16);
    // The length is checked as well because toUInt also accepts shorter text: "fff" is a valid
    // number but not a pixel. "ff800040" gives red 255, green 128, blue 0, alpha 64.
    if (!ok || hex.size() != 8)
        return qRgba(0, 0, 0, 0);
    return qRgba(int((v >> 24) & 0xff), int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
}

}  // namespace

QStringList builtin_pattern(int index)
{
    if (index == 0)
        return {QStringLiteral("ffffffff"), QStringLiteral("ffffffff"), QStringLiteral("ffffffff"),
                QStringLiteral("ffffffff")};
    // Pattern 0 is built above and has no table row, hence the minus one; WHITE_ALPHAS must hold
    // BUILTIN_COUNT - 1 entries. Any index out of range gives an empty list, which later becomes a
    // null image.
    if (index >= 1 && index < BUILTIN_COUNT)
        return white_pattern(WHITE_ALPHAS[index - 1]);
    return {};
}

QStringList random_gradient_pattern(QRandomGenerator& random)
{
    QStringList pixels;
    for (int i = 0; i < 4; ++i) {
        const int r = int(random.bounded(256)), g = int(random.bounded(256)), b = int(random.bounded(256));
        // Padding to two digits keeps the pixel at the eight characters parse_pixel demands: 10 is
        // written as "0a".
        pixels << QStringLiteral("%1%2%3ff").arg(r, 2, 16, QLatin1Char('0')).arg(g, 2, 16, QLatin1Char('0'))
                      .arg(b, 2, 16, QLatin1Char('0'));
    }
    return pixels;
}

QImage texture_rows_from_pattern(const QStringList& pattern)
{
    // A length that is not a square uses only the end of the list: seven entries give a side of 2
    // and the pixels at 6, 5, 4 and 3.
    const int side = int(std::sqrt(double(pattern.size())));
    if (side < 1)
        return {};
    QImage rows(side, side, QImage::Format_RGBA8888);
    const int n = int(pattern.size());
    for (int k = 0; k < side * side; ++k) {
        // Reading backwards reverses both axes. The list a, b, c, d gives row 0 as d, c and row 1
        // as b, a, so on screen, after Texture's vertical flip, b, a stands above d, c.
        const QRgb px = parse_pixel(pattern.at(n - 1 - k));
        rows.setPixelColor(k % side, k / side, QColor(qRed(px), qGreen(px), qBlue(px), qAlpha(px)));
    }
    return rows;
}

QByteArray png_bytes(const QImage& rows)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(rows.convertToFormat(QImage::Format_RGBA8888));
    return bytes;
}

QString encode_png_base64(const QImage& rows)
{
    return QString::fromLatin1(png_bytes(rows).toBase64());
}

DecodedImage decode_base64_image(const QString& base64, const ImageLimits& limits)
{
    // Tested before decoding, so an over-long text costs no further memory.
    if (base64.size() > limits.max_encoded_chars)
        return {{}, QStringLiteral("The image text is longer than %1 characters").arg(limits.max_encoded_chars)};
    // With the abort option a character outside the alphabet is an error; the default would skip
    // it.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {{}, QStringLiteral("The image text is not base64")};
    QByteArray bytes = *decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes before read() so that a small file announcing a huge image is refused before
    // its pixels are allocated. A format that cannot tell its size this way is refused too.
    const QSize size = reader.size();
    if (!size.isValid())
        return {{}, QStringLiteral("The image text holds no readable image")};
    // The limit itself is allowed: by default 4096 passes and 4097 is refused.
    if (size.width() > limits.max_side || size.height() > limits.max_side)
        return {{}, QStringLiteral("The image is %1 x %2 pixels, more than %3 on a side")
                        .arg(size.width()).arg(size.height()).arg(limits.max_side)};
    QImage image;
    // A good header does not mean good pixel data; a file cut short can still fail here.
    if (!reader.read(&image))
        return {{}, QStringLiteral("The image could not be decoded: %1").arg(reader.errorString())};
    return {image, {}};
}

}  // namespace brimla::uix::textures

namespace brimla::uix {

// m_screen is made from the member m_rows, since the parameter has been moved from. This needs
// m_rows to be declared before m_screen in the class.
Texture::Texture(QImage rows, QObject* parent)
    : QObject(parent), m_rows(std::move(rows)), m_screen(m_rows.mirrored(false, true))
{
}

QString Texture::encoded_png() const
{
    return textures::encode_png_base64(m_rows);
}

QString Texture::png_pixel(int index) const
{
    // A null image has no pixels, so every index returns here and the modulo by its zero width is
    // never reached.
    if (index < 0 || index >= m_rows.width() * m_rows.height())
        return {};
    // With a width of 5, index 7 is column 2 of row 1. It reads m_rows, the image encoded_png
    // writes, not the flipped screen copy.
    const QColor c = m_rows.pixelColor(index % m_rows.width(), index / m_rows.width());
    return QStringLiteral("%1%2%3%4")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .arg(c.alpha(), 2, 16, QLatin1Char('0'));
}

TextureSet::TextureSet(QObject* parent) : QObject(parent)
{
    // The order fixes the list positions: patterns at 0 to 5, random gradients at 6 to 15.
    for (int i = 0; i < textures::BUILTIN_COUNT; ++i)
        m_textures << new Texture(textures::texture_rows_from_pattern(textures::builtin_pattern(i)), this);
    QRandomGenerator* random = QRandomGenerator::global();
    for (int i = 0; i < RANDOM_TEXTURE_COUNT; ++i)
        m_textures << new Texture(textures::texture_rows_from_pattern(textures::random_gradient_pattern(*random)),
                                  this);
    m_placeholder =
        new Texture(textures::texture_rows_from_pattern(textures::random_gradient_pattern(*random)), this);
    // The set owns its textures, whoever holds them in QML.
    for (Texture* t : m_textures)
        QQmlEngine::setObjectOwnership(t, QQmlEngine::CppOwnership);
    // The placeholder is not in m_textures, so the loop above does not reach it and the list
    // offered to QML does not contain it.
    QQmlEngine::setObjectOwnership(m_placeholder, QQmlEngine::CppOwnership);
}

QQmlListProperty<Texture> TextureSet::textures()
{
    // The property refers to m_textures itself, so it is valid only while this set lives.
    return QQmlListProperty<Texture>(this, &m_textures);
}

}  // namespace brimla::uix
