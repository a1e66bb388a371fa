// The wheel corners of the car overview as a user sees them, rendered in a real window (run
// under xvfb-run): a tyre temperature beyond its range written as it is, its colour held at the
// range's end; the heat colours at the range's minimum, middle and maximum for tyre and brake;
// zone 0 towards the car on both sides, the labels beside or under the tyre; a tyre without
// zones, a brake switched off and a corner without a pressure channel.
#include "gauge_kinds/overview/heat_corner.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "tests/gauge/support/gauge_test_case.h"
#include "tests/gauge_kinds/support/kind_render_test.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

#include <memory>

using namespace brimla;
using namespace brimla::gauge_testing;
using brimla::testing::RenderHarness;

namespace {

// At least one channel of this backdrop is 88 or more away from red, blue, grey and black, the
// colours whose pixels are counted, so bare window does not add to a count.
const QColor BACKGROUND(40, 40, 90);
const QColor BLUE(0, 0, 255);
const QColor RED(255, 0, 0);
// Expected on a tyre with no zones and on a brake that is switched off, where there is no heat to
// show.
const QColor GREY(128, 128, 128);
// Every column made by record() belongs to this one lap.
const SourceRef LAP(3, 11);

// The two corners stand with a 60 pixel gap between them, x 300 to 360, which is the car's side
// for both. The object names are the ones show_corners() looks up, and the outer size has to agree
// with the 660 by 260 window it asks for.
const char *SCENE = R"(
import QtQuick
import Brimla.GaugeKinds
Item {
    width: 660; height: 260
    HeatmapCornerLeft { objectName: "left"; width: 300; height: 260 }
    HeatmapCornerRight { objectName: "right"; x: 360; width: 300; height: 260 }
}
)";

} // namespace

// Each test shows a fresh pair of corners, binds contexts to them, sets values and then reads both
// the items' properties and the pixels of a grabbed frame. Values are set after binding, so the
// tests also cover a corner following a change in a context it already holds.
class TestHeatCornersRender : public GaugeRenderTest
{
    Q_OBJECT

    QQuickItem *m_left = nullptr;
    // Both corners belong to the loaded scene; these are only borrowed pointers, valid as long as
    // its window.
    QQuickItem *m_right = nullptr;
    // Owns the contexts. The corners receive them as plain QObject pointers inside a variant map,
    // so a context has to stay here while a corner may still read it.
    std::vector<std::unique_ptr<ChannelDataContext>> m_records;

    // The scene's import of Brimla.GaugeKinds can only resolve once these plugins are in, so this
    // has to come before the first show_corners().
    void start_case() override { gauge_kinds_testing::import_gauge_kinds_plugins(); }
    void forget_window() override
    {
        // The corner pointers are dropped together with the contexts that were bound to them, so
        // nothing from one window is carried into the next.
        m_left = m_right = nullptr;
        m_records.clear();
    }

    // Loads the scene and fills m_left and m_right; bind() and the measuring helpers need it to
    // have run first. A QML error makes the root null and its text becomes the failure message.
    void show_corners()
    {
        QString errors;
        QQuickItem *root = show_scene(QSize(660, 260), BACKGROUND, QString::fromLatin1(SCENE), &errors);
        QVERIFY2(root, qPrintable(errors));
        m_left = root->findChild<QQuickItem *>(QStringLiteral("left"));
        m_right = root->findChild<QQuickItem *>(QStringLiteral("right"));
        QVERIFY(m_left && m_right);
    }

    // Makes a context over a column with a single sample. Each context has its own heap
    // allocation, so the returned pointer stays good when later calls make the vector grow; it
    // ends when forget_window() clears the vector.
    ChannelDataContext *record(const QString &channel, const QString &units)
    {
        m_records.push_back(std::make_unique<ChannelDataContext>(make_column(channel, LAP, {0}, 0, 300, 0, units)));
        return m_records.back().get();
    }

    // Binds a corner as the overview panel does: the contexts, then the zones, the brake and
    // the pressure switches.
    static void bind(QQuickItem *corner, const QVariantMap &contexts, int zones, bool brake, bool pressure)
    {
        // The map replaces whatever the corner held before, so a second bind() on the same corner
        // is a complete new set-up and not an addition.
        corner->setProperty("data_contexts", contexts);
        corner->setProperty("tire_zones", zones);
        corner->setProperty("brake_enabled", brake);
        corner->setProperty("tire_pressure_enabled", pressure);
    }

