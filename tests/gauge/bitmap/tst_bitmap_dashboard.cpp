// The bitmap gauge in the running application against the dev service: a person signs in,
// opens a competitor of a past event on the dashboard and ticks a recorded lap; a page brought
// by a preset holds a bitmap gauge of RPM. The picture shows in the page, and an RPM colour
// alert tints it at the next marker move. The screenshot is kept in the test's build folder
// (bitmap_dashboard.png).
#include "tests/app/support/dev_app.h"
#include "core/alerts/alert_action.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/bitmap/bitmap_gauge.h"
#include "gauge/host/channel_analysis_widget.h"
#include "tests/dashboard/common/shown_laps_support.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/app_qml_plugins.h"

using namespace brimla;
using dashboard_testing::click_middle;
using testing::find_item;

namespace {

QList<BitmapGauge *> bitmap_gauges_on(QQuickItem *page)
{
    QList<BitmapGauge *> out;
    for (QQuickItem *item : tree_find_item_class(page, ChannelAnalysisWidget::staticMetaObject))
        if (auto *gauge = qobject_cast<BitmapGauge *>(static_cast<ChannelAnalysisWidget *>(item)->gauge()))
            out << gauge;
    return out;
}

// Pixels of the image within `area` whose r, g and b each lie within `tolerance` of the colour.
int count_color(const QImage &image, const QColor &color, int tolerance, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += qAbs(c.red() - color.red()) <= tolerance && qAbs(c.green() - color.green()) <= tolerance
                 && qAbs(c.blue() - color.blue()) <= tolerance;
        }
    return n;
}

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

    QTemporaryDir m_home;
    QByteArray m_previous_home = qgetenv("HOME");
    testing::DevServices m_dev;
    MemoryKeyStore m_store;
    std::unique_ptr<Application> m_application;
    QQuickWindow *m_window = nullptr;

    QQuickItem *root() const { return m_window->contentItem(); }
    DashboardScreen *dashboard() const
    {
        return qobject_cast<DashboardScreen *>(find_item(root(), "dashboard_screen"));
    }

    // Ticks the lap's box in the laps fly-in as a person does.
    void tick_lap(DashboardScreen *screen, int number)
    {
        screen->set_laps_showing(true);
        QQuickItem *box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const int row = dashboard_testing::row_of_lap(screen->laps_view()->rows(), number);
                box = dashboard_testing::lap_check_box(screen->laps_view(), row);
                const QPointF middle = box ? box->mapToScene(QPointF(box->width() / 2, box->height() / 2)) : QPointF();
                return box && box->isEnabled() && QRectF(0, 0, m_window->width(), m_window->height()).contains(middle);
            }(),
            5000);
        QTest::qWait(800); // slid in and settled
        click_middle(m_window, dashboard_testing::lap_check_box(
                                   screen->laps_view(), dashboard_testing::row_of_lap(screen->laps_view()->rows(), number)));
    }

private slots:
    void initTestCase()
    {
        testing::init_app_test_case();
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QVERIFY(m_dev.start(testing::DevServices::LapStreams));
        m_application = std::make_unique<Application>(m_dev.options(&m_store));
        QVERIFY(m_application->load());
        m_window = m_application->window();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        testing::type_sign_in(m_window, testing::DEMO_EMAIL, testing::DEMO_PASSWORD);
        QTRY_VERIFY_WITH_TIMEOUT(m_application->frame()->signed_in(), 10000);
        QTRY_VERIFY(!find_item(root(), "login_content") || !find_item(root(), "login_content")->isVisible());
    }

    void cleanupTestCase()
    {
        m_application.reset();
        qputenv("HOME", m_previous_home);
    }

    void picture_shows_and_takes_the_alert_colour()
    {
        qint64 device = 0;
        for (const dev::DevEventDevice &entry : m_dev.service.data().eventdevices)
            if (entry.event_id == 2 && !device)
                device = entry.id;
        QVERIFY(device);
        const int last = int(m_dev.service.data().laps_of(device).size());
        QVERIFY(last >= 1);
        m_application->frame()->on_eventdevice_selected(m_dev.service.base_url() +
                                                        QStringLiteral("/api/v1/eventdevices/%1").arg(device));
        DashboardScreen *screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = dashboard()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(dashboard_testing::row_of_lap(screen->laps_view()->rows(), last) >= 0
                                     && !screen->laps_view()->laps_loading(),
                                 10000);
        QTest::qWait(int(DashboardScreen::LAPS_LIST_AUTO_HIDE_TIME * 1000) + 200);
        const SourceRef lap(last, device);
        tick_lap(screen, last);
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
        QTRY_COMPARE_WITH_TIMEOUT(bitmap_gauges_on(page).size(), 1, 10000);
        BitmapGauge *bitmap = bitmap_gauges_on(page).first();
        QTRY_COMPARE_WITH_TIMEOUT(bitmap->channel(), QStringLiteral("RPM"), 10000);
        QVERIFY(bitmap->width() > 100 && bitmap->height() > 100);
        // Remade at the gauge's size once the page settled.
        QTRY_VERIFY_WITH_TIMEOUT(bitmap->texture_size().width() == qMin(200, int(bitmap->width()))
                                     || bitmap->texture_size().height() == qMin(200, int(bitmap->height())),
                                 5000);

        const qreal ratio = m_window->devicePixelRatio();
        const auto on_screen = [&](const QRectF &rect, const QImage &shot) {
            const QRectF r = bitmap->mapRectToScene(rect);
            return QRect((r.topLeft() * ratio).toPoint(), (r.size() * ratio).toSize()).intersected(shot.rect());
        };
        // The disc fills pi/4 of the picture's square (less its margin): most of it in a colour.
        const auto disc_pixels = [&](const QImage &shot, const QColor &colour) {
            const QRect square = on_screen(bitmap->picture_rect(), shot);
            QVERIFY2(!square.isEmpty(), "the picture has no place");
            const int expected = int(square.width() * square.height() * 0.785 * 0.81);
            const int found = count_color(shot, colour, 40, square);
            QVERIFY2(found > expected * 0.9, qPrintable(QStringLiteral("%1 of %2").arg(found).arg(expected)));
        };

        QTest::qWait(300);
        disc_pixels(m_window->grabWindow(), Qt::white);
        if (QTest::currentTestFailed())
            return;

        // An RPM colour alert: the next marker move tints the light.
        auto alert = std::make_shared<ColorAlertAction>(QList<double>{1.0, 0.5, 0.0, 1.0});
        screen->dashboard_state()->set_channel_color("RPM", alert);
        page->update_index_mark(lap, 100);
        QTRY_COMPARE(bitmap->active_color(), QColor::fromRgbF(1.0f, 0.5f, 0.0f));
        QTest::qWait(300);
        const QImage shot = m_window->grabWindow();
        QVERIFY(shot.save(QStringLiteral("bitmap_dashboard.png")));
        disc_pixels(shot, QColor(255, 128, 0));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(count_color(shot, Qt::white, 20, on_screen(bitmap->picture_rect(), shot)), 0);

        // The alert ends: white again at the next move.
        screen->dashboard_state()->clear_channel_color("RPM", alert);
        page->update_index_mark(lap, 101);
        QTRY_COMPARE(bitmap->active_color(), QColor(Qt::white));
    }
};

QTEST_MAIN(TestBitmapDashboard)
#include "tst_bitmap_dashboard.moc"
