/*
 * Checks how texture patterns become pixels and PNG text, how base64 images from outside are
 * accepted or refused, and where the swatch shapes lie. A pattern is a list of hex colours that is
 * turned into rows, wrapped in a Texture and encoded; the tests decode the result and compare it
 * with the pattern. Much of this concerns orientation, since the PNG holds the pattern in reverse
 * and the screen image flips the rows.
 */
#include "uix/compound_controls/swatch_item.h"
#include "uix/compound_controls/texture.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtTest>

using namespace brimla::uix;
using namespace brimla::uix::textures;

namespace {

// Naming the format keeps other image readers out. RGBA8888 does not multiply colour by alpha, so
// faint pixels keep their exact channels. Undecodable data ends as a null image, which fails the
// size checks.
QImage decode_png(const QString& base64)
{
    QImage image;
    image.loadFromData(QByteArray::fromBase64(base64.toLatin1()), "PNG");
    return image.convertToFormat(QImage::Format_RGBA8888);
}

// The writer is a temporary that is finished at the end of its statement, before the bytes are
// read.
QString png_base64(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return QString::fromLatin1(bytes.toBase64());
}

}  // namespace

class TestTextures : public QObject
{
    Q_OBJECT

private slots:
    void the_vertical_band_encodes_as_its_exact_png()
    {
        // Texture 4 of the drop-down: every row of alphas 40 80 ff 80 40 over white.
        const Texture texture(texture_rows_from_pattern(builtin_pattern(3)));
        const QString encoded = texture.encoded_png();
        const QByteArray png = QByteArray::fromBase64(encoded.toLatin1());
        QCOMPARE(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        // A PNG starts with an 8-byte signature, then a 4-byte length and the chunk type at 12.
        // Width and height follow as big-endian 4-byte numbers, so for a side of 5 the low bytes
        // at 19 and 23 hold the value.
        QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
        QCOMPARE(quint8(png.at(19)), quint8(5));   // width
        QCOMPARE(quint8(png.at(23)), quint8(5));   // height
        QCOMPARE(quint8(png.at(24)), quint8(8));   // bits per channel
        QCOMPARE(quint8(png.at(25)), quint8(6));   // RGBA
        // Decoding skips characters that are not base64, so encoding again and comparing is what
        // exposes line breaks or absent padding.
        QCOMPARE(QString::fromLatin1(png.toBase64()), encoded);  // standard alphabet, padded
        const QImage image = decode_png(encoded);
        QCOMPARE(image.size(), QSize(5, 5));
        const int alphas[] = {0x40, 0x80, 0xff, 0x80, 0x40};
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 5; ++x) {
                QCOMPARE(image.pixelColor(x, y), QColor(255, 255, 255, alphas[x]));
            }
        }
    }

    void png_pixels_read_as_the_pattern_reversed_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < BUILTIN_COUNT; ++i)
            QTest::addRow("pattern %d", i + 1) << i;
    }
    void png_pixels_read_as_the_pattern_reversed()
    {
        QFETCH(int, index);
        const QStringList pattern = builtin_pattern(index);
        // The first pattern is 2 by 2, the next two are 10 by 10 and the rest 5 by 5.
        const int side = index == 0 ? 2 : (index < 3 ? 10 : 5);
        QCOMPARE(pattern.size(), side * side);
        const QImage image = decode_png(Texture(texture_rows_from_pattern(pattern)).encoded_png());
        QCOMPARE(image.size(), QSize(side, side));
        // k counts the PNG's pixels in reading order. In the 2 by 2 pattern, pixel 0 at the top
        // left must equal entry 3, the last one.
        for (int k = 0; k < side * side; ++k) {
            const QColor c = image.pixelColor(k % side, k / side);
            const QString hex = QStringLiteral("%1%2%3%4")
                                    .arg(c.red(), 2, 16, QLatin1Char('0')).arg(c.green(), 2, 16, QLatin1Char('0'))
                                    .arg(c.blue(), 2, 16, QLatin1Char('0')).arg(c.alpha(), 2, 16, QLatin1Char('0'));
            QCOMPARE(hex, pattern.at(pattern.size() - 1 - k));
        }
    }

    void the_screen_shows_the_bottom_row_at_the_bottom()
    {
        // Spot pattern rows differ top to bottom; the PNG's top row is the texture's bottom row,
        // which the screen shows at the bottom.
        const Texture texture(texture_rows_from_pattern(builtin_pattern(1)));
        QCOMPARE(texture.screen_image().pixelColor(0, 9), texture.rows().pixelColor(0, 0));
        QCOMPARE(texture.png_pixel(0), builtin_pattern(1).last());
    }

    // The last ten of the sixteen are random 2 by 2 gradients, made anew for each set and fully
    // opaque.
    void a_texture_set_has_sixteen_textures_and_fresh_gradients()
    {
        const TextureSet a, b;
        QCOMPARE(a.texture_list().size(), 16);
        QCOMPARE(TextureSet::RANDOM_TEXTURE_COUNT, 10);
        bool any_differs = false;
        for (int i = 6; i < 16; ++i) {
            const QImage img = a.texture_list().at(i)->rows();
            QCOMPARE(img.size(), QSize(2, 2));
            for (int p = 0; p < 4; ++p)
                QCOMPARE(img.pixelColor(p % 2, p / 2).alpha(), 255);
            // One pair could be equal by chance, so it is enough that any of the ten differs
            // between the two sets.
            any_differs = any_differs || img != b.texture_list().at(i)->rows();
        }
        QVERIFY(any_differs);
        QCOMPARE(a.placeholder()->rows().size(), QSize(2, 2));
    }

    // The error column is part of the expected message and is only read for refused rows.
    void outside_images_are_decoded_within_limits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("error");
        QImage small(3, 2, QImage::Format_RGBA8888);
        small.fill(Qt::red);
        QTest::newRow("a small png") << png_base64(small) << true << "";
        // Has only 5000 pixels in total, so it is the length of a side that gets it refused.
        QImage wide(5000, 1, QImage::Format_RGBA8888);
        wide.fill(Qt::blue);
        QTest::newRow("a side over the limit") << png_base64(wide) << false << "more than 4096 on a side";
        QTest::newRow("not base64") << "@@@not base64@@@" << false << "not base64";
        QTest::newRow("not an image") << QString::fromLatin1(QByteArray("plain words").toBase64()) << false
                                      << "no readable image";
        QTest::newRow("empty") << "" << false << "no readable image";
        // Built from a valid base64 character, so that the length is what gets reported.
        QTest::newRow("too long") << QString(ImageLimits().max_encoded_chars + 4, QLatin1Char('A')) << false
                                  << "longer than";
    }
    void outside_images_are_decoded_within_limits()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, error);
        const DecodedImage d = decode_base64_image(text);
        QCOMPARE(!d.image.isNull(), accepted);
        if (accepted)
            QCOMPARE(d.image.size(), QSize(3, 2));
        else
            QVERIFY2(d.error.contains(error), qPrintable(d.error));
    }

    // Sizes follow from the arguments. For 300 and 45, the left edge is 300 - 45 = 255 and the
    // side 45 - 10 = 35; the diagonal runs 5 inside the corners, from (260, 10) to (285, 35).
    void swatch_geometry()
    {
        // Upward coordinates: the selector circle 45 dp from the right, 5 dp above the bottom.
        const swatch::Shape s = swatch::selector_circle(300, 45);
        QCOMPARE(s.rect, QRectF(255, 5, 35, 35));
        QCOMPARE(s.diagonal, QLineF(260, 10, 285, 35));
        // The side is 100 - 14 = 86, centred across the width: (200 - 86) / 2 = 57. Here the
        // diagonal is only 3 inside the corners.
        const swatch::Shape p = swatch::preview_square(200, 100);
        QCOMPARE(p.rect, QRectF(57, 7, 86, 86));
        QCOMPARE(p.diagonal, QLineF(60, 10, 140, 90));
        // The same 35 circle, but centred: (56 - 35) / 2 = 10.5.
        QCOMPARE(swatch::icon_circle(56, 45).rect, QRectF(10.5, 5, 35, 35));
    }
};

QTEST_GUILESS_MAIN(TestTextures)
#include "tst_textures.moc"