    // The first picture is thrown away and the second one measured, so that changes to items which
    // the first rendering sets off are already in the result. Call it after the last value is set.
    QImage frame()
    {
        m_harness->grab_window();
        return m_harness->grab_window();
    }

    static QQuickItem *named(QQuickItem *corner, const char *name) { return named_part(corner, name); }
    // The zone labels of a corner in zone order.
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
    {
        // Goes down the visual children, depth first, and looks below a match as well. Labels are
        // thus found by where they are shown, whichever object owns them.
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == name)
                out << child;
            collect(child, name, out);
        }
    }
    static QList<QQuickItem *> zone_labels(QQuickItem *corner)
    {
        QList<QQuickItem *> labels;
        collect(corner, QStringLiteral("zone_label"), labels);
        // The order in which the walk meets the labels need not be the zone order, so they are
        // sorted by their own index property; labels[0] is then zone 0 in the tests.
        std::sort(labels.begin(), labels.end(),
                  [](QQuickItem *a, QQuickItem *b) { return a->property("index").toInt() < b->property("index").toInt(); });
        return labels;
    }
    // The whole percentage of the area in the colour, rounded down: in 20 by 60 pixels, 11
    // matching ones give 1100 / 1200 = 0 and 12 give 1. An empty area gives -1, which fails both a
    // "more than 40" check and a "exactly 0" check, so an item without size cannot pass unnoticed.
    static int share_of(const QImage &shot, const QColor &colour, const QRect &area)
    {
        return area.isEmpty() ? -1 : 100 * RenderHarness::count_color(shot, colour, 30, area) / (area.width() * area.height());
    }

