// The bitmap gauge in the running application against the dev service: a person signs in,
// opens a competitor of a past event on the dashboard and ticks a recorded lap; a page brought
// by a preset holds a bitmap gauge of RPM. The picture shows in the page, and an RPM colour
// alert tints it at the next marker move. The screenshot is kept in the test's build folder
// (bitmap_dashboard.png).
#include "tests/dashboard/common/app_dashboard_fixture.h"
#include "uix/testing/render_harness.h"
#include "core/alerts/alert_action.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/bitmap/bitmap_gauge.h"
#include "gauge/host/channel_analysis_widget.h"

#include <QBuffer>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include "app/app_qml_plugins.h"

using namespace brimla;
using dashboard_testing::click_middle;
using dashboard_testing::gauges_on;
using testing::find_item;

namespace {

// A warning light: a white disc on a clear ground.
QImage warning_light()
{
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(10, 10, 180, 180));
    return image;
}

QString png_base64(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

class TestBitmapDashboard : public QObject
{
    Q_OBJECT

    dashboard_testing::AppDashboardFixture m_app;

private slots:
    void initTestCase() { m_app.init_test_case(); }

    void cleanupTestCase() { m_app.cleanup_test_case(); }

    void picture_shows_and_takes_the_alert_colour()
    {
        dashboard_testing::PastCompetitor past;
        m_app.open_past_competitor(past, 1);
        if (QTest::currentTestFailed())
            return;
        const qint64 device = past.device;
        const int last = past.last;
        DashboardScreen *screen = past.screen;
        const SourceRef lap(last, device);
        m_app.tick_lap(screen, last);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->is_selected(lap), 15000);
        QTest::qWait(int(DashboardScreen::LAPS_LIST_AUTO_HIDE_TIME * 1000) + 200);
        screen->set_laps_showing(false);

        // A page with the gauge, as a preset brings it.
        const QVariantMap prefs{{"encoded_gauge_image", png_base64(warning_light())},
                                {"keep_aspect_ratio", "1"}};
        const QVariantMap gauge{{"Gauge Type", QVariantMap{{"gauge", "Bitmap"}}},
                                {"Channel", QVariantMap{{"channel", "RPM"}}},
                                {"Settings", QVariantMap{{"bitmap", QVariantMap{{"bitmap_prefs", prefs}}}}}};
        const QVariantMap page_config{{"dash_type", "flowgauge"}, {"dash_name", "Light"}, {"locked", true},
                                      {"gauges", QVariantList{QVariantList{QVariantMap{{"config", gauge}}}}}};
        QVERIFY(screen->_add_dashboard(page_config));
        BaseConfigurableAnalysisPage *page = screen->pages().last();
        QTRY_COMPARE(qobject_cast<BaseConfigurableAnalysisPage *>(screen->current_screen()), page);
        QTRY_VERIFY_WITH_TIMEOUT(page->is_initialized(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(gauges_on<BitmapGauge>(page).size(), 1, 10000);
        BitmapGauge *bitmap = gauges_on<BitmapGauge>(page).first();
        QTRY_COMPARE_WITH_TIMEOUT(bitmap->channel(), QStringLiteral("RPM"), 10000);
        QVERIFY(bitmap->width() > 100 && bitmap->height() > 100);
        // Remade at the gauge's size once the page settled.
        QTRY_VERIFY_WITH_TIMEOUT(bitmap->texture_size().width() == qMin(200, int(bitmap->width()))
                                     || bitmap->texture_size().height() == qMin(200, int(bitmap->height())),
                                 5000);

        const qreal ratio = m_app.window()->devicePixelRatio();
        const auto on_screen = [&](const QRectF &rect, const QImage &shot) {
            const QRectF r = bitmap->mapRectToScene(rect);
            return QRect((r.topLeft() * ratio).toPoint(), (r.size() * ratio).toSize()).intersected(shot.rect());
        };
        // The disc fills pi/4 of the picture's square (less its margin): most of it in a colour.
        const auto disc_pixels = [&](const QImage &shot, const QColor &colour) {
            const QRect square = on_screen(bitmap->picture_rect(), shot);
            QVERIFY2(!square.isEmpty(), "the picture has no place");
            const int expected = int(square.width() * square.height() * 0.785 * 0.81);
            const int found = testing::RenderHarness::count_color(shot, colour, 40, square);
            QVERIFY2(found > expected * 0.9, qPrintable(QStringLiteral("%1 of %2").arg(found).arg(expected)));
        };

        QTest::qWait(300);
        disc_pixels(m_app.window()->grabWindow(), Qt::white);
        if (QTest::currentTestFailed())
            return;

        // An RPM colour alert: the next marker move tints the light.
        auto alert = std::make_shared<ColorAlertAction>(QList<double>{1.0, 0.5, 0.0, 1.0});
        screen->dashboard_state()->set_channel_color("RPM", alert);
        page->update_index_mark(lap, 100);
        QTRY_COMPARE(bitmap->active_color(), QColor::fromRgbF(1.0f, 0.5f, 0.0f));
        QTest::qWait(300);
        const QImage shot = m_app.window()->grabWindow();
        QVERIFY(shot.save(QStringLiteral("bitmap_dashboard.png")));
        disc_pixels(shot, QColor(255, 128, 0));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(testing::RenderHarness::count_color(shot, Qt::white, 20, on_screen(bitmap->picture_rect(), shot)), 0);

        // The alert ends: white again at the next move.
        screen->dashboard_state()->clear_channel_color("RPM", alert);
        page->update_index_mark(lap, 101);
        QTRY_COMPARE(bitmap->active_color(), QColor(Qt::white));
        m_app.save_screenshots(QStringLiteral("bitmap_dashboard"));
    }
};

QTEST_MAIN(TestBitmapDashboard)
#include "tst_bitmap_dashboard.moc"
