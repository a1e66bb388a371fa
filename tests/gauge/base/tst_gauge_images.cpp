// Pictures inside gauge visual settings come from shared presets: only the PNG decoder reads
// them, whatever the bytes claim to be.
#include "gauge/analog/analog_gauge.h"
#include "gauge/base/gauge_images.h"
#include "gauge/testing/gauge_testing.h"
#include "tests/gauge/support/gauge_test_case.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using namespace brimla;
using namespace brimla::gauge_testing;

namespace {

// A 12 x 8 picture, red on its left half and blue on its right half.
QImage two_colours()
{
    QImage image(12, 8, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, x < 6 ? QColor(255, 0, 0) : QColor(0, 0, 255));
    return image;
}

QByteArray encoded_as(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A one-pixel GIF (Qt writes none).
const QByteArray GIF("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                     "\x00\x02\x02\x44\x01\x00;",
                     35);

} // namespace

class TestGaugeImages : public GaugeTestCase
{
    Q_OBJECT

private slots:
    void only_png_is_decoded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("decoded");
        QTest::newRow("PNG") << encoded_as(two_colours(), "PNG") << true;
        QTest::newRow("JPEG") << encoded_as(two_colours(), "JPEG") << false;
        QTest::newRow("GIF") << GIF << false;
        QTest::newRow("BMP") << encoded_as(two_colours(), "BMP") << false;
        QTest::newRow("PPM") << encoded_as(two_colours(), "PPM") << false;
        QTest::newRow("XPM") << encoded_as(two_colours(), "XPM") << false;
        QTest::newRow("PNG signature, then JPEG")
            << QByteArray("\x89PNG\r\n\x1a\n", 8) + encoded_as(two_colours(), "JPEG") << false;
    }

    void only_png_is_decoded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, decoded);
        // Every payload is a picture Qt can read when it guesses the format.
        if (!bytes.startsWith("\x89PNG"))
            QVERIFY(!QImage::fromData(bytes).isNull());
        QString error;
        const std::optional<QImage> image = gauge_images::decode_image(QString::fromLatin1(bytes.toBase64()), &error);
        QCOMPARE(image.has_value(), decoded);
        if (!decoded) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(image->size(), QSize(12, 8));
        QCOMPARE(image->pixelColor(2, 4), QColor(255, 0, 0));
        QCOMPARE(image->pixelColor(9, 4), QColor(0, 0, 255));
    }

    // A gauge given a JPEG where its settings name a PNG logs the refusal and shows no picture.
    void a_gauge_refuses_and_logs_other_formats()
    {
        AnalogGauge gauge;
        gauge.setSize(QSizeF(200, 200));
        ConfigMap map;
        map.set_value(QStringLiteral("background_encoded_image"),
                      stored_layers(QString::fromLatin1(encoded_as(two_colours(), "JPEG").toBase64())));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AnalogGauge: No background texture: not a PNG picture"));
        gauge.load_visual_settings(QVariant::fromValue(map));
        m_clock.advance(0.01);
        QVERIFY(gauge.background_texture().isNull());

        map.set_value(QStringLiteral("background_encoded_image"), stored_layers(png_base64(two_colours())));
        gauge.load_visual_settings(QVariant::fromValue(map));
        m_clock.advance(0.01);
        const QImage texture = gauge.background_texture();
        QCOMPARE(texture.size(), QSize(12, 8));
        QCOMPARE(texture.pixelColor(9, 4), QColor(0, 0, 255));
    }
};

QTEST_MAIN(TestGaugeImages)
#include "tst_gauge_images.moc"
