// The thermal image gauge on a page of the running application against the dev service: a
// person signs in, opens a competitor of a past event on the dashboard and ticks a recorded lap;
// a page with the gauge (as a preset brings it) shows that lap's thermal image at the marker.
// The dev service's laps carry no thermal channels, so the page's data source adds 16 packed
// pixel channels to the lap (8 x 8 pixels, 4 per channel) and passes everything else on to the
// dashboard. Screenshot: thermal_dashboard.png in the test's build folder.
#include "tests/dashboard/common/app_dashboard_fixture.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge_kinds/thermal/thermal_image_gauge.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include "app/app_qml_plugins.h"

using namespace brimla;
using dashboard_testing::click_middle;
using testing::find_item;

namespace {

constexpr int SIDE = 8;
constexpr int PER_CHANNEL = 4;
constexpr int CHANNELS = SIDE * SIDE / PER_CHANNEL;

// Pixel p of sample i: a pattern that moves with the sample.
int pixel_at(int p, int i) { return (p * 4 + i) % 256; }

// The dashboard's answers with the lap's thermal channels added.
class ThermalLapSource : public AnalysisDataSource
{
public:
    ThermalLapSource(AnalysisDataSource *dashboard, const SourceRef &lap, int samples, const QString &name)
        : m_dashboard(dashboard), m_lap(lap)
    {
        for (int j = 1; j <= CHANNELS; ++j) {
            std::vector<double> values;
            for (int i = 0; i < samples; ++i) {
                qint64 packed = 0;
                for (int b = 0; b < PER_CHANNEL; ++b)
                    packed |= qint64(pixel_at((j - 1) * PER_CHANNEL + b, i)) << (8 * b);
                values.push_back(double(packed));
            }
            const QString channel = QStringLiteral("Therm%1").arg(j);
            auto column = std::make_shared<ChannelData>();
            column->channel = channel;
            column->source = lap;
            column->name = name;
            column->max = 255;
            for (const double value : values)
                column->values.push_back(value);
            m_columns.insert(channel, column);
        }
    }

    bool is_open() const override { return m_dashboard->is_open(); }
    QList<ChannelMeta> get_channel_list(const std::optional<QVariant> &session) override
    {
        return m_dashboard->get_channel_list(session);
    }
    void get_channel_data(const SourceRef &source, const QStringList &channels, DataCallback callback) override
    {
        ++m_requests;
        m_dashboard->get_channel_data(source, channels, [this, source, channels, callback](const ChannelResults &results) {
            ChannelResults out = results;
            if (source == m_lap)
                for (const QString &channel : channels)
                    if (m_columns.contains(channel))
                        out.insert(channel, m_columns.value(channel));
            callback(out);
        });
    }
    int requests() const { return m_requests; }

private:
    QPointer<AnalysisDataSource> m_dashboard;
    SourceRef m_lap;
    ChannelResults m_columns;
    int m_requests = 0;
};

} // namespace

class TestThermalDashboard : public QObject
{
    Q_OBJECT

    dashboard_testing::AppDashboardFixture m_app;
    std::unique_ptr<ThermalLapSource> m_source;

private slots:
    void initTestCase() { m_app.init_test_case(); }

    void cleanupTestCase()
    {
        m_app.cleanup_test_case();
        m_source.reset();
    }

    void a_page_shows_the_lap_at_the_marker()
    {
        // A competitor of a past event, with its recorded laps; the last one ticked.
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
        const LapDataPtr data = screen->sources()->selected_lap(lap);
        QVERIFY(data);
        const ChannelDataPtr speed = data->channel_data().value("Speed");
        QVERIFY(speed && speed->values.size() > 300);
        QVERIFY2(!data->channel_data().contains("Therm1"), "the demo lap carries thermal channels now: feed those");

        // The page as a preset brings it: the gauge with the options and the channel list the
        // settings tab writes.
        QVariantList channels;
        for (int j = 1; j <= CHANNELS; ++j)
            channels << QStringLiteral("Therm%1").arg(j);
        const QVariantMap prefs{{"thermalimage_prefix", "Therm"}, {"rows", "8"}, {"cols", "8"},
                                {"pixels_per_channel", "4"},
                                {"channel_overrides", R"({"min_value": 0, "max_value": 255})"},
                                {"thermal_scale_enabled", "1"}};
        const QVariantMap gauge{{"Gauge Type", QVariantMap{{"gauge", "Thermal Image"}}},
                                {"Settings", QVariantMap{{"thermalimage", QVariantMap{{"thermalimage_prefs", prefs}}},
                                                         {"channel", channels}}}};
        const QVariantMap page_config{{"dash_type", "flowgauge"}, {"dash_name", "Thermal"}, {"locked", true},
                                      {"gauges", QVariantList{QVariantList{QVariantMap{{"config", gauge}}}}}};
        QVERIFY(screen->_add_dashboard(page_config));
        BaseConfigurableAnalysisPage *page = screen->pages().last();
        QVERIFY(page->datastore());
        m_source = std::make_unique<ThermalLapSource>(page->datastore(), lap, int(speed->values.size()), data->name());
        page->set_datastore(m_source.get());
        QTRY_COMPARE(qobject_cast<BaseConfigurableAnalysisPage *>(screen->current_screen()), page);
        QTRY_VERIFY_WITH_TIMEOUT(page->is_initialized(), 10000);

        ThermalImageGauge *thermal = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (QQuickItem *item : tree_find_item_class(page, ChannelAnalysisWidget::staticMetaObject))
                    if (auto *g = qobject_cast<ThermalImageGauge *>(static_cast<ChannelAnalysisWidget *>(item)->gauge()))
                        thermal = g;
                return thermal && thermal->view_for(lap);
            }(),
            10000);
        QVERIFY(m_source->requests() > 0);
        ThermalImageView *view = thermal->view_for(lap);
        QCOMPARE(view->missing_channels(), QStringList());
        QCOMPARE(view->title(), QStringLiteral("%1 : %2").arg(last).arg(data->name()));

        // The marker moves to a sample (as playback moves it): the image of that sample.
        const int index = 200;
        page->update_index_mark(lap, index);
        screen->set_laps_showing(false);
        QTest::qWait(800);
        const QImage shot = m_app.window()->grabWindow();
        QVERIFY(shot.save(QStringLiteral("thermal_dashboard.png")));
        const qreal ratio = shot.devicePixelRatio();
        const QRectF r = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        QVERIFY(r.width() > 100 && r.height() > 100);
        // The middle of each image pixel left of the legend and above the title shows its
        // sample's colour.
        int checked = 0;
        for (int p = 0; p < SIDE * SIDE; ++p) {
            const int col = p % SIDE, row = p / SIDE;
            const QPointF centre(r.left() + (col + 0.5) * r.width() / SIDE,
                                 r.top() + (SIDE - 1 - row + 0.5) * r.height() / SIDE);
            if (row == 0 || col >= SIDE - 3)
                continue;
            const QColor expected(thermal_pixel_color(pixel_at(p, index), 0, 255));
            const QColor seen = shot.pixelColor((centre * ratio).toPoint());
            QVERIFY2(qAbs(seen.red() - expected.red()) <= 8 && qAbs(seen.green() - expected.green()) <= 8
                         && qAbs(seen.blue() - expected.blue()) <= 8,
                     qPrintable(QStringLiteral("pixel %1: %2, expected %3").arg(p).arg(seen.name(), expected.name())));
            ++checked;
        }
        QCOMPARE(checked, 35);
    }
};

QTEST_MAIN(TestThermalDashboard)
#include "tst_thermal_dashboard.moc"
