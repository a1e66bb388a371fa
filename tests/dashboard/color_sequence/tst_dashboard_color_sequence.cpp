/*
 * Checks how colours are handed out to laps, names and gauges on a dashboard. Live sources get one
 * fixed green, while recorded sources and plain names draw from a rotation and keep what they
 * drew. Each test builds its own sequence, so counts start at zero and the order of lookups within
 * a test decides the expected colours. Gauges are given that sequence by pointer and must agree
 * with direct lookups on it.
 */
#include "dashboard/dashboard_color_sequence.h"
#include "gauge/base/base_gauge.h"
#include "gauge/testing/gauge_testing.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::gauge_testing;

class TestDashboardColorSequence : public QObject {
    Q_OBJECT

private slots:
    void live_sources_are_green_and_use_no_rotation_colour()
    {
        DashboardColorSequence seq;
        const Rgba green{0.0, 0xC0 / 255.0, 0.0, 1.0};
        QCOMPARE(seq.get_color(SourceRef::live(1234)), green);
        QCOMPARE(seq.get_color(ColorKey(QStringLiteral("RPM"), SourceRef::live(1234))), green);
        // Still zero after two live lookups, one per kind, so green used up no place in the
        // rotation.
        QCOMPARE(seq.color_index(ColorKey::Kind::Source), 0);
        QCOMPARE(seq.color_index(ColorKey::Kind::ChannelOfSource), 0);
        // Recorded laps take the rotation from its start and keep their colours.
        const Rgba first = seq.get_color(SourceRef(3, 1234));
        QCOMPARE(first, get_color_from_hex(QStringLiteral("A0A0A0")));
        QCOMPARE(seq.get_color(SourceRef::live(1234)), green);
        // Source 3 took the first colour and this one takes the second, although a live lookup
        // came between them.
        QCOMPARE(seq.get_color(SourceRef(4, 1234)), get_color_from_hex(QStringLiteral("8A00B8")));
        QCOMPARE(seq.get_color(SourceRef(3, 1234)), first);
        // From QML the source arrives as a variant.
        QCOMPARE(seq.get_qcolor(QVariant::fromValue(SourceRef::live(9))), QColor(0, 0xC0, 0));
        QVERIFY(seq.get_qcolor(QVariant::fromValue(SourceRef(5, 9))) != QColor(0, 0xC0, 0));
    }

    void names_holding_live_take_the_rotation()
    {
        DashboardColorSequence seq;
        const Rgba green = get_color_from_hex(DashboardColorSequence::LIVE_COLOR);
        const Rgba name = seq.get_color(QStringLiteral("OilPressure_live"));
        QVERIFY(name != green);
        QVERIFY(seq.get_color(QStringLiteral("live_1234")) != green);
        // Two distinct names were asked for, so the count of this kind went from 0 to 2.
        QCOMPARE(seq.color_index(ColorKey::Kind::Name), 2);
    }

    void a_gauge_keys_its_laps_as_the_laps_list_does()
    {
        DashboardColorSequence seq;
        BaseGauge gauge;
        gauge.set_color_sequence(&seq);
        // The laps list asks by the lap's source; the gauge through its lap key.
        const Rgba row = seq.get_color(SourceRef(12, 77));
        // The lap number is a double here and an integer above; both must form one key, or the
        // gauge would draw the next colour.
        QCOMPARE(gauge.lap_color(SourceRef(QVariant(12.0), QVariant(77))), row);
        QCOMPARE(seq.get_color(BaseGauge::lap_color_key(SourceRef(12, 77))), row);
        QVERIFY(gauge.lap_color(SourceRef(13, 77)) != row);
        QCOMPARE(gauge.lap_color(SourceRef::live(77)), get_color_from_hex(DashboardColorSequence::LIVE_COLOR));
    }

    void a_gauge_with_live_pairs_is_green()
    {
        DashboardColorSequence seq;
        BaseGauge recorded, live;
        recorded.set_color_sequence(&seq);
        live.set_color_sequence(&seq);
        recorded.add_results({QStringLiteral("RPM")}, make_results({make_column("RPM", SourceRef(1, 77), {1})}));
        live.add_results({QStringLiteral("RPM")}, make_results({make_column("RPM", SourceRef::live(77), {1})}));
        // 0xC0 is 192, so the green part is 192/255, about 0.753.
        const QList<double> green{0.0, 0xC0 / 255.0, 0.0, 1.0};
        QCOMPARE(live.color(), green);
        QVERIFY(recorded.color() != green);
    }
};

QTEST_MAIN(TestDashboardColorSequence)
#include "tst_dashboard_color_sequence.moc"
