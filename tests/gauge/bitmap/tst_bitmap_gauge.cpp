// The bitmap gauge as a user sees it, rendered in a real window (run under xvfb-run): the
// picture fitted or stretched by its aspect-ratio option, tinted by its channel's alert colour,
// nothing drawn for a missing or broken picture, the picture remade at the gauge's size once
// resizes settle (held while a press on the gauge lasts), and the gauge made by the registry.
#include "core/alerts/alert_action.h"
#include "core/alerts/dashboard_state.h"
#include "core/util/logger.h"
#include "gauge/bitmap/bitmap_gauge.h"
#include "gauge/registry/gauge_registry.h"
#include "gauge/testing/gauge_testing.h"
#include "tests/gauge/support/gauge_test_case.h"
#include "uix/testing/render_harness.h"

#include <QBuffer>
#include <QPainter>
#include <QtTest>

using namespace brimla;
using namespace brimla::gauge_testing;
using brimla::testing::RenderHarness;

namespace {

const QColor RED(255, 0, 0);
const QColor WHITE(255, 255, 255);
const QColor BLUE(0, 0, 255);
const QColor BLACK(0, 0, 0);

// The gauge stands at (50, 50), 200 x 200, in a 300 x 300 black window.
const QRect GAUGE(50, 50, 200, 200);

QImage filled(QSize size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

ConfigMap bitmap_config(const QVariant &image, const QVariant &keep_ratio = QVariant())
{
    ConfigMap config;
    config.set_value("Gauge Type", QVariantMap{{"gauge", "Bitmap"}});
    QVariantMap prefs;
    if (image.isValid())
        prefs.insert("encoded_gauge_image", image);
    if (keep_ratio.isValid())
        prefs.insert("keep_aspect_ratio", keep_ratio);
    config.set_value("Settings", QVariantMap{{"bitmap", QVariantMap{{"bitmap_prefs", prefs}}}});
    return config;
}

int remakes_logged(const QString &size)
{
    const QString line = QStringLiteral("BitmapGauge: preview recreated with size: %1").arg(size);
    int n = 0;
    for (const QString &entry : Logger::history())
        n += entry.endsWith(line);
    return n;
}

} // namespace

class TestBitmapGauge : public GaugeRenderTestOf<BitmapGauge>
{
    Q_OBJECT

    void start_case() override { Logger::install(); }

    void show_gauge()
    {
        show_gauge_scene(QSize(300, 300), BLACK, gauge_in_window("BitmapGauge", QSize(300, 300), GAUGE));
    }

    // A frame after every deferred step of the gauge.
    QImage frame()
    {
        m_harness->grab_window();
        return m_harness->grab_window();
    }

    // The picture shows exactly over `expected` (window pixels): its inside in the colour,
    // nothing of that colour beyond its edges.
    static void verify_shown(const QImage &shot, const QColor &color, const QRect &expected)
    {
        const QRect inside = expected.adjusted(2, 2, -2, -2);
        QCOMPARE(RenderHarness::count_color(shot, color, 40, inside), inside.width() * inside.height());
        const QRect edges = expected.adjusted(-2, -2, 2, 2);
        QVERIFY(RenderHarness::count_color(shot, color, 40) <= edges.width() * edges.height());
    }

private slots:
    void picture_is_fitted_by_its_option_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QVariant>("keep_ratio");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QRect>("shown");   // in window pixels
        QTest::addColumn<QSize>("remade"); // the picture made at the gauge's size

        const QRect contained(50, 100, 200, 100), whole = GAUGE;
        QTest::newRow("kept") << QSize(400, 200) << QVariant("1") << false << contained << QSize(200, 100);
        QTest::newRow("stretched") << QSize(400, 200) << QVariant("0") << false << whole << QSize(200, 100);
        QTest::newRow("kept by default") << QSize(400, 200) << QVariant() << false << contained << QSize(200, 100);
        QTest::newRow("a whole number") << QSize(400, 200) << QVariant(0) << false << whole << QSize(200, 100);
        QTest::newRow("a tall picture") << QSize(100, 400) << QVariant("1") << false << QRect(125, 50, 50, 200)
                                        << QSize(50, 200);
        // A picture smaller than the gauge is scaled up on screen, never remade larger.
        QTest::newRow("small, kept") << QSize(40, 20) << QVariant("1") << false << contained << QSize(40, 20);
        QTest::newRow("small, stretched") << QSize(40, 20) << QVariant("0") << false << whole << QSize(40, 20);
        // Values the option cannot hold keep the aspect ratio, with a log line.
        QTest::newRow("a word") << QSize(400, 200) << QVariant("yes") << true << contained << QSize(200, 100);
        QTest::newRow("a fraction") << QSize(400, 200) << QVariant(0.5) << true << contained << QSize(200, 100);
        QTest::newRow("a list") << QSize(400, 200) << QVariant(QVariantList{0}) << true << contained
                                << QSize(200, 100);
    }

