// The IMU gauge as a user sees it, rendered in a real window (run under xvfb-run): the three
// accelerometer and three gyro bars with their names on either side of the vehicle, the values
// of a lap at the marker on the bars as they are and on the vehicle scaled, the model of the
// preferences (or the catalogue's default), and a tap on the vehicle opening the model picker.
#include "core/settings/brimla_user_prefs.h"
#include "core/settings/system_settings.h"
#include "core/settings/user_prefs.h"
#include "gauge_kinds/imu/imu_gauge.h"
#include "tests/gauge_kinds/support/kind_render_test.h"
#include "uix/testing/render_harness.h"
#include "uix/testing/warning_catcher.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace brimla;
using namespace brimla::gauge_testing;

namespace {

// Puts a gauge with its settings on screen and checks what its bars, its vehicle view and its
// model picker show. A test calls show_gauge(), which builds the gauge and hands it the settings,
// then feed() for a lap's six columns, then update_data_index() to place the marker; until the
// marker moves there is no value to compare. Results are read back as properties of named parts or
// as pixels of a grabbed frame. The settings are shared by all tests, so the stored model is
// cleared before each of them.
const QSize SIZE(800, 400);
const SourceRef LAP(3, 11);
const SourceRef OTHER_LAP(3, 12);
// The picker and the vehicle view carry this full resource path, while the preference holds just
// the file name, car.obj.
const QString CAR = QStringLiteral(":/qt/qml/Brimla/GaugeKinds/imu/models/car.obj");
// The position in this array is the display number of the data rows and must match the channel
// order in feed(): entry 3 is gyro_yaw, fed by Yaw.
const char *const DISPLAYS[] = {"accel_x", "accel_y", "accel_z", "gyro_yaw", "gyro_pitch", "gyro_roll"};

// The tolerance is absolute, because scaled readings such as 1.2 have no exact binary form.
bool close(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

} // namespace

class TestImuGauge : public KindRenderTestOf<IMUGauge>
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after the directory so that it is destroyed first, while the folder it was given
    // still exists.
    std::unique_ptr<SystemSettings> m_settings;

    void start_case() override
    {
        KindRenderTestOf::start_case();
        m_settings = std::make_unique<SystemSettings>(m_dir.path(), QStringLiteral(BRIMLA_BASE_DIR),
                                                      &BrimlaUserPrefs::create_instance);
    }
    void finish_case() override { m_settings.reset(); }

    QQuickItem *view() const { return named_part(m_gauge, "imu"); }

    void show_gauge()
    {
        show_kind("IMUGauge", SIZE, QColor(30, 30, 40));
        // A failed check inside a helper returns from that helper alone, so a missing gauge has to
        // be caught here before it is used.
        if (!m_gauge)
            return;
        // The gauge gets a plain pointer; the fixture keeps ownership of the settings.
        m_gauge->set_settings(m_settings.get());
        m_clock.advance(0);
    }

    // Sample 1 holds the channel's ordinal plus the offset, with zeros on either side. Yaw, the
    // fourth channel, reads 4 for offset 0 and 14 for offset 10, so a swapped channel or lap shows
    // up as a wrong number.
    void feed(const SourceRef &lap, double offset)
    {
        ChannelResults results;
        const QStringList channels{"AccelX", "AccelY", "AccelZ", "Yaw", "Pitch", "Roll"};
        for (int i = 0; i < channels.size(); ++i)
            results.insert(channels[i], make_column(channels[i], lap, {0, (i + 1) * 1.0 + offset, 0}));
        m_gauge->add_results(channels, results);
    }

private slots:
    // Runs before each data row too, so a model stored by one row or by the picker test does not
    // reach the next.
    void init() { m_settings->userPrefs()->set_pref(QStringLiteral("dashboard_preferences"), QStringLiteral("imu_model"), QString()); }

