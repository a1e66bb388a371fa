#pragma once
// Background textures of the visual-settings editors: the built-in patterns, random gradients,
// their PNG/base64 form, and the capped decoder for base64 images that come from outside.
#include <QImage>
#include <QObject>
#include <QQmlListProperty>
#include <QRandomGenerator>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brimla::uix::textures {

// The six built-in patterns, each a list of pixels "RRGGBBAA" (first entry top left, row by
// row): plain white, soft spot, vignette, vertical band, horizontal band, cross.
constexpr int BUILTIN_COUNT = 6;
QStringList builtin_pattern(int index);
// A 2 x 2 pattern of opaque colours whose red, green and blue are drawn uniformly from 0..255.
QStringList random_gradient_pattern(QRandomGenerator& random);

// The texture rows of a pattern (RGBA, one byte per channel): QImage row 0 is the texture's
// bottom row. The texture receives the pixels in reverse list order, from its bottom row upward,
// left to right; its side is the whole part of the square root of the list's length. A malformed
// pixel is transparent black.
QImage texture_rows_from_pattern(const QStringList& pattern);

// The PNG of texture rows: its rows from the top are the texture's rows from the bottom.
QByteArray png_bytes(const QImage& rows);
// That PNG as base64 text (standard alphabet, padded).
QString encode_png_base64(const QImage& rows);

// Limits on a base64 image from outside (a shared preset, a stored gauge look).
struct ImageLimits
{
    qsizetype max_encoded_chars = 24 * 1024 * 1024;  // base64 text, about 18 MiB of file
    int max_side = 4096;                             // pixels, either side
};
struct DecodedImage
{
    QImage image;   // null when refused
    QString error;  // why it was refused; empty on success
};
// Decodes base64 text of an image file (one layer) within the limits: over-long text, text that
// is not base64, a file that is not an image and an image with a side over the limit are refused
// with a message; the image's size is read from its header before any pixel is decoded.
DecodedImage decode_base64_image(const QString& base64, const ImageLimits& limits = {});

}  // namespace brimla::uix::textures

namespace brimla::uix {

// One texture: its rows (bottom first) and how it is drawn on screen (bottom row at the bottom).
class Texture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Textures are made by a TextureSet")
    Q_PROPERTY(int width READ width CONSTANT)
    Q_PROPERTY(int height READ height CONSTANT)

public:
    Texture(QImage rows, QObject* parent = nullptr);

    int width() const { return m_rows.width(); }
    int height() const { return m_rows.height(); }
    const QImage& rows() const { return m_rows; }
    // The picture as drawn: the bottom texture row at the bottom.
    const QImage& screen_image() const { return m_screen; }

    // The texture as base64 text of its PNG.
    Q_INVOKABLE QString encoded_png() const;
    // A pixel of the PNG in reading order, "RRGGBBAA" (lower case).
    Q_INVOKABLE QString png_pixel(int index) const;

private:
    QImage m_rows;
    QImage m_screen;
};

// The textures a TextureSelector offers, made once: the six patterns, then RANDOM_TEXTURE_COUNT
// random gradients, plus one more random gradient shown while nothing is selected
// (random_texture_count in QML).
class TextureSet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int random_texture_count READ random_texture_count CONSTANT)
    Q_PROPERTY(QQmlListProperty<brimla::uix::Texture> textures READ textures CONSTANT)
    Q_PROPERTY(brimla::uix::Texture* placeholder READ placeholder CONSTANT)

public:
    static constexpr int RANDOM_TEXTURE_COUNT = 10;

    explicit TextureSet(QObject* parent = nullptr);

    int random_texture_count() const { return RANDOM_TEXTURE_COUNT; }
    QQmlListProperty<Texture> textures();
    Texture* placeholder() const { return m_placeholder; }
    const QList<Texture*>& texture_list() const { return m_textures; }

private:
    QList<Texture*> m_textures;
    Texture* m_placeholder;
};

}  // namespace brimla::uix