    void picture_is_fitted_by_its_option()
    {
        QFETCH(QSize, picture);
        QFETCH(QVariant, keep_ratio);
        QFETCH(bool, refused);
        QFETCH(QRect, shown);
        QFETCH(QSize, remade);
        show_gauge();
        if (refused)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^BitmapGauge: Refusing keep_aspect_ratio"));
        m_gauge->set_gauge_config(bitmap_config(png_base64(filled(picture, RED)), keep_ratio));

        // The stored picture at once, then the one made at the gauge's size: the same place.
        QCOMPARE(m_gauge->texture_size(), picture);
        verify_shown(frame(), RED, shown);
        m_clock.advance(BitmapGauge::USER_INTERACTION_DELAY);
        QCOMPARE(m_gauge->texture_size(), remade);
        verify_shown(frame(), RED, shown);
    }

    void picture_takes_the_alert_colour_of_its_channel()
    {
        show_gauge();
        DashboardState state;
        m_gauge->set_gauge_config(bitmap_config(png_base64(filled(QSize(100, 100), WHITE))));
        m_gauge->set_dashboard_state(&state);
        const SourceRef lap(3, 7);
        m_gauge->add_results({"RPM"}, make_results({make_column("RPM", lap, {1000, 2000, 3000})}));
        QCOMPARE(m_gauge->channel(), QStringLiteral("RPM"));
        m_clock.advance(BitmapGauge::USER_INTERACTION_DELAY);

        // Another channel's alert leaves the picture white.
        auto other = std::make_shared<ColorAlertAction>(QList<double>{0, 1, 0, 1});
        state.set_channel_color("Speed", other);
        m_gauge->update_data_index(lap, 0);
        verify_shown(frame(), WHITE, GAUGE);

        // The channel's alert tints it from the next index on (an index beyond the lap too).
        auto alert = std::make_shared<ColorAlertAction>(QList<double>{0, 0, 1, 1});
        state.set_channel_color("RPM", alert);
        QCOMPARE(RenderHarness::count_color(frame(), BLUE, 40), 0);
        m_gauge->update_data_index(lap, 1000);
        QCOMPARE(m_gauge->active_color(), BLUE);
        QImage shot = frame();
        verify_shown(shot, BLUE, GAUGE);
        QCOMPARE(RenderHarness::count_color(shot, WHITE, 40), 0);

        // The alert ends: white again at the next index.
        state.clear_channel_color("RPM", alert);
        m_gauge->update_data_index(lap, 2);
        shot = frame();
        verify_shown(shot, WHITE, GAUGE);
        QCOMPARE(RenderHarness::count_color(shot, BLUE, 40), 0);
        m_gauge->set_dashboard_state(nullptr);
    }

    void broken_picture_shows_nothing_data()
    {
        QTest::addColumn<QVariant>("image");
        QTest::addColumn<QString>("logged");

        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        filled(QSize(50, 50), RED).convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG");
        const QByteArray png = QByteArray::fromBase64(png_base64(filled(QSize(50, 50), RED)).toLatin1());

        QTest::newRow("empty") << QVariant("") << "^BitmapGauge: Cannot show the picture";
        QTest::newRow("absent") << QVariant() << "^BitmapGauge: Refusing encoded_gauge_image";
        QTest::newRow("not base64") << QVariant("@@ not base64 @@") << "^BitmapGauge: Cannot show the picture";
        QTest::newRow("a JPEG") << QVariant(QString::fromLatin1(jpeg.toBase64()))
                                << "^BitmapGauge: Cannot show the picture";
        QTest::newRow("a cut PNG") << QVariant(QString::fromLatin1(png.left(png.size() / 2).toBase64()))
                                   << "^BitmapGauge: Cannot show the picture";
        QTest::newRow("a number") << QVariant(12) << "^BitmapGauge: Refusing encoded_gauge_image";
        QTest::newRow("no bitmap settings") << QVariant() << QString();
    }

    void broken_picture_shows_nothing()
    {
        QFETCH(QVariant, image);
        QFETCH(QString, logged);
        show_gauge();
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        ConfigMap config = bitmap_config(image);
        if (logged.isEmpty())
            config.remove("Settings");
        m_gauge->set_gauge_config(config);
        m_clock.advance(2 * BitmapGauge::USER_INTERACTION_DELAY); // a remake finds nothing to make
        m_gauge->setWidth(120);
        m_clock.advance(2 * BitmapGauge::USER_INTERACTION_DELAY);
        QVERIFY(m_gauge->texture().isNull());
        const QImage shot = frame();
        QCOMPARE(RenderHarness::count_color(shot, BLACK, 8), shot.width() * shot.height());
    }