    void layout_of_the_displays()
    {
        show_gauge();
        const QRect accel = testing::RenderHarness::item_rect(named_part(m_gauge, "accel_grid"));
        const QRect gyro = testing::RenderHarness::item_rect(named_part(m_gauge, "gyro_grid"));
        // Both grids are 200 high and centred in the 400 of the window. The left one ends at x 360
        // and the right one starts at 800 - 416 = 384, which leaves the strip that rendered()
        // searches for paint.
        QCOMPARE(accel, QRect(0, 100, 360, 200));
        QCOMPARE(gyro, QRect(800 - 416, 100, 416, 200));
        QCOMPARE(testing::RenderHarness::item_rect(view()), QRect(QPoint(0, 0), SIZE));
        // Deeper than the -5 at which a bare ImuView rests in its own test.
        QCOMPARE(view()->property("position_z").toDouble(), -11.0);
        for (const char *name : DISPLAYS)
            QVERIFY(named_part(m_gauge, name));
        QCOMPARE(named_part(m_gauge, "gyro_yaw")->property("orientation").toString(), QStringLiteral("right-left"));
        QCOMPARE(named_part(m_gauge, "accel_x")->property("orientation").toString(), QStringLiteral("left-right"));
    }

    // The i-th column of the lap at the marker feeds the i-th display: the bar takes the value
    // as it is, the vehicle view a tenth of an acceleration (Z around 1 g) and half a rate.
    void values_at_the_marker_data()
    {
        QTest::addColumn<int>("display");
        QTest::addColumn<double>("bar");
        QTest::addColumn<double>("view");
        QTest::newRow("accel X") << 0 << 1.0 << 0.1;
        QTest::newRow("accel Y") << 1 << 2.0 << 0.2;
        // Z is scaled about 1 and not about 0: 1 + (3.0 - 1) / 10 = 1.2, where X and Y are simply
        // divided by 10.
        QTest::newRow("accel Z") << 2 << 3.0 << 1.2;
        QTest::newRow("yaw") << 3 << 4.0 << 2.0;
        QTest::newRow("pitch") << 4 << 5.0 << 2.5;
        QTest::newRow("roll") << 5 << 6.0 << 3.0;
    }
    void values_at_the_marker()
    {
        QFETCH(int, display);
        QFETCH(double, bar);
        QFETCH(double, view);
        show_gauge();
        feed(LAP, 0);
        // Both laps are loaded before the marker moves, so the first comparison also shows that
        // the lap added last does not take over the bars.
        feed(OTHER_LAP, 10);
        m_gauge->update_data_index(LAP, 1);
        const char *name = DISPLAYS[display];
        QVERIFY2(close(named_part(m_gauge, name)->property("value").toDouble(), bar),
                 qPrintable(named_part(m_gauge, name)->property("value").toString()));
        // The fetched column named view hides the method, hence the explicit this.
        QVERIFY(close(this->view()->property(name).toDouble(), view));
        // The other lap's columns feed the same displays when its marker moves.
        m_gauge->update_data_index(OTHER_LAP, 1);
        QVERIFY(close(named_part(m_gauge, name)->property("value").toDouble(), bar + 10));
        // The columns have three samples, so index 3 is the first one past the end.
        QVERIFY_THROWS_EXCEPTION(GaugeIndexError, m_gauge->update_data_index(LAP, 3));
    }