private slots:
    // The test leaves tire_range unset, so these rows hold for the corner's own range, 0 to 145.
    // The outer rows and the end rows expect the same colour but different text: 160 is red like
    // 145, yet reads "160 F".
    void a_tyre_temperature_beyond_its_range_is_written_as_it_is_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("above the range") << 160.0 << "160 F" << RED;
        QTest::newRow("at the top") << 145.0 << "145 F" << RED;
        QTest::newRow("below the range") << -5.0 << "-5 F" << BLUE;
        QTest::newRow("at the bottom") << 0.0 << "0 F" << BLUE;
    }

    void a_tyre_temperature_beyond_its_range_is_written_as_it_is()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        show_corners();
        // With one zone the entire tyre takes this context's colour, which is why the tyre as a
        // whole can be measured below.
        ChannelDataContext *zone = record("TireTmpLF1", "F");
        bind(m_left, {{"zone0", QVariant::fromValue<QObject *>(zone)}}, 1, false, false);
        zone->set_value(value);
        const QImage shot = frame();
        const QList<QQuickItem *> labels = zone_labels(m_left);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->property("text").toString(), text);
        QCOMPARE(labels.first()->property("color").value<QColor>(), colour);
        // The label's glyphs and the tyre in the colour of the range's end.
        QVERIFY(RenderHarness::count_color(shot, colour, 30, RenderHarness::item_rect(labels.first())) > 30);
        // The limit is well under 100 because the item's rectangle also takes in what is not heat
        // colour, such as the rim.
        QVERIFY(share_of(shot, colour, RenderHarness::item_rect(named(m_left, "tire"))) > 40);
    }

    void heat_colours_at_the_range_ends_and_middle_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QVariantList>("range");
        QTest::addColumn<double>("value");
        QTest::addColumn<QColor>("colour");
        // The middle rows all lie at one half of their range: (110 - 60) / 100 for the tyre and
        // (600 - 200) / 800 for the brake. Tyre and brake must therefore give the same colour.
        const QColor middle(127, 255, 0); // half way: between green and yellow
        QTest::newRow("tyre at its minimum") << "tire" << QVariantList{60, 160} << 60.0 << BLUE;
        QTest::newRow("tyre in the middle") << "tire" << QVariantList{60, 160} << 110.0 << middle;
        QTest::newRow("tyre at its maximum") << "tire" << QVariantList{60, 160} << 160.0 << RED;
        QTest::newRow("brake at its minimum") << "brake" << QVariantList{200, 1000} << 200.0 << BLUE;
        QTest::newRow("brake in the middle") << "brake" << QVariantList{200, 1000} << 600.0 << middle;
        QTest::newRow("brake at its maximum") << "brake" << QVariantList{200, 1000} << 1000.0 << RED;
        // An empty list leaves the brake without a range from outside; 500 must then be the
        // middle, as it is in a range centred on 500.
        QTest::newRow("brake's fixed range, middle") << "brake" << QVariantList() << 500.0 << middle;
    }

    void heat_colours_at_the_range_ends_and_middle()
    {
        QFETCH(QString, part);
        QFETCH(QVariantList, range);
        QFETCH(double, value);
        QFETCH(QColor, colour);
        show_corners();
        ChannelDataContext *zone = record("TireTmpRF1", "F");
        ChannelDataContext *brake = record("BrakeTmpRF", "F");
        // Only the part under test gets the row's range and, after binding, its value. The other
        // part is bound too but is not measured.
        m_right->setProperty(part == "tire" ? "tire_range" : "brake_range", range);
        bind(m_right, {{"zone0", QVariant::fromValue<QObject *>(zone)}, {"BrakeTmp", QVariant::fromValue<QObject *>(brake)}},
             1, true, false);
        (part == "tire" ? zone : brake)->set_value(value);
        const QImage shot = frame();
        const QRect area = RenderHarness::item_rect(named(m_right, qPrintable(part)));
        QVERIFY2(share_of(shot, colour, area) > 40, qPrintable(QString::number(share_of(shot, colour, area))));
        // Only the brake's text is checked here, written without decimals: 600.0 gives "600 F".
        if (part == "brake")
            QCOMPARE(named(m_right, "brake_label")->property("text").toString(), QString::asprintf("%.0f F", value));
    }

    void zone_zero_stands_towards_the_car_and_labels_beside_the_tyre()
    {
        show_corners();
        QVariantMap left, right;
        QList<ChannelDataContext *> left_zones, right_zones;
        for (int i = 0; i < 4; ++i) {
            // Channel names count from 1 while the context keys count from 0, so TireTmpLF1 is
            // bound as zone0.
            left_zones << record(QStringLiteral("TireTmpLF%1").arg(i + 1), "F");
            right_zones << record(QStringLiteral("TireTmpRF%1").arg(i + 1), "F");
            left.insert(QStringLiteral("zone%1").arg(i), QVariant::fromValue<QObject *>(left_zones.last()));
            right.insert(QStringLiteral("zone%1").arg(i), QVariant::fromValue<QObject *>(right_zones.last()));
        }
        bind(m_left, left, 4, false, false);
        bind(m_right, right, 4, false, false);
        for (int i = 0; i < 4; ++i) {
            // Zone 0 gets the top of the default range and the other three its bottom, so a single
            // red band shows which side zone 0 is on.
            left_zones[i]->set_value(i == 0 ? 145 : 0);
            right_zones[i]->set_value(i == 0 ? 145 : 0);
        }
        const QImage shot = frame();
        for (QQuickItem *corner : {m_left, m_right}) {
            // The middle of the outermost bands, clear of the tyre's rim.
            const QRect tyre = RenderHarness::item_rect(named(corner, "tire"));
            const int quarter = tyre.width() / 4;
            // A narrow strip in the middle of one of four equal bands, counted from the left. For
            // a tyre 80 wide and 120 high, a quarter is 20 and band 3 has its centre at left + 70;
            // the strip starts at left + 68, is 4 wide, and runs from top + 20 for 80 pixels. The
            // minimum of 2 keeps it measurable on a very narrow tyre.
            const auto band_middle = [&](int band) {
                const int centre = tyre.left() + quarter * band + quarter / 2;
                return QRect(centre - quarter / 10, tyre.top() + tyre.height() / 6, qMax(2, quarter / 5), tyre.height() * 2 / 3);
            };
            // The left corner has the car on its right, so its zone 0 is the last band; the right
            // corner is the mirror image, with zone 0 as the first.
            const QRect inner_edge = band_middle(corner == m_left ? 3 : 0);
            const QRect outer_edge = band_middle(corner == m_left ? 0 : 3);
            QVERIFY(share_of(shot, RED, inner_edge) > 40);
            // Red must be missing on the outer side as well as present on the inner one; otherwise
            // a tyre painted red all over would pass.
            QCOMPARE(share_of(shot, RED, outer_edge), 0);
            QVERIFY(share_of(shot, BLUE, outer_edge) > 40);
            // Four labels in a column beside the tyre, zone 0 at the top.
            const QList<QQuickItem *> labels = zone_labels(corner);
            QCOMPARE(labels.size(), 4);
            QCOMPARE(labels[0]->property("text").toString(), QStringLiteral("145 F"));
            QCOMPARE(labels[1]->property("text").toString(), QStringLiteral("0 F"));
            // Written in their heat colours: zone 0 red, the others blue.
            QVERIFY(RenderHarness::count_color(shot, RED, 40, RenderHarness::item_rect(labels[0])) > 20);
            QVERIFY(RenderHarness::count_color(shot, BLUE, 40, RenderHarness::item_rect(labels[1])) > 20);
            // Each label's centre has to be above the top of the next, so the rectangles may
            // overlap a little but never by half.
            for (int i = 1; i < 4; ++i)
                QVERIFY(RenderHarness::item_rect(labels[i - 1]).center().y() < RenderHarness::item_rect(labels[i]).top());
            // The labels stand on the side away from the car: left of the left tyre, right of the
            // right one.
            const bool beside = corner == m_left ? RenderHarness::item_rect(labels[0]).right() < tyre.left()
                                                 : RenderHarness::item_rect(labels[0]).left() > tyre.right();
            QVERIFY(beside);
        }
        // One zone: its label under the tyre.
        bind(m_left, left, 1, false, false);
        // The map still holds all four contexts; the zone count alone brings the corner down to
        // one label.
        left_zones[0]->set_value(100);
        // Rendered only so that the new layout is in place before positions are read; the picture
        // itself is not needed.
        frame();
        // Collected again, since the earlier list describes the corner while it had four zones.
        const QList<QQuickItem *> one = zone_labels(m_left);
        QCOMPARE(one.size(), 1);
        QVERIFY(RenderHarness::item_rect(one.first()).top() > RenderHarness::item_rect(named(m_left, "tire")).bottom());
        QCOMPARE(one.first()->property("text").toString(), QStringLiteral("100 F"));
    }

    void a_corner_without_zones_brake_or_pressure_channel()
    {
        show_corners();
        ChannelDataContext *brake = record("BrakeTmpLF", "F");
        ChannelDataContext *pressure = record("TPressRF", "psi");
        // Left: no zones, the brake switched off; right: a pressure channel, none on the left.
        bind(m_left, {{"BrakeTmp", QVariant::fromValue<QObject *>(brake)}}, 0, false, true);
        bind(m_right, {{"TirePress", QVariant::fromValue<QObject *>(pressure)}}, 0, false, true);
        // A real brake reading is present on the left, so the grey disc and the empty label come
        // from the switch and not from a lack of data.
        brake->set_value(900);
        // 31.6 tells rounding from cutting off: the text must be "32", not "31".
        pressure->set_value(31.6);
        const QImage shot = frame();
        QCOMPARE(zone_labels(m_left).size(), 0);
        QVERIFY(share_of(shot, GREY, RenderHarness::item_rect(named(m_left, "tire"))) > 40);
        QVERIFY(share_of(shot, GREY, RenderHarness::item_rect(named(m_left, "brake"))) > 40);
        QCOMPARE(share_of(shot, RED, RenderHarness::item_rect(named(m_left, "brake"))), 0);
        QCOMPARE(named(m_left, "brake_label")->property("text").toString(), QString());
        // The pressure is switched on for this corner, but no TirePress context was bound, so
        // neither a number nor a unit may appear.
        QCOMPARE(named(m_left, "pressure_value")->property("text").toString(), QString());
        QCOMPARE(named(m_left, "pressure_units")->property("text").toString(), QString());
        QCOMPARE(named(m_right, "pressure_value")->property("text").toString(), QStringLiteral("32"));
        QCOMPARE(named(m_right, "pressure_units")->property("text").toString(), QStringLiteral("psi"));
        const QRect value = RenderHarness::item_rect(named(m_right, "pressure_value"));
        QVERIFY(RenderHarness::count_color(shot, Qt::black, 20, value) > 30);

        // Switched off, the pressure is no longer written.
        m_right->setProperty("tire_pressure_enabled", false);
        // A new value arrives after the switch, so the text must stay empty on an update too. The
        // property is read directly, which needs no new frame.
        pressure->set_value(33);
        QCOMPARE(named(m_right, "pressure_value")->property("text").toString(), QString());
    }
};

QTEST_MAIN(TestHeatCornersRender)
#include "tst_heat_corners_render.moc"