    void picture_is_remade_once_resizes_settle()
    {
        Logger::clear_history();
        show_gauge();
        m_gauge->set_gauge_config(bitmap_config(png_base64(filled(QSize(400, 200), RED)), "0"));
        m_clock.advance(BitmapGauge::USER_INTERACTION_DELAY);
        QCOMPARE(m_gauge->texture_size(), QSize(200, 100));
        QCOMPARE(remakes_logged("[200, 200]"), 1);

        // Three resizes within the delay: one picture, the delay after the last.
        for (int width : {180, 150, 100}) {
            m_gauge->setWidth(width);
            m_clock.advance(0.2);
        }
        QCOMPARE(m_gauge->texture_size(), QSize(200, 100));
        m_clock.advance(BitmapGauge::USER_INTERACTION_DELAY - 0.2);
        QCOMPARE(m_gauge->texture_size(), QSize(100, 50));
        QCOMPARE(remakes_logged("[100, 200]"), 1);
        QCOMPARE(remakes_logged("[180, 200]") + remakes_logged("[150, 200]"), 0);
        verify_shown(frame(), RED, QRect(50, 50, 100, 200));

        // Back to the size of the last picture made: none is made.
        m_gauge->setWidth(160);
        m_gauge->setWidth(100);
        m_clock.advance(BitmapGauge::USER_INTERACTION_DELAY);
        QCOMPARE(remakes_logged("[100, 200]"), 1);

        // A press on the gauge holds the remake until it ends.
        QTest::mousePress(m_harness->window(), Qt::LeftButton, {}, QPoint(80, 80));
        QVERIFY(m_gauge->touch_active());
        m_gauge->setWidth(200);
        m_clock.advance(3 * BitmapGauge::USER_INTERACTION_DELAY);
        QCOMPARE(m_gauge->texture_size(), QSize(100, 50));
        QTest::mouseRelease(m_harness->window(), Qt::LeftButton, {}, QPoint(200, 80));
        QVERIFY(!m_gauge->touch_active());
        m_clock.advance(BitmapGauge::USER_INTERACTION_DELAY);
        QCOMPARE(m_gauge->texture_size(), QSize(200, 100));
        verify_shown(frame(), RED, GAUGE);

        // A finger on the gauge holds it the same way.
        static QPointingDevice *touchscreen = QTest::createTouchDevice();
        QTest::touchEvent(m_harness->window(), touchscreen).press(0, QPoint(100, 100));
        QVERIFY(m_gauge->touch_active());
        m_gauge->setWidth(100);
        m_clock.advance(3 * BitmapGauge::USER_INTERACTION_DELAY);
        QCOMPARE(m_gauge->texture_size(), QSize(200, 100));
        QTest::touchEvent(m_harness->window(), touchscreen).release(0, QPoint(60, 100));
        QVERIFY(!m_gauge->touch_active());
        m_clock.advance(BitmapGauge::USER_INTERACTION_DELAY);
        QCOMPARE(m_gauge->texture_size(), QSize(100, 50));
        m_gauge->setWidth(200);
        m_clock.advance(BitmapGauge::USER_INTERACTION_DELAY);
        QCOMPARE(m_gauge->texture_size(), QSize(200, 100));

        // A press beside the gauge holds nothing.
        QTest::mousePress(m_harness->window(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!m_gauge->touch_active());
        QTest::mouseRelease(m_harness->window(), Qt::LeftButton, {}, QPoint(20, 20));

        // Shrunk to nothing and grown back to the last size: the picture returns.
        m_gauge->setHeight(0.5);
        m_clock.advance(BitmapGauge::USER_INTERACTION_DELAY);
        QVERIFY(m_gauge->texture().isNull());
        m_gauge->setHeight(200);
        m_clock.advance(BitmapGauge::USER_INTERACTION_DELAY);
        QCOMPARE(m_gauge->texture_size(), QSize(200, 100));
        verify_shown(frame(), RED, GAUGE);
    }

    void registry_row_makes_the_gauge()
    {
        show_scene(QSize(300, 300), BLACK, "import QtQuick\nItem { width: 300; height: 300 }", nullptr);
        QVERIFY(m_harness);
        std::unique_ptr<BaseGauge> made(gauge_factory_create("Bitmap", m_harness->engine()));
        auto *gauge = qobject_cast<BitmapGauge *>(made.get());
        QVERIFY(gauge);
        gauge->setParentItem(m_harness->window()->contentItem());
        gauge->setPosition(GAUGE.topLeft());
        gauge->setSize(GAUGE.size());
        gauge->set_gauge_config(bitmap_config(png_base64(filled(QSize(100, 50), RED)), "1"));
        m_clock.advance(BitmapGauge::USER_INTERACTION_DELAY);
        verify_shown(frame(), RED, QRect(50, 100, 200, 100));
        made.reset();
    }
};

QTEST_MAIN(TestBitmapGauge)
#include "tst_bitmap_gauge.moc"