    // The stored model when the catalogue lists it, the default otherwise.
    void model_from_the_preferences_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("warned");
        QTest::newRow("none stored") << QString() << false;
        QTest::newRow("a model of the catalogue") << QStringLiteral("car.obj") << false;
        QTest::newRow("a path out of the folder") << QStringLiteral("../../../etc/passwd") << true;
        QTest::newRow("a name the catalogue lacks") << QStringLiteral("truck.obj") << true;
    }
    void model_from_the_preferences()
    {
        QFETCH(QString, stored);
        QFETCH(bool, warned);
        m_settings->userPrefs()->set_pref(QStringLiteral("dashboard_preferences"), QStringLiteral("imu_model"), stored);
        // Has to exist before the gauge is shown, since the warning it collects comes while the
        // gauge starts up.
        testing::WarningCatcher catcher;
        show_gauge();
        // The same path is expected in all four rows, as the catalogue's one model is also the
        // default; what tells a refused name from an accepted one is the warning.
        QCOMPARE(view()->property("model_path").toString(), CAR);
        QCOMPARE(catcher.warnings().filter(QStringLiteral("IMUGauge: Stored model")).isEmpty(), !warned);
        QVERIFY(view()->property("imu_obj").value<QObject *>());
    }

    void a_tap_on_the_vehicle_opens_the_model_picker()
    {
        show_gauge();
        QQuickWindow *window = m_harness->window();
        // The centre (400, 200) also lies in the gyro grid's rectangle, which starts at x 384, so
        // the click has to reach the vehicle view in spite of the grid.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(SIZE.width() / 2, SIZE.height() / 2));
        QObject *dialog = nullptr;
        // The search is repeated on each retry, and its result stays in dialog for the checks
        // below.
        QTRY_VERIFY((dialog = [window]() -> QObject * {
            for (QObject *o : window->contentItem()->findChildren<QObject *>())
                if (o->property("title").toString() == QLatin1String("Select Model") && o->property("visible").toBool())
                    return o;
            return nullptr;
        }()));
        QObject *selector = dialog->property("content").value<QObject *>();
        QVERIFY(selector);
        QCOMPARE(selector->property("selected_model").toString(), CAR);
        QCOMPARE(selector->property("models").toList().size(), 1);
        QCOMPARE(selector->property("models").toList().value(0).toMap().value("name").toString(), QStringLiteral("Race car"));

        // Dismissing may delete the dialog; the guarded pointer then turns null, and either
        // outcome counts as closed.
        QPointer<QObject> open(dialog);
        QVERIFY(QMetaObject::invokeMethod(dialog, "dismiss"));
        QTRY_VERIFY(!open || !open->property("visible").toBool());
        frame();
        // Takes the full path but stores the bare file name, the form that
        // model_from_the_preferences() reads back.
        m_gauge->choose_model(CAR);
        QCOMPARE(m_settings->userPrefs()->get_pref(QStringLiteral("dashboard_preferences"), QStringLiteral("imu_model")),
                 QStringLiteral("car.obj"));
    }

    void rendered()
    {
        show_gauge();
        feed(LAP, 0);
        m_gauge->update_data_index(LAP, 1);
        const QImage shot = frame();
        // Kept for a person to look at; no check depends on the file.
        shot.save(QDir::temp().filePath(QStringLiteral("imu_gauge.png")));
        // The vehicle's red paint between the two grids, where no bar is drawn.
        int red = 0;
        // The searched strip is 20 by 200 pixels, 4000 in all, of which more than 200 must be red.
        for (int y = 100; y < 300; ++y)
            for (int x = 362; x < 382; ++x) {
                const QColor c = shot.pixelColor(x, y);
                red += c.red() > 150 && c.red() > 1.6 * c.green() && c.red() > 1.6 * c.blue();
            }
        QVERIFY2(red > 200, qPrintable(QString::number(red)));
        const QRect fill = testing::RenderHarness::item_rect(named_part(named_part(m_gauge, "accel_y"), "fill"));
        const QRect bar = testing::RenderHarness::item_rect(named_part(m_gauge, "accel_y"));
        // 2.0 of a range of 2: the right half of the bar.
        QVERIFY2(std::abs(fill.left() - bar.center().x()) <= 1 && std::abs(fill.right() - bar.right()) <= 2,
                 qPrintable(QStringLiteral("%1 %2").arg(fill.left()).arg(fill.right())));
        const QRect yaw_fill = testing::RenderHarness::item_rect(named_part(named_part(m_gauge, "gyro_yaw"), "fill"));
        // Yaw is positive as well, but its bar runs from right to left, so the fill must stay in
        // the left half; the extra pixel allows for rounding.
        QVERIFY(yaw_fill.right() <= testing::RenderHarness::item_rect(named_part(m_gauge, "gyro_yaw")).center().x() + 1);
    }
};

QTEST_MAIN(TestImuGauge)
#include "tst_imu_gauge.moc"
